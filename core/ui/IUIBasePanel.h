// What the panel manager knows of a panel: its id, whether it counts as a pop-up, and
// the three things it can ask of it (show, close, deliver a message).
#pragma once
#include <functional>

#include "core/Types.h"
#include "core/ui/PanelArgs.h"

namespace bingo {

class IUIBasePanel {
public:
    virtual ~IUIBasePanel() = default;

    virtual UIPanelID PanelID() const = 0;
    virtual void SetPanelID(UIPanelID id) = 0;
    virtual bool IsPopup() const = 0;
    virtual void SetIsPopup(bool isPopup) = 0;

    // Runs the show sequence (hooks and animation).
    virtual void ShowPanel(const PanelArgs& args) = 0;
    // Runs the close sequence; `onClosed` (may be empty) runs once the panel has finished closing.
    virtual void ClosePanel(std::function<void()> onClosed, const PanelArgs& args) = 0;
    // A message from another panel.
    virtual void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) = 0;
};

}  // namespace bingo
