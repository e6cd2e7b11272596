/*
 * Lists what a game earned and tells the Game panel what the player wants next.
 * BeforeShowAnimation compares the start balances from its arguments with the current ones, and
 * Gains turns the differences into rows cloned from a hidden template. A play button goes straight
 * to Play or, when tickets are short, opens GetMoreTickets, whose answer arrives in OnReceiveArgs.
 * Close, a refused claim and Play each send Game a PlayAgainAnswer and then hide the panel.
 */
#include "panels/rewardssummary/RewardsSummaryPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "engine/Context.h"
#include "engine/Tween.h"

namespace bingo {

namespace {

// Used twice per game size: the click handler checks the ticket count against it and Play
// subtracts it, so both must keep using the same constant.
constexpr int kTwoCardsCost = 2;
constexpr int kFourCardsCost = 4;

// Builds the row that BeforeShowAnimation clones. The code there relies on a child called "Icon"
// with an image and on one text in the row, so keep both when changing the layout.
engine::Node* MakeRowTemplate(engine::Node* parent) {
    engine::Node* row = parent->AddChild("RewardItem");
    row->SetSize({700, 160});
    auto* plate = row->AddComponent<engine::Image>();
    plate->color = Palette::PanelLight;
    plate->cornerRadius = 40;
    plate->raycastTarget = false;
    kit::Picture(row, "Icon", "art/coin_stack.svg", {-230, 0}, {120, 120});
    engine::Text* value = kit::Label(row, "Value", "", {80, 0}, {480, 120}, 72, Palette::TextLight, true);
    value->alignment = engine::TextAlign::Left;
    value->outlineWidth = 3;
    value->outlineColor = Palette::TextOutline;
    // The template itself must not show, so it stays inactive and each clone is switched on after
    // copying.
    row->SetActive(false);
    return row;
}

}  // namespace

UIBasePanel* RewardsSummaryPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {860, 1440},
                            .title = "RewardsSummary.title",
                            .titleDrop = 110,
                            .titleSize = {0, 120},
                            .titleFont = 72});
    engine::Node* window = popup.window;
    kit::Label(window, "Subtitle", "RewardsSummary.subtitle", {0, 520}, {760, 70}, 40, Palette::TextMuted);

    engine::Node* scrollNode = window->AddChild("ScrollRect");
    scrollNode->rect.anchoredPosition = {0, 110};
    scrollNode->SetSize({760, 700});
    auto* well = scrollNode->AddComponent<engine::Image>();
    well->color = Palette::Background;
    well->cornerRadius = 44;
    scrollNode->AddComponent<engine::RectMask>();
    engine::Node* content = scrollNode->AddChild("ContentRoot");
    // Anchors and pivot stretch the content across the scroll area's width and pin it to the top
    // edge, so a longer list grows downwards.
    content->SetAnchors({0, 1}, {1, 1});
    content->rect.pivot = {0.5f, 1};
    content->rect.anchoredPosition = {0, 0};
    content->rect.sizeDelta = {0, 0};
    auto* layout = content->AddComponent<engine::VerticalLayoutGroup>();
    layout->spacing = 20;
    layout->padding = {30, 30, 30, 30};
    layout->childAlignment = engine::TextAlign::Top;
    content->AddComponent<engine::ContentSizeFitter>();
    auto* scroll = scrollNode->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;

    // The template hangs under the window, not under the content node: BeforeShowAnimation
    // destroys every child of ContentRoot and would take the template with them.
    engine::Node* prefab = MakeRowTemplate(window);

    kit::Label(window, "PlayAgain", "RewardsSummary.play_again", {0, -340}, {760, 70}, 42, Palette::TextLight);
    engine::Button* two =
        kit::Button(window, "PlayTwoTicketsButton", "RewardsSummary.play_two", {-195, -480}, {360, 160},
                         Palette::Accent);
    engine::Button* four =
        kit::Button(window, "PlayFourTicketsButton", "RewardsSummary.play_four", {195, -480}, {360, 160},
                         Palette::Accent);
    kit::ShareTextSize(window, {kit::Caption(two), kit::Caption(four)});
    auto* panel = popup.Finish<RewardsSummaryPanel>();
    panel->ScrollRect = scroll;

    panel->PlayTwoTicketsButton = two;
    panel->PlayFourTicketsButton = four;
    panel->RewardItemPrefab = prefab;
    panel->ContentRoot = content;
    return panel;
}

