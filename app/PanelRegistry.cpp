#include "app/PanelRegistry.h"

#include "panels/debugads/DebugInterstitialAdPanel.h"
#include "panels/debugads/DebugRewardedAdPanel.h"
#include "panels/loading/LoadingPanel.h"

namespace bingo {

// One row per panel, in design order. A panel that is not built yet has no row, so asking
// for it logs "Panel not found in register!".
std::vector<UIPanelData> BuildPanelRegistry() {
    std::vector<UIPanelData> rows;
    rows.push_back({UIPanelID::Loading, false, &LoadingPanel::Template});
    rows.push_back({UIPanelID::DebugInterstitialAd, true, &DebugInterstitialAdPanel::Template});
    rows.push_back({UIPanelID::DebugRewardedAd, true, &DebugRewardedAdPanel::Template});
    return rows;
}

}  // namespace bingo
