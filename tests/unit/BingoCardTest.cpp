// Cards, cells and balls as the player sees them: numbers, reward icons, the blink of a
// drawn number, closed and lock pictures, which taps reach the game, the theme's card
// picture and the ball backgrounds.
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

class BingoCardTest : public CoreFixture {
public:
    BingoCardTest() {
        StartApp();
        ticket = BingoTicket::Template(scene.Canvas(), "Ticket0", {1000, 1100});
        ticket->SetOnCellClicked([this](BingoCell* cell, CellData data) { taps.push_back({cell, data}); });
        // Column x holds 15x+1..; the centre starts closed.
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) {
                bingo::BingoTypes::BingoCellCalculatedData calc;
                calc.Number = 15 * x + 1 + y;
                calc.RewardType = (x == 0 && y == 0) ? RewardID::Gold : (x == 1 && y == 1) ? RewardID::Key : RewardID::Empty;
                ticket->GetBingoCell(x, y)->UpdateCell(CellData::FromCalculated(calc, x, y, 0));
            }
    }
    BingoCell* Cell(int x, int y) const { return ticket->GetBingoCell(x, y); }
    void Tap(BingoCell* cell) { cell->GetNode()->GetComponent<engine::Button>()->Click(); }
    bool IconShown(BingoCell* cell) const { return cell->CellRewardIcon->GetNode()->ActiveSelf(); }

    BingoTicket* ticket = nullptr;
    std::vector<std::pair<BingoCell*, CellData>> taps;
};

TEST_F(BingoCardTest, TheCardBuildsTwentyFiveNamedCellsInRowsFromTheTopLeft) {
    for (int i = 0; i < 25; ++i) {
        const int x = i % 5, y = i / 5;
        BingoCell* cell = Cell(x, y);
        EXPECT_EQ(cell->GetNode()->SiblingIndex(), i);
        EXPECT_EQ(cell->GetNode()->Name(), "Cell_" + std::to_string(x) + "_" + std::to_string(y));
        EXPECT_EQ(ticket->GetNode()->FindPath("Cell_" + std::to_string(x) + "_" + std::to_string(y)), cell->GetNode());
    }
    // Laid out left to right, top to bottom, each cell the grid's size.
    const auto a = Cell(0, 0)->GetNode()->WorldRect(), b = Cell(1, 0)->GetNode()->WorldRect(), c = Cell(0, 1)->GetNode()->WorldRect();
    EXPECT_LT(a.x, b.x);
    EXPECT_GT(a.y, c.y);
    EXPECT_NEAR(a.w, ticket->CellSize().x, 0.5);
    EXPECT_GE(std::min(ticket->CellSize().x, ticket->CellSize().y), 120) << "a thumb-sized cell on a one-card game";
    EXPECT_THROW(ticket->GetBingoCell(5, 0), std::out_of_range);
}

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
        engine::LogCapture log;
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
        EXPECT_EQ(log.Contains("Update Cell End"), !(c.numberShown && c.reward == RewardID::Empty)) << c.name;
    }
}

TEST_F(BingoCardTest, ADrawnNumberMarksItsCellWhichBlinksUntilTappedAndOnlyThenReachesTheGame) {
    BingoTicket* second = BingoTicket::Template(scene.Canvas(), "Ticket1", {500, 600});
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y) {
            bingo::BingoTypes::BingoCellCalculatedData calc;
            calc.Number = 15 * x + 5 - y;  // the same numbers, other places
            second->GetBingoCell(x, y)->UpdateCell(CellData::FromCalculated(calc, x, y, 1));
        }
    auto markedCount = [](BingoTicket* t) {
        int n = 0;
        for (int x = 0; x < 5; ++x)
            for (int y = 0; y < 5; ++y) n += t->GetBingoCell(x, y)->GetCellData().IsMarked;
        return n;
    };
    ticket->MarkNumber(76);  // on no card
    second->MarkNumber(76);
    EXPECT_EQ(markedCount(ticket) + markedCount(second), 0);

    for (BingoTicket* t : {ticket, second}) t->MarkNumber(19);  // (1, 3) on the first card, (1, 1) on the second
    EXPECT_TRUE(Cell(1, 3)->GetCellData().IsMarked);
    EXPECT_TRUE(second->GetBingoCell(1, 1)->GetCellData().IsMarked);
    EXPECT_EQ(markedCount(ticket) + markedCount(second), 2);

    // The number blinks between black and red.
    BingoCell* cell = Cell(1, 3);
    EXPECT_TRUE(cell->IsBlinking());
    Step(15);
    const engine::Color mid = cell->CellText->color;
    EXPECT_GT(mid.r, 0.2f);
    EXPECT_LT(mid.r, 0.8f);

    // Undrawn, closed and locked cells ignore taps; the drawn one unmarks and reaches the game.
    Tap(Cell(4, 4));
    Tap(Cell(2, 2));
    EXPECT_TRUE(taps.empty());
    engine::LogCapture log;
    Tap(cell);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0].first, cell);
    EXPECT_FALSE(taps[0].second.IsMarked);
    EXPECT_EQ(taps[0].second.Number, 19);
    EXPECT_FALSE(cell->IsBlinking());
    EXPECT_EQ(cell->CellText->color, BingoCell::BLINK_FROM);
    EXPECT_TRUE(log.Contains("OnCellClicked is Null: False"));
    EXPECT_TRUE(log.Contains("Cell Data: [19, Empty, 0, False, True, None]"));
    Tap(cell);
    EXPECT_EQ(taps.size(), 1u) << "a second tap on an unmarked cell does nothing";

    // A marked cell that got locked (its pattern completed) does not react either.
    BingoCell* locked = Cell(3, 0);
    locked->Mark();
    CellData d = locked->GetCellData();
    d.Locked = LockType::Coin;
    locked->UpdateCell(d);
    EXPECT_TRUE(locked->GetCellData().IsMarked) << "a marked cell stays marked through a redraw";
    Tap(locked);
    EXPECT_EQ(taps.size(), 1u);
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
    EXPECT_FALSE(group->blocksRaycasts);

    EXPECT_EQ(ticket->TicketImage()->sprite, configuration->GetThemeConfig(0).TicketCard);
    game->GameData.SelectedThemeID = 3;
    ticket->GetNode()->SetActive(false);
    ticket->GetNode()->SetActive(true);
    EXPECT_EQ(ticket->TicketImage()->sprite, configuration->GetThemeConfig(3).TicketCard);
}

TEST_F(BingoCardTest, BallsShowTheirNumberOnTheBackgroundOfItsRange) {
    for (int number : {1, 15, 16, 44, 61, 75}) {
        bingo::BingoBall* ball = bingo::BingoBall::Template(scene.Canvas(), 200);
        ball->Initialize(number);
        EXPECT_EQ(ball->GetNode()->GetComponentInChildren<engine::Text>()->text, std::to_string(number));
        EXPECT_EQ(ball->GetNode()->GetComponent<engine::Image>()->sprite, configuration->GetBallBackground(number));
        Step(60);
        EXPECT_EQ(ball->GetNode()->rect.localScale, (engine::Vec3{1, 1, 1})) << "the punch ends where it began";
    }
    EXPECT_NE(configuration->GetBallBackground(1), configuration->GetBallBackground(16));
}
