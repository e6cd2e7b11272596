// `bingo` without a sub-command: the game in a portrait window.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bingo {
int RunWindowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// What the window tells the player when their saved game cannot be opened, in the
// language they asked for (empty: the device's), with the store's own reason inside.
std::string StoreErrorMessage(const std::string& assetsDir, const std::string& locale, const std::string& reason);
}
