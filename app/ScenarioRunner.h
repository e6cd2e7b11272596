// Plays a scenario file headless on virtual time: taps, waits, clock moves, restarts,
// expectations and screenshots, one step a line. Stops at the first step that fails.
#pragma once
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScenarioParser.h"

namespace engine {
class Node;
class VirtualClock;
}

namespace bingo {

class GameApp;

class ScenarioRunner {
public:
    ScenarioRunner(Options options, std::ostream& out);
    ~ScenarioRunner();

    // Runs every step; returns 0 when all held, 1 at the first that did not.
    int Run(const std::vector<ScenarioStep>& steps);

    // Every node matching a path ("Main/PlayButton"), depth first from the canvas.
    static std::vector<engine::Node*> FindAll(engine::Node* root, const std::string& path);

private:
    bool Execute(const ScenarioStep& step, std::string& failure);
    void EnsureStarted();
    void RunFor(double seconds);
    void RunFrame();
    // Taps every drawn, open cell on every card, as a player daubing would.
    bool DaubAll(std::string& failure);

    Options _options;
    std::ostream& _out;
    std::unique_ptr<engine::VirtualClock> _clock;
    std::unique_ptr<GameApp> _app;
};

// `bingo run SCRIPT ...`
int RunScenarioCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bingo
