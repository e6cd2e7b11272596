/*
 * Plays parsed steps against a game that runs headless on a virtual clock, and holds the run
 * command around it. RunScenarioCommand checks the options, script, assets and data folder before
 * it builds a ScenarioRunner; Run then passes the steps in order to Execute and stops at the first
 * that fails. The runner owns both the clock and the app, and a restart replaces only the app, so
 * virtual time carries on. The app is started by the first step that needs it, so clock and zone
 * steps placed before that shape the time the game starts with.
 */
#include "app/ScenarioRunner.h"

#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <optional>
#include <memory>
#include <sstream>

#include "app/GameApp.h"
#include "app/ResourcePaths.h"
#include "core/GameManager.h"
#include "core/ui/UIManager.h"
#include "game/bingo/BingoGamePanel.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/DataFolderLock.h"
#include "engine/DateTime.h"
#include "engine/Input.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "engine/SimulatedAdNetwork.h"

namespace bingo {
namespace {

bool IsTextNode(engine::Node* n, const std::string& expected) {
    auto* t = n->GetComponent<engine::Text>();
    return t && t->text == expected;
}

}  // namespace

// Each name in the path may lie at any depth below the one before: "Shop/Close" finds every Close
// under every Shop. Empty names are dropped, so "/Shop//Close" means the same. The root itself is
// never matched, and whether a node is active is not looked at here; callers sort that out.
std::vector<engine::Node*> ScenarioRunner::FindAll(engine::Node* root, const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream ss(path);
    for (std::string p; std::getline(ss, p, '/');)
        if (!p.empty()) parts.push_back(p);
    std::vector<engine::Node*> current{root};
    for (const std::string& name : parts) {
        std::vector<engine::Node*> next;
        for (engine::Node* base : current) {
            // Depth-first walk of the descendants of `base`.
            std::vector<engine::Node*> stack;
            // Pushed last to first, so children are popped in their own order and an earlier match
            // comes first in the result; tap, type and scroll go by that order.
            for (int i = base->ChildCount() - 1; i >= 0; --i) stack.push_back(base->Child(i));
            while (!stack.empty()) {
                engine::Node* n = stack.back();
                stack.pop_back();
                // When one base lies inside another, its descendants are walked twice; the find
                // keeps each node once.
                if (n->Name() == name && std::find(next.begin(), next.end(), n) == next.end()) next.push_back(n);
                for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
            }
        }
        current = std::move(next);
        if (current.empty()) break;
    }
    // With no names the loop leaves the root in current, so an empty path needs its own answer:
    // nothing.
    if (parts.empty()) return {};
    return current;
}

ScenarioRunner::ScenarioRunner(Options options, std::ostream& out)
    : _options(std::move(options)), _out(out), _clock(std::make_unique<engine::VirtualClock>()) {}

ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::EnsureStarted() {
    if (_app) return;
    GameApp::Setup setup;
    setup.options = _options;
    setup.headless = true;
    setup.virtualClock = _clock.get();
    _app = std::make_unique<GameApp>(setup);
    _app->Start();
}

void ScenarioRunner::RunFrame() { _app->Frame(_app->FixedDelta()); }

// The frame count is rounded to the nearest: with a delta of 0.25, 0.6 s gives 2.4 + 0.5, cut to 2
// frames.
void ScenarioRunner::RunFor(double seconds) {
    double dt = _app->FixedDelta();
    // Whole frames; a wait always runs at least one frame.
    long frames = std::max<long>(1, static_cast<long>(seconds / dt + 0.5));
    for (long i = 0; i < frames; ++i) RunFrame();
}

// Returns true when the step held, otherwise fills failure; exceptions are left to Run. The
// arguments are indexed without a size check because ParseScenario has already fixed their number
// for each verb. The order of the branches matters: those above the shared EnsureStarted call must
// not count on a running app, and those below it use _app freely.
bool ScenarioRunner::Execute(const ScenarioStep& step, std::string& failure) {
    const std::string& v = step.verb;
    if (v == "clock") {
        const std::string& a = step.args[0];
        if (a[0] == '+') {
            _clock->Advance(engine::TimeSpan::FromSeconds(ParseDuration(a.substr(1), kMaxClockJumpSeconds)));
        } else {
            auto when = engine::DateTime::ParseJson(a, *_clock);
            if (!when) {
                failure = "not an ISO date: " + a;
                return false;
            }
            _clock->Set(*when);
        }
        return true;
    }
    if (v == "zone") {
        _clock->SetOffsetMinutes(ParseZone(step.args[0]));
        return true;
    }
    if (v == "restart") {
        // EnsureStarted returns at once while _app is set, so the old app must go first. The new
        // one gets the same options.
        _app.reset();
        EnsureStarted();
        RunFrame();
        return true;
    }
    EnsureStarted();
    engine::Node* root = _app->Scene().Canvas();
    if (v == "wait") {
        RunFor(ParseDuration(step.args[0], kMaxWaitSeconds));
        return true;
    }
    if (v == "tap" || v == "tap?") {
        // Only a touch that reaches the named node is sent: whatever covers it is never
        // pressed instead.
        auto nodes = FindAll(root, step.args[0]);
        for (engine::Node* n : nodes) {
            if (_app->Input().TapNodeIfReached(n)) {
                RunFrame();
                return true;
            }
        }
        // An optional tap holds whether nothing matched or nothing could be reached, and no frame
        // is run for it.
        if (v == "tap?") return true;
        if (nodes.empty()) failure = "no node matches";
        else if (_app->Input().IsHeld()) failure = "input is held for a moment after an ad closed";
        else failure = std::to_string(nodes.size()) + " node(s) match but none would receive the tap";
        return false;
    }
    if (v == "scroll") {
        for (engine::Node* n : FindAll(root, step.args[0])) {
            if (!n->ActiveInHierarchy()) continue;
            engine::Vec2 corners[4];
            n->WorldCorners(corners);
            const engine::Vec2 screen = _app->Scene().viewport.WorldToScreen((corners[0] + corners[2]) * 0.5f);
            _app->Input().Wheel(std::strtof(step.args[1].c_str(), nullptr), screen);
            RunFrame();
            return true;
        }
        failure = "no active node matches";
        return false;
    }
    if (v == "back") {
        _app->Input().Back();
        RunFrame();
        return true;
    }
    if (v == "type") {
        auto nodes = FindAll(root, step.args[0]);
        for (engine::Node* n : nodes) {
            if (_app->Input().TapNodeIfReached(n)) {
                _app->Input().TextInput(step.args[1]);
                RunFrame();
                return true;
            }
        }
        failure = nodes.empty() ? "no node matches" : "no matching field would receive the tap";
        return false;
    }
    if (v == "expect") {
        auto nodes = FindAll(root, step.args[0]);
        const std::string& what = step.args[1];
        // A node that does not exist counts as inactive; every other condition fails,
        // not-interactable included.
        if (nodes.empty()) {
            if (what == "inactive") return true;
            failure = "no node matches";
            return false;
        }
        // One match is enough for active, interactable and text, while inactive and
        // not-interactable are negations and need every match to comply.
        auto any = [&](auto pred) { return std::any_of(nodes.begin(), nodes.end(), pred); };
        bool ok = false;
        if (what == "active") ok = any([](engine::Node* n) { return n->ActiveInHierarchy(); });
        else if (what == "inactive") ok = !any([](engine::Node* n) { return n->ActiveInHierarchy(); });
        else if (what == "interactable" || what == "not-interactable") {
            bool inter = any([](engine::Node* n) {
                auto* b = n->GetComponent<engine::Button>();
                return n->ActiveInHierarchy() && b && b->IsInteractable();
            });
            ok = (what == "interactable") == inter;
        } else if (what == "text") {
            // Whether the node is active is not asked, so a hidden text can satisfy this.
            ok = any([&](engine::Node* n) { return IsTextNode(n, step.args[2]); });
        }
        if (!ok) {
            std::string found;
            for (engine::Node* n : nodes) {
                if (!found.empty()) found += "; ";
                found += n->Name() + (n->ActiveInHierarchy() ? " active" : " inactive");
                if (auto* t = n->GetComponent<engine::Text>()) found += " text \"" + t->text + "\"";
                if (auto* b = n->GetComponent<engine::Button>()) found += b->IsInteractable() ? " interactable" : " not-interactable";
            }
            failure = "found: " + found;
        }
        return ok;
    }
    if (v == "shot") {
        if (!_app->SaveScreenshot(step.args[0], 540, 960)) {
            failure = "could not write " + step.args[0];
            return false;
        }
        return true;
    }
    if (v == "shot?") {
        // Only while the node is on screen: for catching a pop-up that comes and goes.
        auto nodes = FindAll(root, step.args[0]);
        bool shown = std::any_of(nodes.begin(), nodes.end(), [](engine::Node* n) { return n->ActiveInHierarchy(); });
        if (shown && !_app->SaveScreenshot(step.args[1], 540, 960)) {
            failure = "could not write " + step.args[1];
            return false;
        }
        return true;
    }
    if (v == "dump") {
        auto& prefs = *engine::Ctx().prefs;
        const std::string& key = step.args[0];
        // The string lookup goes first, the integer one only when it finds nothing. A missing key
        // is printed, not a failure.
        if (auto text = prefs.FindString(key)) _out << key << " = " << *text << "\n";
        else if (auto number = prefs.FindInt(key)) _out << key << " = " << *number << "\n";
        else _out << key << " is absent\n";
        _out.flush();
        return true;
    }
    if (v == "give") {
        GameManager* game = GameManager::Instance;
        if (!game) {
            failure = "no game running";
            return false;
        }
        // ParseScenario has refused unknown kinds and bad amounts, which is what makes the two
        // dereferences valid.
        game->AddBalance(*RewardByName(step.args[0]), *ParseAmount(step.args[1]), true);
        RunFrame();
        return true;
    }
    if (v == "daub") {
        return DaubAll(failure);
    }
    failure = "unknown step";
    return false;
}

int ScenarioRunner::Run(const std::vector<ScenarioStep>& steps) {
    for (const ScenarioStep& s : steps) {
        std::string failure;
        bool ok = false;
        // A throw leaves ok false, so an exception counts as a failed step and is reported with
        // its line.
        try {
            ok = Execute(s, failure);
        } catch (const std::exception& e) {
            failure = std::string("error: ") + e.what();
        }
        if (!ok) {
            _out << "FAILED line " << s.line << ": " << s.text << "\n  " << failure << "\n";
            _out.flush();
            return 1;
        }
    }
    _out << "OK: " << steps.size() << " steps held\n";
    return 0;
}

// Exit codes: 2 for anything wrong with the arguments, script or assets, 0 for help, 0 or 1 from
// the played steps, and HoldDataFolder's own code when the folder cannot be held.
int RunScenarioCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    try {
        o = ParseOptions(args, true);
    } catch (const UsageError& e) {
        err << "bingo run: " << e.what() << "\n";
        return 2;
    }
    try {
        engine::ParseAdPolicy(o.ads);
    } catch (const std::invalid_argument& e) {
        err << "bingo run: " << e.what() << "\n";
        return 2;
    }
    // Help is answered before the script is counted, so it needs no SCRIPT, but a bad option or ad
    // policy still ends with 2.
    if (o.help) {
        out << "usage: bingo run SCRIPT [--data-dir DIR] [--locale en|ru] [--seed N] [--ads POLICY]\n"
               "Plays a scenario headless on virtual time; exits 0 when every step held, 1 otherwise.\n"
               "The seed, unless given, is the script's own \"# seed: N\" line; without either a run is random.\n"
               "POLICY: fill (default), nofill, late:SECONDS, fail-display, early-close.\n"
               "Steps: wait SECONDS | tap PATH | tap? PATH | type PATH TEXT | clock +DURATION | clock ISO-DATE |\n"
               "       zone +HH:MM | restart | expect PATH active|inactive|interactable|not-interactable |\n"
               "       expect PATH text TEXT | shot FILE.png | shot? PATH FILE.png | dump KEY | daub | back |\n"
               "       scroll PATH STEPS | give KIND N\n";
        return 0;
    }
    if (o.positional.size() != 1) {
        err << "bingo run: expected one SCRIPT, got " << o.positional.size() << "\n";
        return 2;
    }
    // A folder opens as a stream on this system and reads as nothing: check what it is.
    const std::string& script = o.positional[0];
    std::error_code ec;
    std::ifstream f(script, std::ios::binary);
    std::stringstream buf;
    if (f && std::filesystem::is_regular_file(script, ec)) buf << f.rdbuf();
    if (!f || f.bad() || !std::filesystem::is_regular_file(script, ec)) {
        err << "bingo run: cannot read the script " << Quoted(script) << "\n";
        return 2;
    }
    std::vector<ScenarioStep> steps;
    try {
        steps = ParseScenario(buf.str());
        // A seed from the command line wins, and the script's line is then not read at all.
        if (!o.seed) o.seed = ScenarioSeed(buf.str());
    } catch (const UsageError& e) {
        err << "bingo run: " << e.what() << "\n";
        return 2;
    }
    if (auto problem = CheckAssets(LocateResources().assets)) {
        err << "bingo run: " << *problem << "\n";
        return 2;
    }
    // The data folder is checked and held for the whole run, restarts included, even when
    // no step starts the game.
    int code = 0;
    // HoldDataFolder writes into o, so the runner must be made from it afterwards. Being declared
    // first, lock is destroyed after the runner and its app.
    const auto lock = HoldDataFolder(o, "bingo run", err, code);
    if (!lock) return code;
    ScenarioRunner runner(o, out);
    return runner.Run(steps);
}

}  // namespace bingo

namespace bingo {

// Taps the game's open targets until none can be reached. Having nothing to tap still holds; only
// a missing or hidden game panel fails.
bool ScenarioRunner::DaubAll(std::string& failure) {
    auto* ui = UIManager::Instance;
    auto* game = ui ? dynamic_cast<BingoGamePanel*>(ui->GetPanel(UIPanelID::Game)) : nullptr;
    if (!game || !ui->IsPanelShowing(UIPanelID::Game)) {
        failure = "no bingo game is showing";
        return false;
    }
    // One tap a frame, as fast as a quick finger; a cell under a pop-up is not reached.
    // The targets are asked for again after every frame, since a tap can end the game.
    for (int taps = 0; taps < 4 * 25; ++taps) {
        if (!ui->IsPanelShowing(UIPanelID::Game)) break;
        bool tapped = false;
        for (engine::Node* cell : game->DaubTargets()) {
            if (_app->Input().TapNodeIfReached(cell)) {
                tapped = true;
                break;
            }
        }
        // No target took a touch, so this is the normal end; the limit of 4 * 25 = 100 taps stops
        // a game that keeps offering targets.
        if (!tapped) break;
        RunFrame();
    }
    return true;
}

}  // namespace bingo
