#include "app/StoreCommand.h"

#include <charconv>
#include <optional>

#include "app/Options.h"
#include "app/Identity.h"
#include "engine/PrefsStore.h"

namespace bingo {

int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // "--int N" belongs to `set` only; take it out before the common options.
    std::vector<std::string> rest;
    std::optional<std::string> intValue;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--int") {
            if (i + 1 >= args.size()) {
                err << "bingo store: --int needs a value\n";
                return 2;
            }
            intValue = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    Options o;
    try {
        o = ParseOptions(rest, false);
    } catch (const UsageError& e) {
        err << "bingo store: " << e.what() << "\n";
        return 2;
    }
    const char* usage =
        "usage: bingo store get KEY [--data-dir DIR]\n"
        "       bingo store set KEY TEXT [--data-dir DIR]\n"
        "       bingo store set KEY --int N [--data-dir DIR]\n"
        "Reads or writes the saved state (texts and integers by key).\n";
    if (o.help) {
        out << usage;
        return 0;
    }
    const auto& p = o.positional;
    if (p.empty()) {
        err << "bingo store: expected get or set\n";
        return 2;
    }
    const std::string dir = engine::ResolveDataDir(o.cliDataDir, kDataFolderName);
    engine::PrefsStore store(dir + "/prefs.sqlite3");
    if (p[0] == "get") {
        if (p.size() != 2) {
            err << "bingo store: get needs exactly one KEY\n";
            return 2;
        }
        const std::string missing = "\x01";
        std::string s = store.GetString(p[1], missing);
        if (s != missing) {
            out << s << "\n";
            return 0;
        }
        constexpr int kAbsent = -2147483647 - 1;
        int i = store.GetInt(p[1], kAbsent);
        if (i != kAbsent) {
            out << i << "\n";
            return 0;
        }
        err << "bingo store: no value under '" << p[1] << "'\n";
        return 1;
    }
    if (p[0] == "set") {
        if (intValue && p.size() == 2) {
            const std::string& t = *intValue;
            int v = 0;
            auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
            if (ec != std::errc() || ptr != t.data() + t.size()) {
                err << "bingo store: --int needs a 32-bit whole number, got '" << t << "'\n";
                return 2;
            }
            store.SetInt(p[1], v);
        } else if (!intValue && p.size() == 3) {
            store.SetString(p[1], p[2]);
        } else {
            err << "bingo store: set needs KEY and TEXT, or KEY --int N\n";
            return 2;
        }
        store.Flush();
        return 0;
    }
    err << "bingo store: unknown action '" << p[0] << "'\n";
    return 2;
}

}  // namespace bingo
