/*
 * Shows the redeem form for one prize and answers its OK button with a tip. Template lays out the
 * fields and services from the giveaway's design data, so their number may change without touching
 * the layout code. BeforeShowAnimation remembers which prize the form was opened for, and Validate
 * later compares the player's pieces with that prize's target. The chosen service lives only in
 * which selection mark is active. Closing empties the fields for the next opening.
 */
#include "panels/giveaway/DeliveryPanel.h"

#include <string>

#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "core/ui/PanelKit.h"
#include "panels/giveaway/GiveawayPanel.h"
#include "panels/giveaway/GiveawayPrizeArgs.h"

namespace bingo {

namespace {

// The window is designed for the 1.2 scale it grows to when shown.
constexpr engine::Vec2 kWindowSize{860, 1400};
// Fields are 100 high and placed 120 apart, which leaves a gap of 20 between them. Services are
// 230 wide at a step of 250, which leaves the same gap.
constexpr engine::Vec2 kFieldSize{760, 100};
constexpr float kFieldsTop = 360;
constexpr float kFieldStep = 120;
constexpr engine::Vec2 kServiceSize{230, 170};
constexpr float kServiceStep = 250;

// Turns the design data's type name into the field's content type. The match is exact, and a name
// other than "phone" or "email", including an empty one, gives a standard field.
engine::InputField::ContentType ContentTypeOf(const std::string& name) {
    if (name == "phone") return engine::InputField::ContentType::Phone;
    if (name == "email") return engine::InputField::ContentType::Email;
    return engine::InputField::ContentType::Standard;
}

engine::InputField* AddField(engine::Node* window, int index, const GiveawayPanel::DeliveryField& design, float y) {
    engine::Node* n = window->AddChild("Field" + std::to_string(index));
    n->rect.anchoredPosition = {0, y};
    n->SetSize(kFieldSize);
    auto* plate = kit::AddPlate(n, Palette::Background, 30);
    // The plate has to accept raycasts, since it is the surface that a tap on the field lands on.
    plate->raycastTarget = true;
    engine::Text* placeholder =
        kit::Label(n, "Placeholder", design.Placeholder, {0, 0}, {kFieldSize.x - 60, kFieldSize.y - 20}, 40,
                        Palette::TextMuted);
    placeholder->alignment = engine::TextAlign::Left;
    placeholder->wrap = false;
    // The typed text uses the same box, size and alignment as the placeholder, so the first typed
    // character appears where the hint began.
    engine::Text* typed =
        kit::Label(n, "Text", "", {0, 0}, {kFieldSize.x - 60, kFieldSize.y - 20}, 40, Palette::TextLight);
    typed->alignment = engine::TextAlign::Left;
    typed->wrap = false;
    auto* field = n->AddComponent<engine::InputField>();
    field->textNode = typed->GetNode();
    field->placeholderNode = placeholder->GetNode();
    field->contentType = ContentTypeOf(design.ContentType);
    field->characterLimit = 60;
    return field;
}

engine::Button* AddService(engine::Node* row, const GiveawayPanel::DeliveryService& design, float x) {
    engine::Node* n = row->AddChild("Service");
    n->rect.anchoredPosition = {x, 0};
    n->SetSize(kServiceSize);
    auto* plate = kit::AddPlate(n, Palette::PanelLight, 34);
    plate->raycastTarget = true;
    // The selection mark comes first among the button's children.
    engine::Node* mark = n->AddChild("Selected");
    mark->Stretch();
    // The frame's fill is clear, so only its gold outline shows and the service's own plate stays
    // visible through it.
    auto* frame = kit::AddPlate(mark, engine::Color::Clear(), 34, false);
    frame->outlineWidth = 8;
    frame->outlineColor = Palette::Gold;
    kit::Picture(mark, "Check", "art/check.svg", {kServiceSize.x / 2 - 30, kServiceSize.y / 2 - 30}, {56, 56});
    kit::Picture(n, "Icon", design.Icon, {0, 26}, {90, 90});
    engine::Text* title =
        kit::Label(n, "Title", design.Title, {0, -52}, {kServiceSize.x - 20, 50}, 32, Palette::TextLight, true);
    title->wrap = false;
    return n->AddComponent<engine::Button>();
}

}  // namespace

UIBasePanel* DeliveryPanel::Template(engine::Node* root) {
    const GiveawayPanel::DesignData design = GiveawayPanel::DesignData::Read();
    kit::Popup popup(root, {.size = kWindowSize, .title = "Delivery.title", .titleDrop = 90,
                            .titleSize = {520, 100}, .titleFont = 56});
    engine::Node* window = popup.window;
    kit::Label(window, "Note", "Delivery.note", {0, 490}, {760, 120}, 34, Palette::TextMuted);

    std::vector<engine::InputField*> fields;
    for (std::size_t i = 0; i < design.DeliveryFields.size(); ++i)
        fields.push_back(AddField(window, static_cast<int>(i), design.DeliveryFields[i],
                                  kFieldsTop - static_cast<float>(i) * kFieldStep));

    // The services follow the last field however many there are. With three fields, at 360, 240
    // and 120, the row lands at -130 and its caption at 0, where a fourth field would have gone.
    const float servicesY = kFieldsTop - static_cast<float>(design.DeliveryFields.size()) * kFieldStep - 130;
    kit::Label(window, "ServicesCaption", "Delivery.services", {0, servicesY + 130}, {760, 60}, 40,
                    Palette::TextLight)
        ->wrap = false;
    engine::Node* row = window->AddChild("Services");
    row->rect.anchoredPosition = {0, servicesY};
    row->SetSize({kWindowSize.x - 60, kServiceSize.y});
    std::vector<engine::Button*> services;
    // Centres the row on x = 0. Three services stand at -250, 0 and 250, two at -125 and 125. The
    // count becomes a float before the halving, so an even number keeps its half step.
    const float first = -(static_cast<float>(design.Services.size()) - 1) / 2 * kServiceStep;
    for (std::size_t i = 0; i < design.Services.size(); ++i) {
        // The row holds nothing but service buttons, so a button's sibling position equals its
        // index here. SelectDelivery relies on that; another child placed among them would shift
        // the numbers.
        services.push_back(AddService(row, design.Services[i], first + static_cast<float>(i) * kServiceStep));
        // The services' names read at one size.
        services.back()->GetNode()->Find("Title")->GetComponent<engine::Text>()->sizeGroup = row;
    }
    // The first service starts chosen.
    for (std::size_t i = 1; i < services.size(); ++i) services[i]->GetNode()->Child(0)->SetActive(false);

    engine::Button* ok =
        kit::Button(window, "OkButton", "Delivery.ok", {0, -kWindowSize.y / 2 + 120}, {480, 140}, Palette::Accent);
    auto* panel = popup.Finish<DeliveryPanel>();
    panel->OkButton = ok;
    panel->Title = popup.title->GetNode()->GetComponent<engine::LocalizedText>();
    panel->Fields = fields;
    panel->Services = services;
    return panel;
}

void DeliveryPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (OkButton) AddClickListenerWithSound(OkButton, [this] { Validate(); });
}

void DeliveryPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const GiveawayPrizeArgs prize = GiveawayPrizeArgs::From(args);
    // Kept for Validate, which runs on a later tap when the arguments are gone.
    _prize = prize.ID;
    const BalanceConfig row = GameConfiguration::Instance->GetBalanceItem(prize.ID);
    if (Title) Title->SetVariable("puzzle_name", engine::Ctx().localization->Get(row.Title));
    // The service buttons answer once, however often the form opens.
    if (_servicesWired) return;
    _servicesWired = true;
    // The sibling position is read at the moment of the tap, not when the listener is added.
    for (engine::Button* service : Services)
        AddClickListenerWithSound(service, [this, service] { SelectDelivery(service->GetNode()->SiblingIndex()); });
}

// Walks all the services, so exactly the marks that don't match go off. An index that matches no
// button leaves every service unmarked.
void DeliveryPanel::SelectDelivery(int index) {
    for (engine::Button* service : Services) {
        engine::Node* n = service->GetNode();
        if (n->ChildCount() > 0) n->Child(0)->SetActive(n->SiblingIndex() == index);
    }
}

// The first empty field ends the check with the tip about fields, so the pieces are looked at only
// when all fields hold text. Only emptiness is tested here: a single space counts as filled.
void DeliveryPanel::Validate() {
    for (const engine::InputField* field : Fields)
        if (field->text.empty()) {
            UIManager::Instance->ShowTip(engine::Ctx().localization->Get(TipFieldsKey), TipDuration);
            return;
        }
    // The refusal tells the truth: a player holding every piece is not told pieces are missing.
    const GameManager* game = GameManager::Instance;
    // With a target of 50, holding 49 gives the tip about missing pieces and holding 50 the one
    // about nothing being sent. If the game or its configuration is absent, the prize counts as
    // incomplete.
    const bool complete = game && GameConfiguration::Instance &&
                          game->GetRewardValue(_prize) >= GameConfiguration::Instance->GetBalanceItem(_prize).Target;
    UIManager::Instance->ShowTip(engine::Ctx().localization->Get(complete ? TipNotSentKey : TipPuzzlesKey), TipDuration);
}

// Clearing waits until the close animation is over, so the text does not vanish while the form is
// still visible. The service mark is left alone, so the last choice is still marked at the next
// opening.
void DeliveryPanel::AfterCloseAnimation(const PanelArgs& args) {
    UIBasePanel::AfterCloseAnimation(args);
    for (engine::InputField* field : Fields) field->SetText("");
}

}  // namespace bingo
