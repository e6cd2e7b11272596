// `bingo` without a sub-command: the game in a portrait window.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bingo {
int RunWindowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
}
