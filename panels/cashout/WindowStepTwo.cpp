/*
 * Builds and fills the closing message of a redemption. By the time step one shows it, Redeem has
 * already succeeded, so nothing is decided here: the button only hides the window and tells the
 * panel that the form is over. Each showing fills the subtitle again from the step's _data and the
 * panel's CountdownDays.
 */
#include "panels/cashout/WindowStepTwo.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/PanelKit.h"
#include "panels/cashout/CashOutPanel.h"

namespace bingo {

using engine::Node;

WindowStepTwo* WindowStepTwo::Create(Node* parent) {
    Node* root = parent->AddChild("StepTwoWindow");
    root->Stretch();
    Node* shade = root->AddChild("Shade");
    shade->Stretch();
    shade->AddComponent<engine::Image>()->color = Palette::Shade;
    Node* window = kit::Window(root, "Window", {0, 0}, {940, 1120});
    engine::Text* title =
        kit::Label(window, "Title", "CashOut.step_two_title", {0, 450}, {800, 110}, 68, Palette::Gold, true);
    kit::Outline(title, 4);
    kit::Picture(window, "Done", "art/check.svg", {0, 280}, {170, 170});
    engine::Text* subtitle = kit::Label(window, "Subtitle", "", {0, 50}, {840, 240}, 44, Palette::TextLight);
    auto* subtitleKey = subtitle->GetNode()->AddComponent<engine::LocalizedText>("CashOut.step_two_subtitle");
    kit::Label(window, "Note", "CashOut.step_two_note", {0, -200}, {840, 200}, 36, Palette::TextMuted);
    engine::Button* ok = kit::Button(window, "OkButton", "common.ok", {0, -420}, {420, 140}, Palette::Accent);

    auto* step = root->AddComponent<WindowStepTwo>();
    step->OkButton = ok;
    step->Subtitle = subtitleKey;
    return step;
}

void WindowStepTwo::Awake() {
    UIBaseSubpanel::Awake();
    if (OkButton) AddClickListenerWithSound(OkButton, [this] {
            Hide();
            if (_rootPanel) _rootPanel->OnFormClosed();
        });
}

void WindowStepTwo::BeforeShowAnimation() {
    if (!Subtitle) return;
    // Read at each showing, so a changed CountdownDays reaches the text. With its default of 15
    // the subtitle gets days = 15; without a panel it gets 0.
    const int days = _rootPanel ? _rootPanel->CountdownDays : 0;
    Subtitle->SetVariables({{"payment_title", _data.PaymentTitle}, {"value", _data.MoneyValue}, {"days", days}});
}

}  // namespace bingo
