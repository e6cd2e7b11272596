// A start in the window opens the player's store and reads the texts on a thread of its
// own while the window opens: the app then runs on that store and those texts, and a
// store that cannot be used stops the start just as when the app opens it itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace {

namespace fs = std::filesystem;

class PreparedStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetPrinting(false);
        dataDir = fs::temp_directory_path() / ("bingo-prepared-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
        const auto build = fs::path(BINGO_BINARY).parent_path();
        setenv("BINGO_ASSETS_DIR", (build / "assets").c_str(), 0);
        setenv("BINGO_SOUNDS_DIR", (build / "sounds").c_str(), 0);
        options.cliDataDir = dataDir.string();
        options.locale = "ru";
    }
    void TearDown() override {
        fs::remove_all(dataDir);
        engine::Log::SetPrinting(true);
    }
    // Prepared for Russian texts, the app itself told nothing of the language: what it
    // shows tells whose texts it took.
    std::unique_ptr<bingo::GameApp> Start() {
        bingo::GameApp::Setup setup;
        setup.prepared = bingo::GameApp::Prepare(options);
        setup.options = options;
        setup.options.locale.clear();
        return std::make_unique<bingo::GameApp>(setup);
    }

    fs::path dataDir;
    bingo::Options options;
};

TEST_F(PreparedStartTest, TheAppRunsOnThePreparedStoreAndTexts) {
    {
        engine::PrefsStore store((dataDir / "prefs.sqlite3").string());
        store.SetString(bingo::GameManager::GAME_DATA_KEY, R"({"Gold":2660})");
        ASSERT_TRUE(store.Flush());
    }
    auto app = Start();
    engine::Context& c = app->Context();
    ASSERT_NE(c.prefs, nullptr);
    ASSERT_NE(c.localization, nullptr);
    EXPECT_EQ(c.localization->Locale(), "ru");
    app->Start();
    ASSERT_NE(bingo::GameManager::Instance, nullptr);
    EXPECT_EQ(bingo::GameManager::Instance->GameData.Gold, 2660);
}

TEST_F(PreparedStartTest, AStoreThatCannotBeUsedStopsTheStart) {
    // A folder where the store's file should be cannot be opened, moved aside or replaced.
    fs::create_directories(dataDir / "prefs.sqlite3");
    EXPECT_THROW(Start(), engine::StoreError);
}

}  // namespace
