// `bingo` without a sub-command: the game in a portrait window.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameApp.h"

namespace bingo {
int RunWindowCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Starts SDL for the window (video, timer and events); where a window can be expected,
// the store and the texts are made ready meanwhile on a thread of their own (`prepared`,
// for the GameApp). SDL_Init's result: 0 once video has started.
int StartVideo(const Options& options, std::shared_ptr<GameApp::Prepared>& prepared);

// What the window tells the player when their saved game cannot be opened, in the
// language they asked for (empty: the device's), with the store's own reason inside.
std::string StoreErrorMessage(const std::string& assetsDir, const std::string& locale, const std::string& reason);
}
