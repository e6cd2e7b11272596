/*
 * Shows a closable ad card and, on close, tells the ads manager that the interstitial is over.
 */
#include "panels/debugads/DebugInterstitialAdPanel.h"

#include "core/AdsManager.h"
#include "core/ui/UIManager.h"
#include "panels/debugads/DebugAdLook.h"

namespace bingo {

UIBasePanel* DebugInterstitialAdPanel::Template(engine::Node* root) {
    DebugAdLook::Build(root, "art/ad_break.svg", "DebugAds.interstitial_title", "DebugAds.interstitial_body");
    engine::Button* close = DebugAdLook::CloseButton(root);
    auto* panel = root->AddComponent<DebugInterstitialAdPanel>();
    // Awake uses this button without a null check, so it must be set.
    panel->CloseButton = close;
    return panel;
}

void DebugInterstitialAdPanel::Awake() {
    UIBasePanel::Awake();
    // The stand-in ad's close makes no click sound, like a real ad's.
    CloseButton->onClick += [this] {
        // Hiding comes first, so the waiting code runs after this panel was told to go.
        if (UIManager::Instance) UIManager::Instance->HidePanel(this);
        if (AdsManager::Instance) AdsManager::Instance->InvokeInterstitialCallback();
    };
}

}  // namespace bingo
