// The panel registry: which template builds each panel id, and which panels are pop-ups.
#pragma once
#include <vector>

#include "core/ui/UIManager.h"

namespace bingo {
std::vector<UIPanelData> BuildPanelRegistry();
}
