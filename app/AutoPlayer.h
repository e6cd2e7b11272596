// Plays the game as a player would, for the soak and the crash harness: each moment it
// deals with what is on screen (daubs a running game, answers the top pop-up with one of
// its buttons, starts a game from the hub), choosing by a seeded generator so that every
// run can be replayed.
#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace engine {
class Node;
}

namespace bingo {

class GameApp;
enum class BingoGameState : int;

// What the player has seen of one game, frame by frame. The game counts as played once a
// round seen running has reached its game over and the player has left that round: back
// to the hub, or straight into the next round (the summary's play again, or a game started
// from a pop-up over the hub).
class GameWatch {
public:
    // One frame: whether the game screen is up, and its state when it is.
    void See(bool gameShowing, BingoGameState state);
    bool Started() const { return _started; }
    bool Played() const { return _played; }

private:
    bool _started = false;
    bool _over = false;
    bool _played = false;
};

class AutoPlayer {
public:
    // `framesPerSecond` above 0 runs the app at that frame rate instead of the configured
    // one: fewer frames for the same game time, for long runs.
    AutoPlayer(GameApp& app, uint64_t seed, int framesPerSecond = 0);

    // One frame, with a player action before it when one is due and something can be touched.
    void Step();
    // Plays until a game has been started, has ended and been left (see GameWatch), for at
    // most `limitSeconds` of game time. False when it did not get there: `why` tells what was
    // on screen (a pop-up that did not go, no tickets, a game that did not end).
    bool PlayOneGame(double limitSeconds, std::string& why);
    // Runs frames without touching anything.
    void Idle(double seconds);

    // A pop-up that stays on screen longer than this while being answered is stuck.
    static constexpr double kPopupLimitSeconds = 180;

private:
    bool Act();
    bool TapRandomButtonUnder(engine::Node* root);
    double Now() const;

    GameApp& _app;
    std::mt19937_64 _random;
    int _framesToAction = 0;
    int _framesBetweenActions;
    int _topPopup = -1;
    double _topPopupSince = 0;
};

}  // namespace bingo