std::vector<std::pair<RewardID, int>> RewardsSummaryPanel::Gains(const std::map<RewardID, int>& start,
                                                                 const std::map<RewardID, int>& current) {
    std::vector<std::pair<RewardID, int>> kept;
    for (const auto& [id, before] : start) {
        const auto now = current.find(id);
        // A kind missing from `current` counts as zero now. A balance that went from 100 to 130
        // gains 30; one that fell or stayed the same is dropped by the next line.
        const int gain = (now == current.end() ? 0 : now->second) - before;
        if (gain > 0) kept.emplace_back(id, gain);
    }
    // Sorting upwards and then reversing also turns equal gains around. Gains of 5, 20 and 5 for
    // kinds A, B and C sort to A5, C5, B20 and come out as B20, C5, A5. A plain descending stable
    // sort would put A before C.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::reverse(kept.begin(), kept.end());
    std::erase_if(kept, [](const auto& row) { return row.first == RewardID::Level; });
    return kept;
}

void RewardsSummaryPanel::Awake() {
    UIBasePanel::Awake();
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { Close(); });
    if (PlayTwoTicketsButton) AddClickListenerWithSound(PlayTwoTicketsButton, [this] { PlayTwoClick(); });
    if (PlayFourTicketsButton) AddClickListenerWithSound(PlayFourTicketsButton, [this] { PlayFourClick(); });
}

void RewardsSummaryPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    AudioManager::TryPlay(AudioID::RewardsSummary);
    const auto start = RewardsSummaryArgs::From(args).StartBalances;
    // Clears the rows of an earlier showing, from last to first, so that removing one cannot shift
    // the index of those still to visit.
    if (ContentRoot)
        for (int i = ContentRoot->ChildCount() - 1; i >= 0; --i) ContentRoot->Child(i)->Destroy();

    std::map<RewardID, int> current;
    const GameManager* game = GameManager::Instance;
    // Only kinds in the start balances are looked up, so a kind absent there gets no row. Without
    // a GameManager each balance equals its start, all gains are zero and the list stays empty.
    for (const auto& entry : start) current[entry.first] = game ? game->GetRewardValue(entry.first) : entry.second;

    const GameConfiguration* config = GameConfiguration::Instance;
    if (ContentRoot && RewardItemPrefab) {
        for (const auto& [id, gain] : Gains(start, current)) {
            engine::Node* row = RewardItemPrefab->Clone(ContentRoot);
            row->SetName("RewardItem");
            row->SetActive(true);
            // The icon is looked up by node name because the row's own node carries an image too,
            // the plate; a search by type alone could pick that one.
            engine::Node* pic = row->Find("Icon");
            if (auto* icon = pic ? pic->GetComponent<engine::Image>() : nullptr; icon && config)
                icon->sprite = config->GetBalanceItem(id).SecondIcon;
            auto* text = row->GetComponentInChildren<engine::Text>();
            if (!text) continue;
            // Counts up to the gain; the last step always writes the exact value.
            text->text = Format(id, 0);
            // The lambdas hold a raw pointer to a text that lives in the row, which is why the
            // tween is linked to the row.
            engine::tween::Float(0, static_cast<float>(gain), CountUpDuration,
                                 [text, id, gain](float v) {
                                     // Rounds to the nearest whole and keeps the result within 0
                                     // and the gain: for a gain of 7, a tween value of 3.6 shows 4
                                     // and nothing above 7 can appear.
                                     text->text = Format(id, std::clamp(static_cast<int>(std::lround(v)), 0, gain));
                                 })
                .SetDelay(CountUpDelay)
                .SetLink(row)
                .OnComplete([text, id, gain] { text->text = Format(id, gain); });
        }
    }
    if (ScrollRect) engine::Ctx().routines->Start(this, ApplyScrollPosition(ScrollRect, 1));
}

