/*
 * Checks the key-value store kept in one SQLite file: plain reads and writes, what survives a
 * crash, and what happens with damaged files and failing disks. Each fixture test has its own
 * temporary folder. Crashes are real: a forked child writes and is killed, then the parent opens
 * the same file and looks at what was left. Disk faults come from FaultyVfs, which a store is told
 * to use by name and whose switches are shared by the whole process. The choice of the data folder
 * and its one-process lock are tested here too.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <iterator>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "FaultyVfs.h"
#include "engine/DataFolderLock.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/StoreFileSystem.h"

using engine::PrefsStore;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class PrefsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs-test-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer it is given and creates the folder, so it
        // needs a writable string, and _dir can be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
    }
    // Stores that are locals of a test body have closed by now, so none of them still writes into
    // the folder being removed.
    void TearDown() override { fs::remove_all(_dir); }
    std::string DbPath() const { return (_dir / "prefs.sqlite3").string(); }

    // Runs `body` in a child process, which must end by calling DieNow() while its store
    // is still open, so that no destructor gets to commit anything.
    template <class F>
    void InKilledChild(F body) {
        const pid_t pid = fork();
        // A failed ASSERT in this helper returns from the helper alone; the test that called it
        // goes on.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            _exit(99);  // body returned: the parent sees no SIGKILL and fails
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Only death by SIGKILL counts. An exit code, or a crash by another signal, means that the
        // child did not stop where the test wanted.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    fs::path _dir;
};

// SIGKILL cannot be caught, so no destructor or exit handler runs and an open store gets no chance
// to commit. The _exit keeps the promise not to return and has its own code, apart from the 99
// used when a body returns.
[[noreturn]] void DieNow() {
    raise(SIGKILL);
    _exit(98);
}

// Changes one environment variable for the length of a scope, where a null value removes it, and
// puts the earlier state back at the end, including the state of not being set.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied before the change, since setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    // The pointer is kept and not the text, so the name must outlive the object; callers here pass
    // literals.
    const char* _name;
    // Empty means that the variable was not set, which differs from set to an empty text: one is
    // undone with unsetenv, the other with setenv.
    std::optional<std::string> _old;
};

}  // namespace

TEST_F(PrefsStoreTest, TextsAndIntegersAreSeparateKindsUnderOneKey) {
    PrefsStore store(DbPath());
    EXPECT_EQ(store.GetString("game_data", ""), "");
    EXPECT_EQ(store.GetInt("mission_item_0_1", -7), -7);
    EXPECT_FALSE(store.HasKey("game_data"));

    store.SetString("k", "5");
    // The text "5" is not converted: with no integer stored under the key, the default comes back.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    store.SetInt("k", 7);
    // Storing 7 as an integer left the text under the same key alone.
    EXPECT_EQ(store.GetString("k", "def"), "5");
    EXPECT_EQ(store.GetInt("k", -1), 7);
    // The smallest int, written as a sum because 2147483648 does not fit in an int literal.
    store.SetInt("k", -2147483647 - 1);
    EXPECT_EQ(store.GetInt("k", 0), -2147483647 - 1);

    // An empty stored text is a stored value, not an absent key.
    store.SetString("empty", "");
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_EQ(store.GetString("empty", "def"), "");

    // Values and keys are data: quotes, SQL, NUL bytes and UTF-8 go in and out unchanged.
    const std::string nasty = "x'); DROP TABLE prefs; --";
    // The length is given because the NUL would otherwise end the text after one character. The
    // seven bytes are a, NUL, b, the two bytes of one UTF-8 letter, a quote and a backslash.
    const std::string binary("a\0b\xD0\x9F\"\\", 7);
    store.SetString(nasty, binary);
    store.SetString("", "empty key");
    // The reads after this see committed values, where the reads above came before any flush.
    store.Flush();
    EXPECT_EQ(store.GetString(nasty, ""), binary);
    EXPECT_EQ(store.GetString("", ""), "empty key");
    EXPECT_EQ(store.GetString("k", ""), "5");
}

TEST_F(PrefsStoreTest, ValuesSurviveReopeningAndTheLastWriteWins) {
    {
        PrefsStore store(DbPath());
        store.SetString("game_data", "{\"Level\":1}");
        // Two writes to one key before a single flush: the later one must be what gets stored.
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
        // The parent's store closes with this scope before the fork, because an open SQLite
        // connection must not be carried into a child process.
        PrefsStore store(DbPath());
        store.SetString("game_data", "old");
        store.Flush();
    }
    InKilledChild([&] {
        PrefsStore store(DbPath());
        store.SetString("game_data", "flushed");
        store.SetInt("mission_item_0_0", 1);
        store.Flush();
        // A megabyte of text and a changed integer wait in the same unfinished batch. Both must
        // vanish, so the parent has to find "flushed" together with 1 and no mixture.
        store.SetString("game_data", std::string(1 << 20, 'x'));  // never flushed
        store.SetInt("mission_item_0_0", 0);
        DieNow();
    });
    PrefsStore store(DbPath());
    const std::string stored = store.GetString("game_data", "");
    // Compared inside EXPECT_TRUE with a short extract, so a failure does not print a megabyte of
    // text.
    EXPECT_TRUE(stored == "flushed") << stored.size() << " bytes: " << stored.substr(0, 20);
    EXPECT_EQ(store.GetInt("mission_item_0_0", -1), 1);
}

TEST_F(PrefsStoreTest, AKillAtAnyMomentLeavesACompleteFlushedValue) {
    // The child saves large documents over and over and reports each flush through a pipe;
    // the parent kills it at some arbitrary moment after the fifth report.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The number stands at both ends and also picks the filler letter, so a mix of two saves
    // cannot pass for one. For 27 the value is "27:", then 256 KiB of b, then ":27".
    const auto valueOf = [](int i) { return std::to_string(i) + ":" + std::string(256 * 1024, static_cast<char>('a' + i % 26)) + ":" + std::to_string(i); };
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        PrefsStore store(DbPath());
        for (int i = 1;; ++i) {
            store.SetString("game_data", valueOf(i));
            store.Flush();
            // Reported after the flush, so a number that reaches the parent stands for a save
            // already committed.
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
        }
    }
    // The parent gives up its own writing end. Otherwise a child that died early would leave
    // read() waiting for ever instead of reporting the end of the pipe.
    close(fds[1]);
    int acknowledged = 0;
    // Each read overwrites the number with the newest report. The loop ends at the fifth, or
    // earlier if the pipe closes.
    while (acknowledged < 5 && read(fds[0], &acknowledged, sizeof acknowledged) == static_cast<ssize_t>(sizeof acknowledged)) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    // Waiting makes sure that the child is gone, and its file locks with it, before the parent
    // opens the store.
    waitpid(pid, &status, 0);
    close(fds[0]);

    PrefsStore store(DbPath());
    const std::string stored = store.GetString("game_data", "");
    const int index = std::atoi(stored.c_str());
    // The child may have finished more saves between the last report read and the kill, so a
    // higher number is fine and a lower one is a lost save. An absent value reads as 0 and fails
    // here.
    EXPECT_GE(index, acknowledged);
    // The leading number says which save this claims to be; the whole value is then rebuilt from
    // it and compared.
    EXPECT_TRUE(stored == valueOf(index)) << "torn value of " << stored.size() << " bytes";
}

TEST_F(PrefsStoreTest, TheLogIsLaidOutAheadAndEveryCommitInItSurvivesAKill) {
    // Enough commits to grow the log through several chunks of zeros, each one flushed;
    // the last write is never flushed.
    constexpr int kCommits = 100;
    // For 27 this is "27" followed by 3000 times b, so neighbouring documents differ in all of
    // their filler.
    const auto valueOf = [](int i) { return std::to_string(i) + std::string(3000, static_cast<char>('a' + i % 26)); };
    InKilledChild([&] {
        PrefsStore store(DbPath());
        for (int i = 0; i < kCommits; ++i) {
            store.SetString("doc_" + std::to_string(i), valueOf(i));
            store.SetInt("count", i + 1);
            store.Flush();
        }
        store.SetInt("count", -1);
        DieNow();
    });
    // Measured before the store is opened again, because SQLite may fold the log into the main
    // file and delete it when the last connection closes.
    const auto logSize = fs::file_size(DbPath() + "-wal");
    EXPECT_GT(logSize, static_cast<std::uintmax_t>(engine::kStoreLogChunkBytes));
    // A size that is a whole number of chunks shows that the log grows ahead by chunks and not by
    // the size of each commit.
    EXPECT_EQ(logSize % engine::kStoreLogChunkBytes, 0u) << logSize;

    PrefsStore store(DbPath());
    // The count is 100 and not -1, so the last, unflushed write is gone while the hundred flushed
    // ones remain.
    EXPECT_EQ(store.GetInt("count", 0), kCommits);
    for (int i = 0; i < kCommits; ++i) EXPECT_EQ(store.GetString("doc_" + std::to_string(i), ""), valueOf(i)) << i;
}

TEST_F(PrefsStoreTest, AFileThatCannotBeAStoreIsRefused) {
    // The store does not create missing parent folders; that is left to whoever chooses the data
    // folder.
    EXPECT_THROW(PrefsStore((_dir / "missing" / "prefs.sqlite3").string()), std::runtime_error);
    {
        std::ofstream junk(DbPath(), std::ios::binary);
        junk << std::string(4096, '\x5a');
    }
    EXPECT_THROW(PrefsStore store(DbPath()), std::runtime_error);
}

TEST_F(PrefsStoreTest, DataFolderFollowsTheCommandLineThenXdgThenHome) {
    const std::string cli = (_dir / "cli" / "nested").string();
    // A folder from the command line is taken as it stands, without the game's name added, and its
    // missing parents are created.
    EXPECT_EQ(engine::ResolveDataDir(cli, "somegame"), cli);
    EXPECT_TRUE(fs::is_directory(cli));

    const std::string xdg = (_dir / "xdg").string();
    const std::string home = (_dir / "home").string();
    // HOME is set for the whole test, so the next check also shows that XDG_DATA_HOME goes before
    // it.
    ScopedEnv homeEnv("HOME", home.c_str());
    {
        ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
        EXPECT_EQ(engine::ResolveDataDir("", "somegame"), xdg + "/somegame");
        EXPECT_TRUE(fs::is_directory(xdg + "/somegame"));
    }
    // Unset, empty and relative values are each passed over in favour of HOME. The cast gives the
    // list one element type, which a bare nullptr beside literals would not.
    for (const char* unusable : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv xdgEnv("XDG_DATA_HOME", unusable);
        EXPECT_EQ(engine::ResolveDataDir("", "somegame"), home + "/.local/share/somegame");
    }
    EXPECT_TRUE(fs::is_directory(home + "/.local/share/somegame"));

    // A file where the folder should be cannot become a data folder.
    std::ofstream(_dir / "plainfile") << "x";
    EXPECT_THROW(engine::ResolveDataDir((_dir / "plainfile").string(), "somegame"), std::runtime_error);
}

namespace {

// Returns the whole file, or an empty text when it cannot be opened.
std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Overwrites bytes in place from `at` and leaves the rest of the file and its length alone unless
// the write runs past the end. Opening for both reading and writing does not truncate, but it
// fails on a missing file; the second open then creates it.
void WriteBytes(const fs::path& path, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(path, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A closed store holding a record that spans several pages.
void MakeStore(const std::string& path) {
    PrefsStore store(path);
    store.SetString("game_data", std::string(20000, 'g'));
    store.SetInt("mission_item_0_0", 1);
    store.Flush();
}

}  // namespace

TEST_F(PrefsStoreTest, AbsentIsNoValueAndEveryStoredIntegerIsAValue) {
    PrefsStore store(DbPath());
    EXPECT_EQ(store.FindString("k"), std::nullopt);
    EXPECT_EQ(store.FindInt("k"), std::nullopt);
    store.SetInt("k", -2147483647 - 1);
    store.SetString("t", "");
    // The smallest int is an ordinary value here, so absence needs nullopt and cannot be signalled
    // by a special number.
    EXPECT_EQ(store.FindInt("k"), -2147483647 - 1);
    EXPECT_EQ(store.FindString("k"), std::nullopt);
    EXPECT_EQ(store.FindString("t"), std::string());
    EXPECT_TRUE(store.Flush());
    // Each pair is a key and whether its value is a text: k holds an integer, t a text.
    const std::vector<std::pair<std::string, bool>> entries{{"k", false}, {"t", true}};
    EXPECT_EQ(store.Entries(), entries);
}

TEST_F(PrefsStoreTest, ADamagedFileIsKeptAsideAndAFreshStoreOpens) {
    struct Damage {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything and get the path
        // as an argument.
        void (*apply)(const std::string& path);
    };
    const Damage damages[] = {
        {"truncated to 4 KiB", [](const std::string& p) { MakeStore(p); fs::resize_file(p, 4096); }},
        {"random bytes", [](const std::string& p) { WriteBytes(p, std::string(8192, '\x5a')); }},
        {"garbage in page 2", [](const std::string& p) { MakeStore(p); WriteBytes(p, std::string(4096, '\x7f'), 4096); }},
        {"another program's database", [](const std::string& p) {
             // A sound SQLite file with somebody else's table. It opens as a database, yet it must
             // be treated as damaged and not filled with this program's data.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE notes (id INTEGER, body TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Starts from an empty folder, since a file kept aside in the previous round would change
        // the name expected in this one.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        d.apply(DbPath());
        // Taken before the first attempt to open, so the comparison below also proves that the
        // refused open left the file unchanged.
        const std::string before = FileBytes(DbPath());

        // The plain constructor just reports the damage; moving the file aside is the work of
        // OpenPrefsStoreKeepingDamaged.
        try {
            PrefsStore store(DbPath());
            ADD_FAILURE() << "opened";
        } catch (const engine::StoreError& e) {
            EXPECT_EQ(e.kind(), engine::StoreError::Kind::Damaged) << e.what();
        }
        // Capturing starts after the refused open, so the single expected line is the one about
        // keeping the file aside.
        engine::LogCapture log;
        std::string kept;
        auto store = engine::OpenPrefsStoreKeepingDamaged(DbPath(), "20260302-100000", &kept);
        EXPECT_EQ(kept, DbPath() + ".damaged-20260302-100000");
        EXPECT_EQ(FileBytes(kept), before);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].text.find("prefs.sqlite3.damaged-20260302-100000"), std::string::npos);
        EXPECT_EQ(store->FindString("game_data"), std::nullopt);
        store->SetString("game_data", "{}");
        EXPECT_TRUE(store->Flush());
        // The fresh store must be closed before its file is overwritten, or two writers would be
        // at work on one file.
        store.reset();

        // A second damaged file found in the same second does not replace the first one kept.
        WriteBytes(DbPath(), std::string(8192, '\x33'));
        store = engine::OpenPrefsStoreKeepingDamaged(DbPath(), "20260302-100000", &kept);
        EXPECT_EQ(kept, DbPath() + ".damaged-20260302-100000-2");
        EXPECT_EQ(FileBytes(DbPath() + ".damaged-20260302-100000"), before);
    }
}

TEST_F(PrefsStoreTest, AnEmptyFileIsAnEmptyStore) {
    // Writing no bytes still creates the file, with a length of zero.
    WriteBytes(DbPath(), "");
    PrefsStore store(DbPath());
    EXPECT_EQ(store.FindString("game_data"), std::nullopt);
    store.SetString("game_data", "{}");
    EXPECT_TRUE(store.Flush());
}

TEST_F(PrefsStoreTest, ReadingADamagedFileGivesWhatSurvivesOrAnError) {
    MakeStore(DbPath());
    // Bytes 4096 to 8191 are overwritten while the start of the file stays whole, so the fault may
    // show when the file is opened or not until the value is read. Both steps therefore stand
    // inside the try.
    WriteBytes(DbPath(), std::string(4096, '\x7f'), 4096);
    const std::string before = FileBytes(DbPath());
    // Looking into the file never changes it; what cannot be read is an error, not an absence.
    try {
        PrefsStore store(DbPath(), PrefsStore::Mode::ReadOnly);
        const auto value = store.FindString("game_data");
        ADD_FAILURE() << "read " << (value ? value->size() : 0) << " bytes from a damaged page";
    } catch (const engine::StoreError& e) {
        EXPECT_EQ(e.kind(), engine::StoreError::Kind::Damaged) << e.what();
    }
    EXPECT_EQ(FileBytes(DbPath()), before);
}

TEST_F(PrefsStoreTest, StoreFailuresAreErrorsAndNeverAbsences) {
    FaultyVfs& vfs = FaultyVfs::Get();
    // The switches live in one shared object, so the test clears them at the start and again at
    // the end, for the sake of other users of it.
    vfs.Reset();
    {
        PrefsStore store(DbPath(), PrefsStore::Mode::ReadWrite, FaultyVfs::NAME);
        store.SetString("game_data", "saved");
        ASSERT_TRUE(store.Flush());

        // A full disk: the save is abandoned whole, reported and handed to the handler.
        std::vector<std::string> told;
        store.SetWriteFailureHandler([&](const std::string& why) { told.push_back(why); });
        vfs.diskFull = true;
        engine::LogCapture log;
        store.SetString("game_data", std::string(100000, 'n'));
        store.SetInt("mission_item_0_0", 1);
        // A failed save is an answer of false and not an exception. The two pending writes form
        // one save, so the handler and the log each get one message.
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(told.size(), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
        vfs.diskFull = false;
        // Reading falls back to the last committed state: the old text is there and the integer
        // written in the same batch never appears.
        EXPECT_EQ(store.FindString("game_data"), "saved");
        EXPECT_EQ(store.FindInt("mission_item_0_0"), std::nullopt);
        // Once there is room again the next save goes through.
        store.SetString("game_data", "later");
        EXPECT_TRUE(store.Flush());

        vfs.failReads = true;
        EXPECT_THROW(store.FindString("game_data"), engine::StoreError);
        // No integer is stored under this key, so a working read would give nullopt. The exception
        // shows that a failed read is not taken for an absent value.
        EXPECT_THROW(store.FindInt("game_data"), engine::StoreError);
        vfs.failReads = false;
        EXPECT_EQ(store.FindString("game_data"), "later");
    }
    // A store file without write permission opens for reading only, and says so.
    vfs.readOnly = true;
    // Asked to write, the store refuses at opening and does not quietly turn into a read-only one;
    // the caller has to ask for that mode, as the reader below does.
    try {
        PrefsStore store(DbPath(), PrefsStore::Mode::ReadWrite, FaultyVfs::NAME);
        ADD_FAILURE() << "a read-only store opened for writing";
    } catch (const engine::StoreError& e) {
        EXPECT_EQ(e.kind(), engine::StoreError::Kind::Unwritable) << e.what();
    }
    {
        PrefsStore reader(DbPath(), PrefsStore::Mode::ReadOnly, FaultyVfs::NAME);
        EXPECT_EQ(reader.FindString("game_data"), "later");
    }
    vfs.Reset();
}

TEST_F(PrefsStoreTest, OneProcessAtATimeHoldsADataFolder) {
    {
        engine::DataFolderLock first(_dir.string());
        try {
            // The second attempt comes from the same process and is refused too, so the lock
            // belongs to its holder object and not to the process as a whole.
            engine::DataFolderLock second(_dir.string());
            ADD_FAILURE() << "two holders";
        } catch (const engine::FolderInUse& e) {
            EXPECT_NE(std::string(e.what()).find("process " + std::to_string(getpid())), std::string::npos) << e.what();
        }
        // Reading the store beside the holder still works.
        PrefsStore reader(DbPath());
        EXPECT_EQ(reader.FindString("x"), std::nullopt);
    }
    // The first lock ended with its scope, which must leave the folder free to be taken again.
    engine::DataFolderLock again(_dir.string());
}
