/*
 * Builds a pop-up whose long text scrolls inside a clipped well, and puts the scroll at its
 * starting position on every showing. Template makes the node tree once and hands the ScrollRect
 * to the panel through ContentScroll, which BeforeShowAnimation uses later. Closing goes through
 * UIManager.
 */
#include "panels/giveaway/GiveawayRulesPanel.h"

#include "core/AudioManagerExtensions.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "core/ui/PanelKit.h"

namespace bingo {

namespace {
// The window is designed for the 1.2 scale it grows to when shown.
constexpr engine::Vec2 kWindowSize{860, 1380};
constexpr engine::Vec2 kScrollSize{780, 1080};
constexpr float kRulesHeight = 1600;  // the rules text, taller than the view: it scrolls
}  // namespace

UIBasePanel* GiveawayRulesPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = kWindowSize, .title = "GiveawayRules.title", .titleDrop = 100,
                            .titleSize = {520, 100}, .titleFont = 62});
    engine::Node* window = popup.window;

    engine::Node* scrollNode = window->AddChild("ContentScroll");
    scrollNode->rect.anchoredPosition = {0, -50};
    scrollNode->SetSize(kScrollSize);
    auto* well = scrollNode->AddComponent<engine::Image>();
    well->color = Palette::Background;
    well->cornerRadius = 40;
    scrollNode->AddComponent<engine::RectMask>();
    engine::Node* content = scrollNode->AddChild("Content");
    // Anchored to the well's top edge and stretched across its width, with the pivot at the top,
    // so the text starts at the first line and its height grows downwards. 1600 of content in a
    // 1080 view leaves 520 to scroll.
    content->SetAnchors({0, 1}, {1, 1});
    content->rect.pivot = {0.5f, 1};
    content->rect.anchoredPosition = {0, 0};
    content->rect.sizeDelta = {0, kRulesHeight};
    engine::Text* rules = kit::Label(content, "RulesText", "GiveawayRules.text", {0, 0}, {0, 0}, 38,
                                          Palette::TextLight);
    rules->GetNode()->Stretch();
    // On a stretched node this is an inset: 30 units on each side, so the text gets 720 by 1540.
    rules->GetNode()->rect.sizeDelta = {-60, -60};
    rules->alignment = engine::TextAlign::TopLeft;
    auto* scroll = scrollNode->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;

    auto* panel = popup.Finish<GiveawayRulesPanel>();
    panel->ContentScroll = scroll;
    return panel;
}

void GiveawayRulesPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
}

void GiveawayRulesPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // Runs on each showing, so the place where the last reader stopped is not kept.
    if (ContentScroll) engine::Ctx().routines->Start(this, ApplyScrollPosition(ContentScroll, 1));
}

}  // namespace bingo
