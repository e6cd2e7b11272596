// `bingo soak`: plays many whole games headless as a player would and checks the saved
// record after each one; `bingo crashtest`: kills a playing game at random moments and
// checks that the store holds every save it had reported. Both print their figures.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bingo {

int RunSoakCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunCrashTestCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bingo
