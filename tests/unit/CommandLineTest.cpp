// The support tool and the scenario command facing bad input: unusable folders and store
// files, a folder in use, malformed scenario steps. Each answers with one line and its
// exit code, never an abort.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/ScenarioRunner.h"
#include "app/StoreCommand.h"
#include "app/WindowCommand.h"
#include "engine/DataFolderLock.h"
#include "engine/PrefsStore.h"
#include "engine/Random.h"

namespace fs = std::filesystem;
using namespace bingo;

namespace {

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Counts line ends, not pieces of text: a message without a closing newline gives 0. Expecting 1
// therefore also demands that the line is finished.
int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// Runs the commands as function calls inside the test process, with their streams caught in
// strings. An abort would end the whole test run, and process-wide state such as the environment
// and the master seed carries over from one call to the next.
class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's art, data and sounds of the build tree, as the executable finds them.
        const auto build = fs::path(BINGO_BINARY).parent_path();
        // The last argument 0 keeps a value that is already set, so a folder given from outside
        // wins over the build tree.
        setenv("BINGO_ASSETS_DIR", (build / "assets").c_str(), 0);
        setenv("BINGO_SOUNDS_DIR", (build / "sounds").c_str(), 0);
        std::string pattern = (fs::temp_directory_path() / "bingo-cli-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer, and pattern holds the real path afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome Store(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = RunStoreCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
    Outcome Scenario(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int code = RunScenarioCommand(args, out, err);
        return {code, out.str(), err.str()};
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        fs::create_directories(fs::path(path).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the path is handed to a command.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir;
};

TEST_F(CommandLineTest, StoreAnswersAnUnusableFolderOrFileWithOneLineAndExitOne) {
    // Must be the file the store command opens inside "--data-dir"; under another name the
    // prepared damage would never be met.
    const std::string db = (dir / "d" / "prefs.sqlite3").string();
    struct Case {
        const char* name;
        // A plain function pointer, so the preparing lambdas cannot capture anything and get both
        // paths as arguments.
        void (*prepare)(const fs::path& dir, const std::string& db);
    };
    const Case cases[] = {
        {"data folder is a file", [](const fs::path& d, const std::string&) { std::ofstream(d / "d") << "x"; }},
        {"random bytes", [](const fs::path&, const std::string& p) { std::ofstream(p, std::ios::binary) << std::string(8192, 'Z'); }},
        {"truncated store", [](const fs::path&, const std::string& p) {
             {
                 // The inner block closes the store before the file is cut. A value of 30000 bytes
                 // cannot fit into the 4096 that remain, so the cut is sure to lose data.
                 engine::PrefsStore store(p);
                 store.SetString("game_data", std::string(30000, 'g'));
                 store.Flush();
             }
             fs::resize_file(p, 4096);
         }},
        {"wrong schema", [](const fs::path&, const std::string& p) {
             // Uses SQLite directly to build a valid database whose prefs table has none of the
             // columns a key and its value need.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (id INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "d");
        // The first case needs "d" to be a plain file, and a folder of that name would stop it
        // from being created.
        if (std::string(c.name) != "data folder is a file") fs::create_directories(dir / "d");
        // The damage is made once for three commands in a row. Each must still fail, so a "set"
        // may not quietly replace the bad file with a new store.
        c.prepare(dir, db);
        for (const auto& args : {std::vector<std::string>{"get", "game_data"}, std::vector<std::string>{"set", "k", "v"},
                                 std::vector<std::string>{"set", "k", "--int", "3"}}) {
            std::vector<std::string> full = args;
            full.insert(full.end(), {"--data-dir", (dir / "d").string()});
            const Outcome r = Store(full);
            EXPECT_EQ(r.code, 1) << args[0] << ": " << r.err;
            EXPECT_EQ(Lines(r.err), 1) << r.err;
            EXPECT_EQ(r.out, "");
        }
    }
}

TEST_F(CommandLineTest, StoreReadsAndWritesTextsThatLookLikeOptions) {
    const std::string d = (dir / "d").string();
    EXPECT_EQ(Store({"set", "k", "-5", "--data-dir", d}).code, 2);
    // After "--" the rest is taken as plain text, which is why the folder option has to stand
    // before it. Without the marker "-5" is read as an option and refused with code 2.
    EXPECT_EQ(Store({"set", "k", "--data-dir", d, "--", "-5"}).code, 0);
    EXPECT_EQ(Store({"get", "k", "--data-dir", d}).out, "-5\n");
    // The lowest 32-bit integer is accepted despite its minus sign, because it follows "--int".
    // Further down 2147483648, one above the highest, is refused.
    EXPECT_EQ(Store({"set", "n", "--int", "-2147483648", "--data-dir", d}).code, 0);
    EXPECT_EQ(Store({"get", "n", "--data-dir", d}).out, "-2147483648\n");
    const Outcome absent = Store({"get", "missing", "--data-dir", d});
    EXPECT_EQ(absent.code, 1);
    EXPECT_EQ(Lines(absent.err), 1);
    EXPECT_EQ(Store({"set", "n", "--int", "2147483648", "--data-dir", d}).code, 2);
    EXPECT_EQ(Store({"get", "k", "--data-dir", ""}).code, 2);
}

TEST_F(CommandLineTest, AKeptDamagedStoreCanBeLookedInto) {
    const std::string d = (dir / "d").string();
    ASSERT_EQ(Store({"set", "game_data", "{\"Gold\":5}", "--data-dir", d}).code, 0);
    const std::string kept = d + "/prefs.sqlite3.damaged-20260302-100000";
    // After the move the folder has no store under the usual name, so the answer can only come
    // from the file named with "--file".
    fs::rename(d + "/prefs.sqlite3", kept);
    const Outcome r = Store({"get", "game_data", "--file", kept});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "{\"Gold\":5}\n");
    EXPECT_EQ(Store({"get", "game_data", "--file", kept, "--data-dir", d}).code, 2);
}

TEST_F(CommandLineTest, AFolderInUseRefusesASecondRunAndWritesButNotReads) {
    const std::string d = (dir / "d").string();
    ASSERT_EQ(Store({"set", "k", "before", "--data-dir", d}).code, 0);
    const std::string script = Write("s.scn", "dump k\n");
    // Holds the folder until the test ends. The first "set" had to come before it, and the
    // refusals below show that the lock also works between two holders in one process.
    engine::DataFolderLock running(d);

    const Outcome run = Scenario({script, "--data-dir", d});
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(Lines(run.err), 1);
    EXPECT_NE(run.err.find("in use"), std::string::npos) << run.err;
    const Outcome set = Store({"set", "k", "after", "--data-dir", d});
    EXPECT_EQ(set.code, 2);
    EXPECT_EQ(Lines(set.err), 1);
    const Outcome get = Store({"get", "k", "--data-dir", d});
    EXPECT_EQ(get.code, 0) << get.err;
    // Proves two things: reading works while the folder is held, and the refused "set" left the
    // old value in place.
    EXPECT_EQ(get.out, "before\n");
}

TEST_F(CommandLineTest, ScenarioInputFaultsExitWithTheirCode) {
    const std::string d = (dir / "d").string();
    const std::string empty = Write("empty.scn", "");
    const std::string file = Write("plain", "x");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string script;  // written to a file appended to args when not empty
        int code;
    };
    // Control bytes and a megabyte of invalid UTF-8 as one step. The error has to quote it, yet
    // stay on one line, under 400 bytes and free of control characters.
    const std::string binary = "\x01\x02zzz" + std::string(1 << 20, '\xff') + "\x1b[2J";
    // Code 2 marks bad arguments or steps, code 1 a data folder that cannot be used. In "+0/:00"
    // the slash is the character just before '0' in ASCII, so a digit check that is loose at its
    // lower end would let it through.
    const Case cases[] = {
        {"a folder as the script", {dir.string(), "--data-dir", d}, "", 2},
        {"a data folder that is a file", {empty, "--data-dir", file}, "", 1},
        {"an empty data folder", {empty, "--data-dir", ""}, "", 2},
        {"wait nan", {"--data-dir", d}, "wait nan\n", 2},
        {"wait inf", {"--data-dir", d}, "wait inf\n", 2},
        {"wait 1e300", {"--data-dir", d}, "wait 1e300\n", 2},
        {"wait two days", {"--data-dir", d}, "wait 2d\n", 2},
        {"zone +0/:00", {"--data-dir", d}, "zone +0/:00\n", 2},
        {"zone + 0:00", {"--data-dir", d}, "zone + 0:00\n", 2},
        {"zone +14:30", {"--data-dir", d}, "zone +14:30\n", 2},
        {"clock to no date", {"--data-dir", d}, "clock tomorrow\n", 2},
        {"an unknown binary step", {"--data-dir", d}, binary + "\n", 2},
        {"a seed line without a number", {"--data-dir", d}, "# seed: seven\nwait 1\n", 2},
        {"an empty script", {empty, "--data-dir", d}, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        // The script path goes in front of the options. Cases with an empty script name their file
        // in args themselves or, in one case, a folder.
        if (!c.script.empty()) args.insert(args.begin(), Write("case.scn", c.script));
        const Outcome r = Scenario(args);
        EXPECT_EQ(r.code, c.code) << r.err << r.out;
        if (c.code != 0) {
            EXPECT_EQ(Lines(r.err), 1) << r.err.substr(0, 300);
            EXPECT_LT(r.err.size(), 400u);
            // The last character is left out because it is the newline itself, below 0x20. The
            // cast keeps bytes from 0x80 up from turning negative where char is signed.
            for (char ch : r.err.substr(0, r.err.size() - 1)) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << r.err;
        }
    }
}

// A scenario started without --seed is seeded from its own seed line, so it replays however
// it is started; a seed on the command line comes first.
TEST_F(CommandLineTest, ScenarioIsSeededFromItsSeedLineUnlessTheCommandLineGivesOne) {
    const std::string script = Write("seeded.scn", "# seed: 41\nwait 0.1\n");
    const struct {
        std::vector<std::string> args;
        uint64_t seed;
    } cases[] = {
        {{script}, 41},
        {{script, "--seed", "9"}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        // The master seed is shared by the whole process. Setting a value that neither case
        // expects makes sure a match comes from this run and not from an earlier one.
        engine::Random::SetMasterSeed(12345);
        std::vector<std::string> args = c.args;
        // A folder for each case, "d41" and "d9", so the second run does not start from what the
        // first one saved.
        args.insert(args.end(), {"--data-dir", (dir / ("d" + std::to_string(c.seed))).string()});
        const Outcome r = Scenario(args);
        ASSERT_EQ(r.code, 0) << r.err << r.out;
        EXPECT_EQ(engine::Random::MasterSeed(), c.seed);
    }
}

TEST(Quoted, KeepsTextReadableAndBounded) {
    EXPECT_EQ(Quoted("tap Main"), "'tap Main'");
    // A newline and the byte 1 become hex escapes, while the quote and the backslash get a
    // backslash in front, so the closing quote stays unambiguous.
    EXPECT_EQ(Quoted("a\nb\x01'\\"), "'a\\x0ab\\x01\\'\\\\'");
    // D0 9F is a valid two-byte UTF-8 letter and stays readable; the lone FF belongs to no
    // character and is escaped.
    EXPECT_EQ(Quoted("\xD0\x9F\xFF"), "'\xD0\x9F\\xff'");
    // With a limit of 4 the text is cut to four characters, and the full size of 100 bytes is
    // given after it.
    EXPECT_EQ(Quoted(std::string(100, 'x'), 4), "'xxxx'... (100 bytes)");
}

// The box the window shows when the saved game cannot be opened speaks the player's
// language and keeps the store's reason, whatever characters it holds.
TEST(StoreErrorMessage, SpeaksThePlayersLanguageAndKeepsTheReason) {
    const std::string assets = std::string(BINGO_SOURCE_DIR) + "/assets";
    // The quotes and braces are there on purpose: a message built by filling placeholders could
    // swallow "{odd}", and the reason has to come through unchanged.
    const std::string reason = "/home/p/.bingo/prefs.db: damaged ('it's {odd}')";
    const struct {
        const char* locale;
        const char* opening;
        const char* closing;
    } cases[] = {
        {"en", "The saved game cannot be used, so the game cannot start.", "Your progress has not been changed."},
        {"ru", "Сохранённую игру нельзя открыть, поэтому игра не запускается.", "Ваш прогресс не изменён."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(StoreErrorMessage(assets, c.locale, reason),
                  std::string(c.opening) + "\n\n" + reason + "\n\n" + c.closing);
    }
}

}  // namespace
