// Test fixture: the whole app as `bingo run` makes it, headless, on a fresh data folder
// and a virtual device clock, with the build tree's art, data and sounds.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "engine/Clock.h"
#include "engine/Log.h"

class HeadlessAppFixture : public ::testing::Test {
protected:
    explicit HeadlessAppFixture(const std::string& name, int seed = 7) {
        engine::Log::SetPrinting(false);
        dataDir = std::filesystem::temp_directory_path() /
                  ("bingo-" + name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        // The game's art, data and sounds of the build tree, as the executable finds them.
        const auto build = std::filesystem::path(BINGO_BINARY).parent_path();
        setenv("BINGO_ASSETS_DIR", (build / "assets").c_str(), 0);
        setenv("BINGO_SOUNDS_DIR", (build / "sounds").c_str(), 0);
        bingo::GameApp::Setup setup;
        setup.options.cliDataDir = dataDir.string();
        setup.options.seed = seed;
        setup.headless = true;
        setup.virtualClock = &clock;
        app = std::make_unique<bingo::GameApp>(setup);
        app->Start();
    }
    ~HeadlessAppFixture() override {
        app.reset();
        std::filesystem::remove_all(dataDir);
        engine::Log::SetPrinting(true);
    }
    // Whole frames at the target frame rate.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame(app->FixedDelta());
    }
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }

    std::filesystem::path dataDir;
    engine::VirtualClock clock;
    std::unique_ptr<bingo::GameApp> app;
};
