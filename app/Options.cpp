#include "app/Options.h"

#include <charconv>

namespace bingo {
namespace {
uint64_t ParseSeed(const std::string& s) {
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) throw UsageError("--seed needs a whole number, got '" + s + "'");
    return v;
}
}  // namespace

Options ParseOptions(const std::vector<std::string>& args, bool allowAds) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](const char* name) -> std::string {
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--data-dir") o.cliDataDir = value("--data-dir");
        else if (a == "--locale") {
            o.locale = value("--locale");
            if (o.locale != "en" && o.locale != "ru") throw UsageError("--locale must be en or ru, got '" + o.locale + "'");
        } else if (a == "--seed") o.seed = ParseSeed(value("--seed"));
        else if (a == "--ads" && allowAds) o.ads = value("--ads");
        else if (a.size() > 1 && a[0] == '-') throw UsageError("unknown option '" + a + "'");
        else o.positional.push_back(a);
    }
    return o;
}

}  // namespace bingo
