// When the soak's player has played a game: a round seen running, then its game over,
// then the player out of that round, whichever way it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AutoPlayer.h"
#include "game/bingo/BingoGamePanel.h"

namespace {

using bingo::BingoGameState;

// One frame as the player sees it: the hub alone (with or without a pop-up over it), or
// the game screen in a state.
struct Frame {
    bool game;
    BingoGameState state;
};
constexpr Frame kHub{false, BingoGameState::Unknow};
constexpr Frame kIntro{true, BingoGameState::Start};
constexpr Frame kPlaying{true, BingoGameState::Playing};
constexpr Frame kOver{true, BingoGameState::GameOver};
constexpr Frame kClosing{true, BingoGameState::Unknow};

struct WatchCase {
    const char* name;
    std::vector<Frame> frames;
    int playedAt;  // index of the frame after which the game counts as played, -1 for never
    bool started;
};

class GameWatchCases : public ::testing::TestWithParam<WatchCase> {};

TEST_P(GameWatchCases, CountsAGamePlayedOnceItsRoundEndedAndWasLeft) {
    const WatchCase& c = GetParam();
    bingo::GameWatch watch;
    int playedAt = -1;
    for (size_t i = 0; i < c.frames.size(); ++i) {
        watch.See(c.frames[i].game, c.frames[i].state);
        if (watch.Played() && playedAt < 0) playedAt = static_cast<int>(i);
    }
    EXPECT_EQ(playedAt, c.playedAt);
    EXPECT_EQ(watch.Started(), c.started);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, GameWatchCases,
    ::testing::Values(
        WatchCase{"BackToTheHub", {kHub, kIntro, kPlaying, kOver, kClosing, kHub}, 5, true},
        // The summary's play again: the next round begins on the same screen.
        WatchCase{"PlayAgain", {kHub, kIntro, kPlaying, kOver, kIntro, kPlaying, kOver}, 4, true},
        // The hub with a pop-up that starts a game of its own before the player is ever
        // back in the plain hub.
        WatchCase{"NextGameFromAHubPopup", {kIntro, kPlaying, kOver, kHub, kIntro, kPlaying}, 3, true},
        WatchCase{"StillPlaying", {kHub, kIntro, kPlaying, kPlaying}, -1, true},
        WatchCase{"GameOverStillOnScreen", {kPlaying, kOver, kOver, kClosing}, -1, true},
        // A game that closes before its draw ends (no deal) has not been played; the next does.
        WatchCase{"ClosedWithoutGameOver", {kIntro, kHub, kIntro, kPlaying, kOver, kHub}, 5, true},
        // A game over from before the watch saw the round run is not this game's.
        WatchCase{"GameOverNotSeenRunning", {kOver, kHub, kHub}, -1, false},
        WatchCase{"NeverStarted", {kHub, kHub}, -1, false}),
    [](const ::testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

}  // namespace
