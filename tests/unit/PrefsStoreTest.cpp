#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/PrefsStore.h"

using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    void TearDown() override { fs::remove_all(_dir); }
    std::string DbPath() const { return (_dir / "prefs.sqlite3").string(); }

    // Runs `body` in a child process, which must end by calling DieNow() while its store
    // is still open, so that no destructor gets to commit anything.
    template <class F>
    void InKilledChild(F body) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            _exit(99);  // body returned: the parent sees no SIGKILL and fails
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    fs::path _dir;
};

[[noreturn]] void DieNow() {
    raise(SIGKILL);
    _exit(98);
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace

TEST_F(PrefsStoreTest, TextsAndIntegersAreSeparateKindsUnderOneKey) {
    PrefsStore store(DbPath());
    EXPECT_EQ(store.GetString("game_data", ""), "");
    EXPECT_EQ(store.GetInt("mission_item_0_1", -7), -7);
    EXPECT_FALSE(store.HasKey("game_data"));

    store.SetString("k", "5");
    EXPECT_EQ(store.GetInt("k", -1), -1);
    store.SetInt("k", 7);
    EXPECT_EQ(store.GetString("k", "def"), "5");
    EXPECT_EQ(store.GetInt("k", -1), 7);
    store.SetInt("k", -2147483647 - 1);
    EXPECT_EQ(store.GetInt("k", 0), -2147483647 - 1);

    // An empty stored text is a stored value, not an absent key.
    store.SetString("empty", "");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "def"), "");

    // Values and keys are data: quotes, SQL, NUL bytes and UTF-8 go in and out unchanged.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    const std::string binary("a\0b\xD0\x9F\"\\", 7);
    store.SetString(nasty, binary);
    store.SetString("", "empty key");
    store.Flush();
    EXPECT_EQ(store.GetString(nasty, ""), binary);
    EXPECT_EQ(store.GetString("", ""), "empty key");
    EXPECT_EQ(store.GetString("k", ""), "5");
}

TEST_F(PrefsStoreTest, ValuesSurviveReopeningAndTheLastWriteWins) {
    {
        PrefsStore store(DbPath());
        store.SetString("game_data", "{\"Level\":1}");
        store.SetString("game_data", "{\"Level\":2}");
        store.SetInt("mission_item_1_0", 1);
        store.Flush();
        store.SetString("daily_reward_data", "{}");  // committed when the store closes
    }
    PrefsStore store(DbPath());
    EXPECT_EQ(store.GetString("game_data", ""), "{\"Level\":2}");
    EXPECT_EQ(store.GetInt("mission_item_1_0", 0), 1);
    EXPECT_EQ(store.GetString("daily_reward_data", ""), "{}");
}

TEST_F(PrefsStoreTest, AFlushedWriteSurvivesAKillAndAnUnflushedOneVanishesWhole) {
    {
        PrefsStore store(DbPath());
        store.SetString("game_data", "old");
        store.Flush();
    }
    InKilledChild([&] {
        PrefsStore store(DbPath());
        store.SetString("game_data", "flushed");
        store.SetInt("mission_item_0_0", 1);
        store.Flush();
        store.SetString("game_data", std::string(1 << 20, 'x'));  // never flushed
        store.SetInt("mission_item_0_0", 0);
        DieNow();
    });
    PrefsStore store(DbPath());
    const std::string stored = store.GetString("game_data", "");
    EXPECT_TRUE(stored == "flushed") << stored.size() << " bytes: " << stored.substr(0, 20);
    EXPECT_EQ(store.GetInt("mission_item_0_0", -1), 1);
}

TEST_F(PrefsStoreTest, AKillAtAnyMomentLeavesACompleteFlushedValue) {
    // The child saves large documents over and over and reports each flush through a pipe;
    // the parent kills it at some arbitrary moment after the fifth report.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const auto valueOf = [](int i) { return std::to_string(i) + ":" + std::string(256 * 1024, static_cast<char>('a' + i % 26)) + ":" + std::to_string(i); };
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PrefsStore store(DbPath());
        for (int i = 1;; ++i) {
            store.SetString("game_data", valueOf(i));
            store.Flush();
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
        }
    }
    close(fds[1]);
    int acknowledged = 0;
    while (acknowledged < 5 && read(fds[0], &acknowledged, sizeof acknowledged) == static_cast<ssize_t>(sizeof acknowledged)) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);

    PrefsStore store(DbPath());
    const std::string stored = store.GetString("game_data", "");
    const int index = std::atoi(stored.c_str());
    EXPECT_GE(index, acknowledged);
    EXPECT_TRUE(stored == valueOf(index)) << "torn value of " << stored.size() << " bytes";
}

TEST_F(PrefsStoreTest, AFileThatCannotBeAStoreIsRefused) {
    EXPECT_THROW(PrefsStore((_dir / "missing" / "prefs.sqlite3").string()), std::runtime_error);
    {
        std::ofstream junk(DbPath(), std::ios::binary);
        junk << std::string(4096, '\x5a');
    }
    EXPECT_THROW(PrefsStore store(DbPath()), std::runtime_error);
}

TEST_F(PrefsStoreTest, DataFolderFollowsTheCommandLineThenXdgThenHome) {
    const std::string cli = (_dir / "cli" / "nested").string();
    EXPECT_EQ(engine::ResolveDataDir(cli, "somegame"), cli);
    EXPECT_TRUE(fs::is_directory(cli));

    const std::string xdg = (_dir / "xdg").string();
    const std::string home = (_dir / "home").string();
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(engine::ResolveDataDir("", "somegame"), xdg + "/somegame");
        EXPECT_TRUE(fs::is_directory(xdg + "/somegame"));
    }
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", unusable);
        EXPECT_EQ(engine::ResolveDataDir("", "somegame"), home + "/.local/share/somegame");
    }
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/somegame"));

    // A file where the folder should be cannot become a data folder.
    std::ofstream(_dir / "plainfile") << "x";
    EXPECT_THROW(engine::ResolveDataDir((_dir / "plainfile").string(), "somegame"), std::runtime_error);
}
