/*
 * Turns command-line words into Options, takes the lock on the data folder and quotes text for
 * messages. ParseOptions reports wrong input by throwing UsageError, while HoldDataFolder prints a
 * failure and hands back an exit code. HoldDataFolder also writes the resolved folder back into
 * the options, so code that reads them later starts from the folder that was locked.
 */
#include "app/Options.h"

#include <charconv>

#include "app/Identity.h"
#include "engine/DataFolderLock.h"
#include "engine/PrefsStore.h"

namespace bingo {
namespace {
// The whole text has to be digits: "12a" leaves p short of the end, and "-1" or a value above 64
// bits sets ec.
uint64_t ParseSeed(const std::string& s) {
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) throw UsageError("--seed needs a whole number, got '" + s + "'");
    return v;
}
}  // namespace

Options ParseOptions(const std::vector<std::string>& args, bool allowAds) {
    Options o;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded) {
            o.positional.push_back(a);
            continue;
        }
        // Advances the loop's own i, so the value is not read again as an option. A value may
        // start with "-".
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
            return args[++i];
        };
        // Order matters in this chain: the test for a leading "-" comes after the known options.
        // Without allowAds, "--ads" falls through to it and is refused as unknown. A lone "-" is
        // too short for it and becomes positional.
        if (a == "--") optionsEnded = true;  // what follows is positional, even when it starts with "-"
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data-dir") {
            o.cliDataDir = value("--data-dir");
            // An empty folder would silently mean the default one, the player's own.
            if (o.cliDataDir.empty()) throw UsageError("--data-dir needs a folder, got an empty text");
        }
        else if (a == "--locale") {
            o.locale = value("--locale");
            if (o.locale != "en" && o.locale != "ru") throw UsageError("--locale must be en or ru, got '" + o.locale + "'");
        } else if (a == "--seed") o.seed = ParseSeed(value("--seed"));
        else if (a == "--ads" && allowAds) o.ads = value("--ads");
        else if (a.size() > 1 && a[0] == '-')
            throw UsageError("unknown option " + Quoted(a) + " (put -- before a text that starts with -)");
        else o.positional.push_back(a);
    }
    return o;
}

// Null means failure, and only then is exitCode set: 2 for a folder in use, 1 for other
// exceptions. The caller keeps the returned lock for as long as it needs the folder.
std::unique_ptr<engine::DataFolderLock> HoldDataFolder(Options& o, const char* command, std::ostream& err,
                                                       int& exitCode) {
    try {
        o.cliDataDir = engine::ResolveDataDir(o.cliDataDir, kDataFolderName);
        return std::make_unique<engine::DataFolderLock>(o.cliDataDir);
    } catch (const engine::FolderInUse& e) {
        err << command << ": " << e.what() << "\n";
        exitCode = 2;
    } catch (const std::exception& e) {
        err << command << ": " << e.what() << "\n";
        exitCode = 1;
    }
    return nullptr;
}

std::string Quoted(std::string_view text, size_t maxBytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "'";
    size_t i = 0;
    // The limit counts escaped output, and the + 1 allows for the opening quote. It is tested
    // before each character, so the last one may run over: with maxBytes 4, "ab" and a byte 0x01
    // give ab\x01, 6 bytes.
    for (; i < text.size() && out.size() < maxBytes + 1; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || c >= 0x80 || c == '\\' || c == '\'') {
            // Multi-byte UTF-8 stays readable: only bytes that are not part of it are escaped.
            if (c >= 0x80) {
                // The lead byte gives the sequence length, 0xD0 for example 2. Stray continuation
                // bytes, 0xC0 and 0xC1 give 0 and are escaped. The length is checked against the
                // text before the following bytes are read.
                size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
                bool ok = length > 0 && c <= 0xF4 && i + length <= text.size();
                for (size_t k = 1; ok && k < length; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
                if (ok) {
                    out.append(text.substr(i, length));
                    // One less than the length, because the loop's ++i steps over the last byte.
                    i += length - 1;
                    continue;
                }
            }
            if (c == '\\' || c == '\'') {
                out += '\\';
                out += static_cast<char>(c);
            } else {
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '\'';
    // Added only when text was cut off; the count is the size of the whole input, not of the part
    // left out.
    if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

}  // namespace bingo
