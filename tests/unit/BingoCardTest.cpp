// Cards, cells and balls as the player sees them: numbers, reward icons, the blink of a
// drawn number, closed and lock pictures, taps handed to the game with the cell's place,
// the theme's card picture and the ball backgrounds.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "game/bingo/BingoBall.h"
#include "game/bingo/BingoTicket.h"
#include "engine/Log.h"

using bingo::BingoCell;
using bingo::BingoTicket;
using bingo::LockType;
using bingo::RewardID;
using CellData = bingo::BingoTypes::BingoCellData;

// Fixture whose card has known numbers and rewards, so a test can name a cell by place and work
// out what it must show. `ticket` is a plain pointer to a card built on the scene's canvas, and
// `taps` records the places handed to the click handler, in order.
class BingoCardTest : public CoreFixture {
public:
    BingoCardTest() {
        StartApp();
        ticket = BingoTicket::Template(scene.Canvas(), "Ticket0", {1000, 1100});
        ticket->SetOnCellClicked([this](int x, int y) { taps.push_back({x, y}); });
        // Column x holds 15x+1..; the centre starts closed.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) {
                // Column 1, row 3 gets 15 * 1 + 1 + 3 = 19, and column 3, row 3 gets 49. No number
                // occurs twice, so a number identifies its cell.
                bingo::BingoTypes::BingoCellCalculatedData calc;
                calc.Number = 15 * x + 1 + y;
                // Two cells carry a reward, gold at (0, 0) and a key at (1, 1). The tests below
                // that expect an empty cell rely on staying off these two.
                calc.RewardType = (x == 0 && y == 0) ? RewardID::Gold : (x == 1 && y == 1) ? RewardID::Key : RewardID::Empty;
                ticket->GetBingoCell(x, y)->UpdateCell(CellData::FromCalculated(calc, x, y, 0));
            }
    }
    BingoCell* Cell(int x, int y) const { return ticket->GetBingoCell(x, y); }
    // Clicks through the button on the cell's own node instead of calling the handler, so the
    // cell's wiring is tested too. The node must have a Button, as the result is used unchecked.
    void Tap(BingoCell* cell) { cell->GetNode()->GetComponent<engine::Button>()->Click(); }
    bool IconShown(BingoCell* cell) const { return cell->CellRewardIcon->GetNode()->ActiveSelf(); }

    BingoTicket* ticket = nullptr;
    std::vector<std::pair<int, int>> taps;
};

TEST_F(BingoCardTest, TheCardBuildsTwentyFiveNamedCellsInRowsFromTheTopLeft) {
    for (int i = 0; i < 25; ++i) {
        // Row by row numbering: i = 7 gives x = 2, y = 1, so the eighth sibling must be Cell_2_1.
        const int x = i % 5, y = i / 5;
        BingoCell* cell = Cell(x, y);
        EXPECT_EQ(cell->GetNode()->SiblingIndex(), i);
        EXPECT_EQ(cell->GetNode()->Name(), "Cell_" + std::to_string(x) + "_" + std::to_string(y));
        EXPECT_EQ(ticket->GetNode()->FindPath("Cell_" + std::to_string(x) + "_" + std::to_string(y)), cell->GetNode());
    }
    // Laid out left to right, top to bottom, each cell the grid's size.
    const auto a = Cell(0, 0)->GetNode()->WorldRect(), b = Cell(1, 0)->GetNode()->WorldRect(), c = Cell(0, 1)->GetNode()->WorldRect();
    EXPECT_LT(a.x, b.x);
    // World y grows upwards, so the first row has the larger y.
    EXPECT_GT(a.y, c.y);
    EXPECT_NEAR(a.w, ticket->CellSize().x, 0.5);
    EXPECT_GE(std::min(ticket->CellSize().x, ticket->CellSize().y), 120) << "a thumb-sized cell on a one-card game";
    // In a flat row-by-row index, (5, 0) would land on Cell_0_1. The column must be checked by
    // itself, not just the combined index.
    EXPECT_THROW(ticket->GetBingoCell(5, 0), std::out_of_range);
}

