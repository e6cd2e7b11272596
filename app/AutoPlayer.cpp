/*
 * Drives the app by tapping its UI in step with its frames. Step counts down to the next action,
 * lets Act choose one from what the UI manager shows, then runs one frame of fixed length.
 * PlayOneGame repeats Step and feeds each frame's screen to a GameWatch until a round is done, a
 * pop-up has stayed too long or game time runs out. Act stores the top pop-up and since when it
 * has been there, and PlayOneGame reads both after each step. The choices share one generator, so
 * adding or removing a single draw changes the choices after it.
 */
#include "app/AutoPlayer.h"

#include <algorithm>
#include <vector>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/AdNetwork.h"
#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "game/bingo/BingoGamePanel.h"

namespace bingo {
namespace {

constexpr double kActionsPerSecond = 8;  // a quick player

// Every active, interactable button at or under `root` that a tap at its centre would reach.
std::vector<engine::Node*> ReachableButtons(engine::Node* root, engine::Input& input, engine::Scene& scene) {
    // Children are pushed last to first so that they are visited first to last. This order has to
    // stay stable: a random index picks from the result, and a replay must find the same button at
    // that index.
    std::vector<engine::Node*> found;
    std::vector<engine::Node*> stack{root};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        // Skips the children as well, since nothing under an inactive node is active in the
        // hierarchy.
        if (!n->ActiveInHierarchy()) continue;
        if (auto* b = n->GetComponent<engine::Button>(); b && b->IsInteractable()) {
            engine::Vec2 c[4];
            n->WorldCorners(c);
            if (input.WouldReceive(n, scene.viewport.WorldToScreen((c[0] + c[2]) * 0.5f))) found.push_back(n);
        }
        for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
    }
    return found;
}

}  // namespace

void GameWatch::See(bool gameShowing, BingoGameState state) {
    // The flags move one way: started, over, played. A game over with no running frame before it
    // is ignored. Example: Playing sets _started, GameOver sets _over, and the next frame that
    // shows the hub or a running round sets _played. Frames that stay on GameOver change nothing.
    if (_played) return;
    const bool running = gameShowing && (state == BingoGameState::Start || state == BingoGameState::Playing);
    if (_over) {
        _played = !gameShowing || running;
    } else if (running) {
        _started = true;
    } else if (_started && gameShowing && state == BingoGameState::GameOver) {
        _over = true;
    }
}

AutoPlayer::AutoPlayer(GameApp& app, uint64_t seed, int framesPerSecond) : _app(app), _random(seed) {
    engine::FrameTime& time = *_app.Context().time;
    if (framesPerSecond > 0) time.targetFrameRate = framesPerSecond;
    // Frames per action, rounded to nearest: 60 fps gives 7.5 and so 8 frames. The minimum of 1
    // matters below 4 fps, where the rounding gives 0. The rate has to be set above before it is
    // read here.
    _framesBetweenActions = std::max(1, static_cast<int>(time.EffectiveFrameRate() / kActionsPerSecond + 0.5));
}

double AutoPlayer::Now() const { return _app.Context().time->time; }

void AutoPlayer::Idle(double seconds) {
    // Rounds to the nearest whole frame, so a quotient just below a whole number does not lose
    // one. Less than half a frame runs none.
    const long frames = static_cast<long>(seconds / _app.FixedDelta() + 0.5);
    for (long i = 0; i < frames; ++i) _app.Frame(_app.FixedDelta());
}

void AutoPlayer::Step() {
    // The wait restarts only after an action. When Act finds nothing to do, the counter stays at
    // or below 0 and the next frame tries again.
    if (--_framesToAction <= 0 && Act()) _framesToAction = _framesBetweenActions;
    _app.Frame(_app.FixedDelta());
}

bool AutoPlayer::TapRandomButtonUnder(engine::Node* root) {
    auto buttons = ReachableButtons(root, _app.Input(), _app.Scene());
    // Must come before the draw: with no buttons, size() - 1 would wrap round to a huge index.
    if (buttons.empty()) return false;
    _app.Input().TapNode(buttons[std::uniform_int_distribution<size_t>(0, buttons.size() - 1)(_random)]);
    return true;
}

