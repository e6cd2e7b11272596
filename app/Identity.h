// The game's names as the desktop shows them: the window title and the folder under
// the user's data directory that holds the saved state.
#pragma once

namespace bingo {

inline constexpr const char* kWindowTitle = "Bingo";
inline constexpr const char* kDataFolderName = "bingo";

}  // namespace bingo