// Cash goes through the GameManager's formatter, other kinds print as plain integers. The zero
// start, the counting steps and the final value all use this, so a row keeps one format
// throughout.
std::string RewardsSummaryPanel::Format(RewardID id, int value) {
    return id == RewardID::Cash ? GameManager::GetCashValueFormatted(value, true) : std::to_string(value);
}

void RewardsSummaryPanel::OnReceiveArgs(UIPanelID sender, const PanelArgs& args) {
    UIBasePanel::OnReceiveArgs(sender, args);
    // Only the answer of the GetMoreTickets panel matters here. A refusal ends the panel just as
    // Close does; a grant plays in the mode that was asked for, where anything but Two means four
    // cards.
    if (sender != UIPanelID::GetMoreTickets) return;
    const auto [granted, mode] = GetMoreTicketsAnswer::From(args);
    if (!granted) {
        UIManager::Instance->SendMessage(UIPanelID::RewardsSummary, UIPanelID::Game,
                                         PlayAgainAnswer{TicketsCountMode::One, false}.ToArgs());
        UIManager::Instance->HidePanel(this);
    } else if (mode == TicketsCountMode::Two) {
        PlayTwo();
    } else {
        PlayFour();
    }
}

void RewardsSummaryPanel::Close() {
    UIManager::Instance->SendMessage(UIPanelID::RewardsSummary, UIPanelID::Game,
                                     PlayAgainAnswer{TicketsCountMode::One, false}.ToArgs());
    UIManager::Instance->HidePanel(this);
}

// Having exactly the cost is enough: 2 tickets start the game, 1 opens the claim. The panel is not
// hidden in the second case, because it waits for the answer in OnReceiveArgs. A missing
// GameManager also leads to the claim.
void RewardsSummaryPanel::PlayTwoClick() {
    const GameManager* game = GameManager::Instance;
    if (game && game->GameData.BingoTickets >= kTwoCardsCost)
        PlayTwo();
    else
        UIManager::Instance->ShowPanel(UIPanelID::GetMoreTickets,
                                       GetMoreTicketsArgs{UIPanelID::RewardsSummary, TicketsCountMode::Two}.ToArgs());
}

// Works like PlayTwoClick with the higher cost, so 3 tickets pass there but not here. The mode
// sent along tells GetMoreTickets which game the claim is for.
void RewardsSummaryPanel::PlayFourClick() {
    const GameManager* game = GameManager::Instance;
    if (game && game->GameData.BingoTickets >= kFourCardsCost)
        PlayFour();
    else
        UIManager::Instance->ShowPanel(UIPanelID::GetMoreTickets,
                                       GetMoreTicketsArgs{UIPanelID::RewardsSummary, TicketsCountMode::Four}.ToArgs());
}

void RewardsSummaryPanel::PlayTwo() { Play(TicketsCountMode::Two, kTwoCardsCost); }
void RewardsSummaryPanel::PlayFour() { Play(TicketsCountMode::Four, kFourCardsCost); }

// Charges the tickets without a second check: after a granted claim the count may
// only just cover the game.
void RewardsSummaryPanel::Play(TicketsCountMode mode, int cost) {
    if (GameManager* game = GameManager::Instance) {
        // The count stops at zero: 5 tickets less 4 leave 1, while 3 less 4 leave 0 and not -1.
        game->GameData.BingoTickets = std::max(0, game->GameData.BingoTickets - cost);
        game->SaveGameData();
        game->UpdateBalances();
    }
    // Sent after the charge, so the Game panel already finds the reduced ticket count when it
    // handles the answer.
    UIManager::Instance->SendMessage(UIPanelID::RewardsSummary, UIPanelID::Game, PlayAgainAnswer{mode, true}.ToArgs());
    UIManager::Instance->HidePanel(this);
}

}  // namespace bingo
