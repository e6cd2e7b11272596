// The `bingo` command: the game in a window, and the headless tools around it.
#include <iostream>
#include <string>
#include <vector>

#include "app/GenerateCommand.h"
#include "app/ScenarioRunner.h"
#include "app/SoakCommand.h"
#include "app/StoreCommand.h"
#include "app/WindowCommand.h"

// Takes the first argument as a command word and hands the words after it to the matching tool,
// whose return value becomes the exit status.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty()) {
        const std::string cmd = args[0];
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (cmd == "--version") {
            std::cout << "bingo " << BINGO_VERSION << "\n";
            return 0;
        }
        if (cmd == "run") return bingo::RunScenarioCommand(rest, std::cout, std::cerr);
        if (cmd == "store") return bingo::RunStoreCommand(rest, std::cout, std::cerr);
        if (cmd == "generate") return bingo::RunGenerateCommand(rest);
        if (cmd == "soak") return bingo::RunSoakCommand(rest, std::cout, std::cerr);
        if (cmd == "crashtest") return bingo::RunCrashTestCommand(rest, std::cout, std::cerr);
    }
    // With no arguments, or a first word that matched nothing, the whole list goes on with that
    // word still in it: `bingo a b` passes both `a` and `b`.
    return bingo::RunWindowCommand(args, std::cout, std::cerr);
}
