// `bingo store get|set`: reads and writes the saved state, for support and tooling.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bingo {
int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
}