// One cell goes through all the cases in turn, so each update must also replace what the case
// before it left behind. The closed case keeps a gold reward and the key lock a key reward, which
// shows that the closed picture beats the reward and the lock picture beats both.
TEST_F(BingoCardTest, OpenCellsShowTheirNumberAndRewardIconClosedOnesTheClosedOrLockPicture) {
    struct Case {
        const char* name;
        bool checked;
        LockType lock;
        RewardID reward;
        bool numberShown;
        std::string icon;  // "" = no icon
        engine::Vec3 scale;
    };
    const std::string closed = configuration->BingoClosedCellIcon;
    const Case cases[] = {
        {"open, empty", false, LockType::None, RewardID::Empty, true, "", {1, 1, 1}},
        {"open, coins", false, LockType::None, RewardID::Gold, true, configuration->GetBalanceItem(RewardID::Gold).Icon, {1, 1, 1}},
        {"open, doubled cash", false, LockType::None, RewardID::MoreCash,
         true, configuration->GetBalanceItem(RewardID::MoreCash).Icon, {1, 1, 1}},
        {"closed", true, LockType::None, RewardID::Gold, false, closed, {1, 1, 1}},
        {"locked", true, LockType::Star, RewardID::Empty, false, configuration->GetCellLockIconData(LockType::Star).Icon,
         BingoCell::LOCK_ICON_SCALE},
        {"key lock", true, LockType::Key, RewardID::Key, false, configuration->GetCellLockIconData(LockType::Key).Icon,
         BingoCell::LOCK_ICON_SCALE},
    };
    BingoCell* cell = Cell(3, 3);
    for (const Case& c : cases) {
        // A fresh capture for each case, so that the log checks below cannot match a line from an
        // earlier one.
        engine::LogCapture log;
        // Starts from the cell's present data so that its number and place survive; just the three
        // fields under test change.
        CellData d = cell->GetCellData();
        d.IsChecked = c.checked;
        d.Locked = c.lock;
        d.RewardType = c.reward;
        cell->UpdateCell(d);
        EXPECT_EQ(cell->CellText->GetNode()->ActiveSelf(), c.numberShown) << c.name;
        if (c.numberShown) {
            EXPECT_EQ(cell->CellText->text, std::to_string(d.Number)) << c.name;
        }
        EXPECT_EQ(IconShown(cell), !c.icon.empty()) << c.name;
        if (!c.icon.empty()) {
            EXPECT_EQ(cell->CellRewardIcon->sprite, c.icon) << c.name;
            EXPECT_EQ(cell->CellRewardIcon->GetNode()->rect.localScale, c.scale) << c.name;
        }
        EXPECT_TRUE(log.Contains("Update Cell Start [" + std::string(bingo::ToString(c.reward)) + "]")) << c.name;
        // The end line is missing just for an open cell without a reward, the first case. A locked
        // cell with an empty reward still logs it.
        EXPECT_EQ(log.Contains("Update Cell End"), !(c.numberShown && c.reward == RewardID::Empty)) << c.name;
    }
}

// The cell decides nothing: every tap reaches the game with the cell's place, and the
// game tells the cell to blink, stop blinking and squash.
TEST_F(BingoCardTest, AMarkedCellBlinksUntilUnmarkedAndEveryTapReachesTheGameWithItsPlace) {
    BingoCell* cell = Cell(1, 3);
    EXPECT_FALSE(cell->IsBlinking());
    cell->Mark();
    EXPECT_TRUE(cell->IsBlinking());
    EXPECT_TRUE(cell->GetCellData().IsMarked);
    // A quarter of a second at 60 frames a second, which must catch the colour between its two
    // ends.
    Step(15);
    const engine::Color mid = cell->CellText->color;
    EXPECT_GT(mid.r, 0.2f) << "the number blinks between black and red";
    EXPECT_LT(mid.r, 0.8f);

    engine::LogCapture log;
    // A marked cell, an unmarked one and the closed centre: none of them may swallow the tap.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{1, 3}, {4, 4}, {2, 2}}) Tap(Cell(x, y));
    EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{1, 3}, {4, 4}, {2, 2}}));
    EXPECT_TRUE(log.Contains("OnCellClicked is Null: False"));
    // The marked cell's line: number 19, no reward, and True for the mark made above.
    EXPECT_TRUE(log.Contains("Cell Data: [19, Empty, 0, False, True, None]"));
    EXPECT_TRUE(cell->IsBlinking()) << "a tap alone changes nothing on the cell";

    cell->Unmark();
    cell->PlayClickEffect();
    EXPECT_FALSE(cell->IsBlinking());
    // Checked before any further step, so unmarking must restore the colour at once and not leave
    // it partway through a blink.
    EXPECT_EQ(cell->CellText->color, BingoCell::BLINK_FROM);
    Step(6);
    EXPECT_LT(cell->GetNode()->rect.localScale.x, 1.f) << "the squash of a closing tap";
    Step(30);
    EXPECT_NEAR(cell->GetNode()->rect.localScale.x, 1.f, 1e-4);
}

