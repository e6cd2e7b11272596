// The `bingo generate` command: deals games of 1, 2 or 4 cards and prints each one as a
// JSON line, so card layouts can be inspected or replayed from a seed.
#pragma once
#include <iosfwd>
#include <string>
#include <vector>

namespace bingo {

// `args` are the words after "generate". Prints to standard output and errors to standard
// error; returns 0 on success, 2 for a wrong argument, 1 when no layout could be dealt.
int RunGenerateCommand(const std::vector<std::string>& args);
int RunGenerateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace bingo
