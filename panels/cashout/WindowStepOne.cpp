/*
 * Runs the form that stands between tapping a card and paying for it. Create lays out the nodes
 * and hands their pointers to the component, Awake attaches the two buttons, and each showing
 * refills the texts from _data. A showing ends either with Back or with a matching pair of names,
 * which leads through the panel's Redeem to the second step. The _open flag ties these together,
 * so one showing gives at most one answer.
 */
#include "panels/cashout/WindowStepOne.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "core/ui/PanelKit.h"
#include "panels/cashout/CashOutPanel.h"

namespace bingo {

using engine::Node;

namespace {

constexpr float kTipDuration = 1;

// A one-line text field on a plate, with a placeholder while it is empty.
engine::InputField* MakeField(Node* parent, const std::string& name, const std::string& placeholderKey, float y,
                              int limit) {
    // Both labels are 760 wide on the 800 wide plate, which leaves 20 on each side.
    Node* n = parent->AddChild(name);
    n->rect.anchoredPosition = {0, y};
    n->SetSize({800, 120});
    auto* plate = n->AddComponent<engine::Image>();
    plate->color = Palette::Card;
    plate->cornerRadius = 30;
    plate->outlineWidth = 5;
    plate->outlineColor = Palette::PanelBorder;
    engine::Text* text = kit::Label(n, "Text", "", {0, 0}, {760, 96}, 46, Palette::TextDark);
    text->wrap = false;
    text->alignment = engine::TextAlign::Left;
    engine::Text* placeholder = kit::Label(n, "Placeholder", placeholderKey, {0, 0}, {760, 96}, 42, Palette::Disabled);
    placeholder->wrap = false;
    placeholder->alignment = engine::TextAlign::Left;
    auto* field = n->AddComponent<engine::InputField>();
    field->textNode = text->GetNode();
    field->placeholderNode = placeholder->GetNode();
    field->characterLimit = limit;
    return field;
}

}  // namespace

WindowStepOne* WindowStepOne::Create(Node* parent, int nameLimit) {
    Node* root = parent->AddChild("StepOneWindow");
    root->Stretch();
    Node* shade = root->AddChild("Shade");
    shade->Stretch();
    shade->AddComponent<engine::Image>()->color = Palette::Shade;  // the cards below take no touch
    Node* window = kit::Window(root, "Window", {0, 0}, {960, 1400});
    engine::Text* title =
        kit::Label(window, "Title", "CashOut.step_one_title", {0, 600}, {800, 110}, 68, Palette::Gold, true);
    kit::Outline(title, 4);
    engine::Image* indicator = kit::Picture(window, "Indicator", "", {-280, 430}, {150, 150});
    engine::Text* money = kit::Label(window, "MoneyText", "", {90, 430}, {520, 150}, 110, Palette::Gold, true);
    money->wrap = false;
    kit::Outline(money, 5);
    engine::Text* subtitle = kit::Label(window, "Subtitle", "", {0, 250}, {860, 150}, 42, Palette::TextLight);
    auto* subtitleKey = subtitle->GetNode()->AddComponent<engine::LocalizedText>("CashOut.step_one_subtitle");
    // Both fields get the same limit, so a name that fits one fits the other.
    engine::InputField* account = MakeField(window, "AccountNameField", "CashOut.account_name", 80, nameLimit);
    engine::InputField* confirm = MakeField(window, "ConfirmNameField", "CashOut.confirm_name", -80, nameLimit);
    kit::Label(window, "Note", "CashOut.step_one_note", {0, -290}, {860, 220}, 36, Palette::TextMuted);
    engine::Button* back =
        kit::Button(window, "BackButton", "CashOut.back", {-220, -560}, {360, 140}, Palette::PanelLight);
    engine::Button* redeem =
        kit::Button(window, "RedeemButton", "CashOut.redeem", {200, -560}, {420, 140}, Palette::Accent);

    auto* step = root->AddComponent<WindowStepOne>();
    step->BackButton = back;
    step->RedeemButton = redeem;
    step->AccountNameField = account;
    step->ConfirmNameField = confirm;
    step->Indicator = indicator;
    step->MoneyText = money;
    step->Subtitle = subtitleKey;
    return step;
}

void WindowStepOne::Awake() {
    UIBaseSubpanel::Awake();
    if (BackButton) AddClickListenerWithSound(BackButton, [this] {
            // _open is cleared before Hide, so a second tap during the fade returns here and the
            // panel hears of the closing once.
            if (!_open) return;
            _open = false;
            Hide();
            if (_rootPanel) _rootPanel->OnFormClosed();
        });
    if (RedeemButton) AddClickListenerWithSound(RedeemButton, [this] { OnRedeem(); });
}

void WindowStepOne::BeforeShowAnimation() {
    // Both ways out clear the flag, so without this the buttons would do nothing on the next
    // showing.
    _open = true;
    if (Indicator) Indicator->sprite = _data.IndicatorIcon;
    if (MoneyText) MoneyText->text = _data.MoneyValue;
    // Here "value" is TargetCount; step two passes MoneyValue under the same variable name.
    if (Subtitle) Subtitle->SetVariables({{"payment_title", _data.PaymentTitle}, {"value", _data.TargetCount}});
}

// A missing field counts as no match, so OnRedeem refuses. "Ann" and "ann" do not match either.
bool WindowStepOne::NamesMatch() const {
    return AccountNameField && ConfirmNameField && !AccountNameField->text.empty() &&
           AccountNameField->text == ConfirmNameField->text;
}

void WindowStepOne::OnRedeem() {
    if (!_open) return;
    // A refusal leaves _open and the typed text alone, so the player can correct the names and tap
    // again.
    if (!NamesMatch() || !_rootPanel) {
        UIManager::Instance->ShowTip(engine::Ctx().localization->Get(IncorrectInput), kTipDuration);
        return;
    }
    // The names were only needed for this comparison: they are forgotten at once.
    AccountNameField->SetText("");
    ConfirmNameField->SetText("");
    AccountNameField->Unfocus();
    ConfirmNameField->Unfocus();
    // Must come before Redeem, which takes the coins: a further tap then stops at the first check
    // and cannot pay twice.
    _open = false;
    if (!_rootPanel->Redeem(_data)) {
        Hide();
        _rootPanel->OnFormClosed();
        return;
    }
    // Reached only after Redeem succeeded. Step two gets the same _data, so it describes the card
    // just paid for; the panel must have StepTwoWindow set by now.
    _rootPanel->StepTwoWindow->Show(_rootPanel, _data);
    _rootPanel->OnStepTwoShown();
    Hide();
}

}  // namespace bingo
