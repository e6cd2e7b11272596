/*
 * Gets or sets one key of the saved state from the command line. The arguments are split in two,
 * this command's own flags and the common options, and their shape is checked before any file is
 * touched. Reading opens the store read only and takes no lock, while writing locks the folder
 * first and counts as done only after a successful flush. The exit code is 0 on success, 1 when
 * the state is missing or cannot be used, and 2 for wrong arguments or a folder in use.
 */
#include "app/StoreCommand.h"

#include <charconv>
#include <filesystem>
#include <optional>

#include "app/Options.h"
#include "app/Identity.h"
#include "engine/DataFolderLock.h"
#include "engine/PrefsStore.h"

namespace bingo {
namespace {

constexpr const char* kUsage =
    "usage: bingo store get KEY [--data-dir DIR | --file STORE]\n"
    "       bingo store set KEY [--] TEXT [--data-dir DIR]\n"
    "       bingo store set KEY --int N [--data-dir DIR]\n"
    "Reads or writes the saved state (texts and integers by key). --file reads another\n"
    "store file, such as a damaged one the game kept aside. set refuses while a game runs\n"
    "on the folder, since the game would write over it.\n";

// The arguments after splitting; an optional left unset means its flag was not given.
struct StoreArgs {
    std::vector<std::string> rest;  // for the common options
    std::optional<std::string> intValue;
    std::optional<std::string> file;
};

// "--int N" and "--file F" belong to this command only; take them out before the common
// options, up to a "--" after which every word is positional.
StoreArgs SplitArgs(const std::vector<std::string>& args) {
    StoreArgs s;
    for (size_t i = 0; i < args.size(); ++i) {
        // Stays bound to the flag even after `i` moves on to its value, which the tests below rely
        // on.
        const std::string& a = args[i];
        if (a == "--") {
            // The "--" is passed along too, so the common parser also knows where the options end.
            s.rest.insert(s.rest.end(), args.begin() + static_cast<long>(i), args.end());
            break;
        }
        if (a == "--int" || a == "--file") {
            // The next word is taken whatever it looks like, so "--int -5" works. Given twice, the
            // last value wins.
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            (a == "--int" ? s.intValue : s.file) = args[++i];
            if (a == "--file" && s.file->empty()) throw UsageError("--file needs a store file, got an empty text");
        } else {
            s.rest.push_back(a);
        }
    }
    return s;
}

int Get(const std::string& path, const std::string& key, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    // The error-code form does not throw: a path that cannot be examined is reported like a
    // missing one.
    if (!std::filesystem::exists(path, ec)) {
        err << "bingo store: no saved state at " << path << "\n";
        return 1;
    }
    // Read only: looking never changes the file, and works beside a running game.
    engine::PrefsStore store(path, engine::PrefsStore::Mode::ReadOnly);
    // The tests are for presence, so a stored empty text or a 0 is printed and not reported as
    // missing.
    if (auto text = store.FindString(key)) {
        out << *text << "\n";
        return 0;
    }
    if (auto number = store.FindInt(key)) {
        out << *number << "\n";
        return 0;
    }
    err << "bingo store: no value under " << Quoted(key) << "\n";
    return 1;
}

// Exactly one of the two values is given: `text` is null when `intValue` is set and must point to
// a text otherwise.
int Set(const std::string& path, const std::string& key, const std::optional<std::string>& intValue,
        const std::string* text, std::ostream& err) {
    std::optional<int> number;
    if (intValue) {
        const std::string& t = *intValue;
        int v = 0;
        auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // The whole text must be a number in range: "12x", "+5" and 2147483648 are all refused,
        // before the lock or the store is touched.
        if (ec != std::errc() || ptr != t.data() + t.size() || t.empty()) {
            err << "bingo store: --int needs a 32-bit whole number, got " << Quoted(t) << "\n";
            return 2;
        }
        number = v;
    }
    // A running game never reads the store again and would write over the change.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder, so the current one is locked. The lock is declared
    // before the store and is therefore released after the store closes.
    engine::DataFolderLock lock(folder.empty() ? "." : folder);
    engine::PrefsStore store(path);
    if (number) store.SetInt(key, *number);
    else store.SetString(key, *text);
    // Success is reported only once the change has been written out.
    if (!store.Flush()) {
        err << "bingo store: nothing was saved: the store could not be written\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    StoreArgs s;
    Options o;
    try {
        s = SplitArgs(args);
        o = ParseOptions(s.rest, false);
    } catch (const UsageError& e) {
        err << "bingo store: " << e.what() << "\n";
        return 2;
    }
    if (o.help) {
        out << kUsage;
        return 0;
    }
    const auto& p = o.positional;
    if (p.empty()) {
        err << "bingo store: expected get or set (try --help)\n";
        return 2;
    }
    const bool get = p[0] == "get";
    if (!get && p[0] != "set") {
        err << "bingo store: unknown action " << Quoted(p[0]) << "\n";
        return 2;
    }
    if (get && (p.size() != 2 || s.intValue)) {
        err << "bingo store: get needs exactly one KEY\n";
        return 2;
    }
    // The action word counts as well: "set KEY TEXT" is three words, "set KEY --int 5" leaves two.
    if (!get && !(s.intValue ? p.size() == 2 : p.size() == 3)) {
        err << "bingo store: set needs KEY and TEXT, or KEY --int N\n";
        return 2;
    }
    if (s.file && !o.cliDataDir.empty()) {
        err << "bingo store: give --data-dir or --file, not both\n";
        return 2;
    }
    // Whatever is wrong with the folder or the file is one line and exit 1.
    try {
        const std::string path = s.file ? *s.file : engine::ResolveDataDir(o.cliDataDir, kDataFolderName) + "/prefs.sqlite3";
        if (get) return Get(path, p[1], out, err);
        // The count check above guarantees that p[2] exists when no --int was given.
        return Set(path, p[1], s.intValue, s.intValue ? nullptr : &p[2], err);
    } catch (const engine::FolderInUse& e) {
        // Exit 2 sets a running game apart from a store that cannot be used.
        err << "bingo store: " << e.what() << "; close it first\n";
        return 2;
    } catch (const std::exception& e) {
        err << "bingo store: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace bingo