TEST_F(BingoCardTest, TheBannerFadesInAndOutAndTheCardWearsTheSelectedTheme) {
    auto* group = ticket->BingoRootView->GetComponent<engine::CanvasGroup>();
    ticket->ShowBingoWin(true);
    Step(23);  // ~0.38 s
    EXPECT_GT(group->alpha, 0.2f);
    EXPECT_LT(group->alpha, 0.8f);
    Step(30);
    EXPECT_GT(group->alpha, 0.5f) << "fading out again";
    Step(60);
    EXPECT_EQ(group->alpha, 0);
    // An invisible banner that still caught raycasts would keep taps from the cells beneath it.
    EXPECT_FALSE(group->blocksRaycasts);

    EXPECT_EQ(ticket->TicketImage()->sprite, configuration->GetThemeConfig(0).TicketCard);
    game->GameData.SelectedThemeID = 3;
    // The sprite is checked after the card is switched off and on, so the card must pick up the
    // selected theme when it is enabled.
    ticket->GetNode()->SetActive(false);
    ticket->GetNode()->SetActive(true);
    EXPECT_EQ(ticket->TicketImage()->sprite, configuration->GetThemeConfig(3).TicketCard);
}

TEST_F(BingoCardTest, BallsShowTheirNumberOnTheBackgroundOfItsRange) {
    // 15 and 16 stand on either side of a range's edge.
    for (int number : {1, 15, 16, 44, 61, 75}) {
        bingo::BingoBall* ball = bingo::BingoBall::Template(scene.Canvas(), 200, 240);
        ball->Initialize(number);
        EXPECT_EQ(ball->GetNode()->GetComponentInChildren<engine::Text>()->text, std::to_string(number));
        EXPECT_EQ(ball->GetNode()->GetComponent<engine::Image>()->sprite, configuration->GetBallBackground(number));
        Step(60);
        EXPECT_EQ(ball->GetNode()->rect.localScale, (engine::Vec3{1, 1, 1})) << "the punch ends where it began";
    }
    // The loop compares with the configuration's own answer and would pass with one picture for
    // all numbers; this makes sure that the ranges differ.
    EXPECT_NE(configuration->GetBallBackground(1), configuration->GetBallBackground(16));
}

// The newest ball is larger and called with its column's letter; once a newer ball comes it
// shrinks back to the plain number.
TEST_F(BingoCardTest, TheNewestBallIsLargerAndShowsTheLetterOfItsColumn) {
    struct Case {
        int number;
        // Both ends of each column are here, since an error of one shows there: (15 - 1) / 15 = 0
        // gives B, while (16 - 1) / 15 = 1 gives I.
        const char* called;
    } cases[] = {{1, "B-1"},   {9, "B-9"},   {15, "B-15"}, {16, "I-16"}, {30, "I-30"},
                 {31, "N-31"}, {45, "N-45"}, {46, "G-46"}, {60, "G-60"}, {61, "O-61"}, {75, "O-75"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // 200 is the side of a plain ball and 240 that of the newest one.
        bingo::BingoBall* ball = bingo::BingoBall::Template(scene.Canvas(), 200, 240);
        ball->Initialize(c.number);
        ball->SetNewest(true);
        EXPECT_EQ(bingo::BingoBall::CallLabel(c.number), c.called);
        EXPECT_EQ(ball->Label(), c.called);
        // No frame is stepped after the change, so the size must switch at once, both here and on
        // the way back.
        EXPECT_EQ(ball->GetNode()->Size(), (engine::Vec2{240, 240}));
        ball->SetNewest(false);
        EXPECT_EQ(ball->Label(), std::to_string(c.number));
        EXPECT_EQ(ball->GetNode()->Size(), (engine::Vec2{200, 200}));
    }
}