bool AutoPlayer::Act() {
    UIManager* ui = UIManager::Instance;
    if (!ui) return false;
    // Leaves before the pop-up record below is touched. Game time stands still under an ad, so
    // watching one does not count towards the pop-up limit.
    if (engine::Ctx().ads && engine::Ctx().ads->IsShowing()) {
        // A full-screen ad: watch it, and close it once its close button can be tapped.
        engine::Node* canvas = _app.Scene().Canvas();
        for (int i = canvas->ChildCount() - 1; i >= 0; --i)
            if (canvas->Child(i)->Name() == "AdOverlay") return TapRandomButtonUnder(canvas->Child(i));
        return false;
    }
    std::uniform_real_distribution<double> chance(0, 1);
    // What the player faces: the top pop-up, else a screen shown over the hub (terms,
    // shop, settings, ...), else the game or the hub itself.
    const auto& popups = ui->VisiblePopups();
    int top = popups.empty() ? -1 : static_cast<int>(popups.back());
    // Runs only while no pop-up is up, and stops at the lowest panel id that fits. From here on,
    // top holds a panel id in either case.
    for (int i = 0; top < 0 && i < kUIPanelIDCount; ++i) {
        const auto id = static_cast<UIPanelID>(i);
        if (id != UIPanelID::Main && id != UIPanelID::Game && id != UIPanelID::Loading && ui->IsPanelShowing(id)) top = i;
    }
    // The time restarts only when the top panel changes. A change to -1 is stored too, so a panel
    // that closes and comes back later is timed afresh.
    if (top != _topPopup) {
        _topPopup = top;
        _topPopupSince = Now();
    }
    if (top >= 0) {
        if (chance(_random) < 0.05) {
            _app.Input().Back();
            return true;
        }
        UIBasePanel* panel = ui->GetPanel(static_cast<UIPanelID>(top));
        // The whole canvas is the second try, for when no button of the panel can be reached, for
        // instance because something else lies over it.
        return panel && (TapRandomButtonUnder(panel->GetNode()) || TapRandomButtonUnder(_app.Scene().Canvas()));
    }
    if (ui->IsPanelShowing(UIPanelID::Game)) {
        auto* game = dynamic_cast<BingoGamePanel*>(ui->GetPanel(UIPanelID::Game));
        if (!game) return false;
        if (chance(_random) < 0.02) return TapRandomButtonUnder(game->GetNode());
        // Takes the first active cell that accepts the tap, so one action daubs at most one cell.
        for (engine::Node* cell : game->DaubTargets()) {
            if (cell->ActiveInHierarchy() && _app.Input().TapNode(cell)) return true;
        }
        return false;
    }
    UIBasePanel* hub = ui->IsPanelShowing(UIPanelID::Main) ? ui->GetPanel(UIPanelID::Main) : nullptr;
    if (!hub || ui->IsPanelShowing(UIPanelID::Loading)) return false;
    // Mostly a game with one, two or four cards; now and then a look at another feature.
    const double roll = chance(_random);
    if (roll < 0.15) return TapRandomButtonUnder(hub->GetNode());
    // PlayButton is listed twice to get half of these picks. With the 0.15 branch taken out first,
    // play has a chance of 0.425 and each of the other two 0.2125.
    const char* names[] = {"PlugButton", "MinusButton", "PlayButton", "PlayButton"};
    const char* name = names[std::uniform_int_distribution<int>(0, 3)(_random)];
    std::vector<engine::Node*> stack{hub->GetNode()};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (n->Name() == name && n->ActiveInHierarchy()) {
            _app.Input().TapNode(n);
            return true;
        }
        for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
    }
    return false;
}

bool AutoPlayer::PlayOneGame(double limitSeconds, std::string& why) {
    const double start = Now();
    GameWatch watch;
    while (Now() - start < limitSeconds) {
        Step();
        UIManager* ui = UIManager::Instance;
        if (!ui) continue;
        const auto* game =
            ui->IsPanelShowing(UIPanelID::Game) ? dynamic_cast<BingoGamePanel*>(ui->GetPanel(UIPanelID::Game)) : nullptr;
        watch.See(game != nullptr, game ? game->GameState() : BingoGameState::Unknow);
        // Checked before Played, so a pop-up over its limit fails the call even on the frame that
        // completes the game.
        if (_topPopup >= 0 && Now() - _topPopupSince > kPopupLimitSeconds) {
            why = std::string("stuck: ") + std::string(ToString(static_cast<UIPanelID>(_topPopup))) + " stayed " +
                  std::to_string(static_cast<int>(kPopupLimitSeconds)) + " s";
            return false;
        }
        if (watch.Played()) return true;
    }
    const bool started = watch.Started();
    UIManager* ui = UIManager::Instance;
    const GameManager* gm = GameManager::Instance;
    // Too few tickets explain the failure only if no round was seen running; a started round that
    // did not end is reported as stuck.
    if (!started && gm && gm->GameData.BingoTickets < 1) {
        why = "no tickets";
        return false;
    }
    why = started ? "stuck: the game did not end within " + std::to_string(static_cast<int>(limitSeconds)) + " s"
                  : "stuck: no game started within " + std::to_string(static_cast<int>(limitSeconds)) + " s";
    if (ui) {
        std::string showing;
        for (int i = 0; i < kUIPanelIDCount; ++i)
            if (ui->IsPanelShowing(static_cast<UIPanelID>(i))) showing += " " + std::string(ToString(static_cast<UIPanelID>(i)));
        why += "; showing:" + (showing.empty() ? std::string(" nothing") : showing);
    }
    return false;
}

}  // namespace bingo
