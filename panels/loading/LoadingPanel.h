// The first screen of every app run: hands the designer's unlock settings to the player
// record, fills its bar for the configured time, then starts the game proper.
#pragma once
#include <vector>

#include "core/ui/UIBasePanel.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class LoadingPanel : public UIBasePanel {
public:
    engine::Image* ProgressForeground = nullptr;  // the bar (a horizontal fill)
    engine::Text* ProgressText = nullptr;         // "{0}%"
    engine::Node* TipObject = nullptr;            // shown only once the balances are open

    // The panel's look: the logo, the bar with its percentage and the tip.
    static UIBasePanel* Template(engine::Node* root);

    void BeforeShowAnimation(const PanelArgs& args) override;
    // Copies the unlock settings into the record, saves, and starts the bar.
    void AfterShowAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;

    // Nodes that move while the screen waits (the logo's balls, the rays behind them).
    std::vector<engine::Node*> Decorations;

private:
    void StartLoading();
    engine::Routine Fill();

    std::vector<engine::TweenHandle> _decorationTweens;
};

}  // namespace bingo
