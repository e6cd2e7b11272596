/*
 * Checks that the saved record holds up, by playing the real game without a window. The soak
 * command plays one game per seed in this process, with occasional restarts, then reads the record
 * back and tests it. The crash command forks a child that plays and reports its commits on a pipe,
 * kills it, and compares the store on disk with the last report. Both begin in one shared start
 * that parses arguments and picks the folder. They exit with 0 when all held, 1 for a finding or a
 * failed run and 2 for wrong arguments.
 */
#include "app/SoakCommand.h"

#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "app/AutoPlayer.h"
#include "app/GameApp.h"
#include "app/Options.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/DataFolderLock.h"
#include "engine/FrameTime.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"

namespace bingo {
namespace {

namespace fs = std::filesystem;

// A game takes the entry at its seed's remainder, so seed 7 gets index 2, "late:4", and five seeds
// in a row cover the list. Reordering or extending it changes what an old seed plays.
constexpr const char* kAdPolicies[] = {"fill", "nofill", "late:4", "fail-display", "early-close"};
constexpr double kGameLimitSeconds = 1800;  // one game, pop-ups included, in game time
constexpr int kSoakFrameRate = 15;          // a slow phone: the same game in a quarter of the frames

// The form every stored date has: ISO 8601 with seconds, a fraction only when not zero
// (up to seven digits, no trailing zero) and the zone's offset.
bool IsStoredDate(const std::string& text) {
    // "dddd-dd-ddTdd:dd:dd" then an optional ".fraction" then "+dd:dd" or "-dd:dd".
    const auto digits = [&](size_t at, size_t n) {
        // Callers may probe past the end: a text that is too short fails to match instead of being
        // read out of range.
        if (at + n > text.size()) return false;
        for (size_t i = at; i < at + n; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return true;
    };
    // Each 'd' stands for one digit, any other character for itself. Only the form is tested, not
    // whether such a day exists.
    const char* shape = "dddd-dd-ddTdd:dd:dd";
    for (size_t i = 0; shape[i]; ++i)
        if (shape[i] == 'd' ? !digits(i, 1) : (i >= text.size() || text[i] != shape[i])) return false;
    // The shape is 19 characters long, so a fraction or the zone starts here. In
    // "2026-01-01T09:00:00.25+02:00" the dot is at 19, n becomes 2, text[21] is the last digit
    // '5', and `at` moves to 22, where the six characters of the zone remain.
    size_t at = 19;
    if (at < text.size() && text[at] == '.') {
        size_t n = 0;
        while (digits(at + 1 + n, 1)) ++n;
        if (n == 0 || n > 7 || text[at + n] == '0') return false;
        at += 1 + n;
    }
    // The length is compared first, so the indexing after it stays inside the text. It also
    // refuses anything after the offset, and a zone written as "Z".
    return text.size() == at + 6 && (text[at] == '+' || text[at] == '-') && digits(at + 1, 2) && text[at + 3] == ':' &&
           digits(at + 4, 2);
}

// What is wrong with the stored record, one text per broken rule.
std::vector<std::string> CheckStoredRecord(const engine::PrefsStore& store, const engine::IClock& clock) {
    std::vector<std::string> broken;
    const auto text = store.FindString(GameManager::GAME_DATA_KEY);
    // With no record, or one that does not read, the later rules have nothing to test, so these
    // cases return a single text at once.
    if (!text) return {"no saved record"};
    GameData d;
    std::vector<std::string> notes;
    // Notes from the reader count as a fault even when the read succeeds: a record the game wrote
    // itself must come back without remarks.
    if (!ReadGameDataDocument(*text, d, clock, notes) || !notes.empty())
        return {"saved record does not read back cleanly" + (notes.empty() ? std::string() : ": " + notes[0])};
    const std::pair<const char*, int> balances[] = {
        {"Gold", d.Gold}, {"Cash", d.Cash}, {"Keys", d.Keys}, {"BingoTickets", d.BingoTickets}, {"Level", d.Level},
        {"PiggyBankBalance", d.PiggyBankBalance}, {"FreeTickets", d.FreeTickets}, {"MACFragment", d.MACFragment},
        {"TVFragment", d.TVFragment}, {"IPadFragment", d.IPadFragment}, {"LVBagFragment", d.LVBagFragment},
        {"SamsungPhoneFragment", d.SamsungPhoneFragment}, {"DysonHairDryerFragment", d.DysonHairDryerFragment},
        {"NintendoSwitchFragment", d.NintendoSwitchFragment},
        {"PhilipsCoffeeMachineFragment", d.PhilipsCoffeeMachineFragment},
        {"GucciPerfumeFragment", d.GucciPerfumeFragment}, {"ChanelLipstickFragment", d.ChanelLipstickFragment}};
    for (const auto& [name, value] : balances)
        if (value < 0) broken.push_back(std::string("negative ") + name + " " + std::to_string(value));
    if (d.BingoTickets > GameManager::MAX_BINGO_TICKETS)
        broken.push_back("tickets above the cap: " + std::to_string(d.BingoTickets));
    // Reading into GameData turned the dates into values, so their spelling can only be checked in
    // the raw document.
    const auto doc = nlohmann::json::parse(*text);
    for (const char* name : {"UserLastDay", "NextResetMissions", "NextResetFreeTicketsCounter", "NextFreeTicketsCounter",
                             "NextBallonGenerate", "NextCashBallonGenerate"}) {
        const auto it = doc.find(name);
        if (it == doc.end() || !it->is_string() || !IsStoredDate(it->get<std::string>()))
            broken.push_back(std::string("date ") + name + " not in the record's form: " + (it == doc.end() ? "absent" : it->dump()));
    }
    return broken;
}

// A player coming back: past the guide, with some progress and dates around now.
GameData ReturningPlayer(std::mt19937_64& random, const engine::DateTime& now) {
    // Each pick moves the generator on, so the order of the assignments below is part of what a
    // seed means. Adding, removing or moving one changes the later draws, and old seeds no longer
    // replay the same game.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    GameData d;
    d.IsTermsOuUseAccepted = true;
    d.GuideStep = GuideStep::Completed;
    d.GiveawayRandomRewardStep = static_cast<GiveawayRandomRewardStep>(pick(0, 2));
    d.IsSoundOn = d.IsMusicOn = pick(0, 1) == 1;
    d.IsGuideExtraReward = pick(0, 1) == 1;
    d.CashoutTasksDays = pick(1, 40);
    d.FreeTickets = pick(0, 20);
    d.UserID = "soak-player";
    // The last day played is today or earlier. The timers after it can lie on either side of now,
    // so some starts find them due and others still running.
    d.UserLastDay = now.AddDays(-pick(0, 60));
    d.NextResetMissions = now.AddHours(pick(-30, 10));
    d.NextResetFreeTicketsCounter = now.AddHours(pick(-30, 24));
    d.NextFreeTicketsCounter = now.AddMinutes(pick(-20, 10));
    d.NextBallonGenerate = now.AddMinutes(pick(-60, 60));
    d.NextCashBallonGenerate = now.AddMinutes(pick(-60, 60));
    d.CurrentCashBallonToday = pick(0, 5);
    d.Level = pick(1, 40);
    d.Gold = pick(0, 50000);
    d.Cash = pick(0, 5000);
    d.Keys = pick(0, 2);
    d.BingoTickets = pick(4, 60);
    d.PiggyBankBalance = pick(0, 500);
    d.PiggyValue = pick(0, 2000);
    d.TVFragment = pick(0, 9);
    d.MACFragment = pick(0, 9);
    d.UnlockedThemes = {0};
    return d;
}

// What one seed came to. `played` and `skipped` exclude each other, but `broken` can accompany
// either, because the stored record is checked in both cases.
struct SoakGame {
    bool played = false;
    double gameSeconds = 0;
    std::vector<std::string> broken;
    std::string skipped;  // why no game was played, when that is no fault
};

// One soak game from `seed`, in a fresh folder under `root`; reproducible from the seed alone.
SoakGame PlaySoakGame(uint64_t seed, const std::string& root) {
    SoakGame result;
    std::mt19937_64 random(seed);
    // Takes one draw whether the answer is yes or no, so the sequence after it stays fixed for a
    // given seed.
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    const std::string dir = root + "/game-" + std::to_string(seed);
    // Removes what an earlier run of the same seed left under this root; otherwise the game would
    // continue from that record and not replay.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Held for the whole game, across the restarts, which close and reopen only the app.
    engine::DataFolderLock lock(dir);

    // Starts at 9:00 on one of the 701 days from 1 January 2026. The zone is drawn in whole hours
    // and set in minutes, so a draw of 5 gives 300.
    engine::VirtualClock clock(engine::DateTime::FromParts(2026, 1, 1, 9).AddDays(std::uniform_int_distribution<int>(0, 700)(random)));
    clock.SetOffsetMinutes(std::uniform_int_distribution<int>(-10, 12)(random) * 60);
    // About half the seeds start from a returning player's record, the rest from an empty folder.
    // The inner block closes this store before the app opens the same file.
    if (chance(0.5)) {
        engine::PrefsStore store(dir + "/prefs.sqlite3");
        store.SetString(GameManager::GAME_DATA_KEY, engine::json::Write(ReturningPlayer(random, clock.Now())));
        store.Flush();
    }
    Options options;
    options.cliDataDir = dir;
    options.seed = seed;
    options.ads = kAdPolicies[seed % std::size(kAdPolicies)];
    GameApp::Setup setup;
    setup.options = options;
    setup.headless = true;
    // The clock belongs to this function, not to the app, so game time carries on from one app run
    // to the next. It has to outlive every app built from this setup.
    setup.virtualClock = &clock;

    auto app = std::make_unique<GameApp>(setup);
    app->Start();
    auto player = std::make_unique<AutoPlayer>(*app, seed, kSoakFrameRate);
    const double start = app->Context().time->time;
    double elapsed = 0;
    player->Idle(5);  // the loading screen
    // Between app runs the device's clock jumps and the zone changes, as on a phone.
    const auto restart = [&] {
        // Must come before the resets, since the time is read from the app about to be destroyed.
        elapsed += app->Context().time->time - start;
        // The player was built on a reference to the app, so it goes first.
        player.reset();
        app.reset();
        const int jump = std::uniform_int_distribution<int>(0, 4)(random);
        // One of five equally likely jumps, made while no app is alive: none, a few hours, just
        // over a day, three days, or two days and an hour backwards.
        const double hours[] = {0, 3, 25, 72, -49};
        clock.Advance(engine::TimeSpan::FromHours(hours[jump]));
        if (chance(0.3)) clock.SetOffsetMinutes(std::uniform_int_distribution<int>(-10, 12)(random) * 60);
        app = std::make_unique<GameApp>(setup);
        app->Start();
        // Not the first player's seed, yet still derived from the game's own, so the replay stays
        // exact.
        player = std::make_unique<AutoPlayer>(*app, seed + 1, kSoakFrameRate);
        player->Idle(5);
    };
    if (chance(0.3)) restart();
    if (chance(0.25)) {
        // Closed in the middle of a game: the next run starts in the hub.
        std::string ignored;
        // The limit is 10 to 120 game seconds, and the result is dropped because stopping short is
        // the purpose here.
        player->PlayOneGame(std::uniform_int_distribution<int>(10, 120)(random), ignored);
        restart();
    }
    std::string why;
    const bool ok = player->PlayOneGame(kGameLimitSeconds, why);
    const double runStart = start;
    elapsed += app->Context().time->time - runStart;
    result.gameSeconds = elapsed;
    // Running out of tickets is a normal state for a player, so it is counted apart from the
    // failures. Any other reason is a finding.
    if (!ok && why == "no tickets") result.skipped = why;
    else if (!ok) result.broken.push_back(why);
    else result.played = true;
    // Reads through the live app's own store, so it has to happen before the app is reset.
    for (std::string& b : CheckStoredRecord(*app->Context().prefs, clock)) result.broken.push_back(std::move(b));
    player.reset();
    app.reset();
    // Deleted only after the app has closed its files. A seed with findings keeps its folder, and
    // so does one that threw, since an exception skips this line.
    if (result.broken.empty()) fs::remove_all(dir);
    return result;
}

// Accepts a text only if all of it is an unsigned 64-bit number. "12x" stops at the x and is
// refused, as are "-1", an empty text and a value too large.
std::optional<uint64_t> Number(const std::string& text) {
    uint64_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

// "--games N --seed S --data-dir DIR" and the like: the values of the names given.
bool ParseNamed(const std::vector<std::string>& args, std::map<std::string, std::string>& values, std::ostream& err,
                const char* command) {
    // `values` comes in holding the defaults, and its keys are the accepted names, so an unknown
    // name is an error and not a new entry. When a name is repeated, the last value wins.
    for (size_t i = 0; i < args.size(); ++i) {
        const auto it = values.find(args[i]);
        // An empty value is refused, so an empty --data-dir in the map can only mean that none was
        // given.
        if (it == values.end() || i + 1 >= args.size() || args[i + 1].empty()) {
            err << "bingo " << command << ": unexpected " << Quoted(args[i]) << " (try --help)\n";
            return false;
        }
        it->second = args[++i];
    }
    return true;
}

// Returns a folder that exists: the given one, created if need be, or a new one under the system's
// temporary folder.
std::string ScratchRoot(const std::string& given, const char* name) {
    if (!given.empty()) {
        fs::create_directories(given);
        return given;
    }
    std::string pattern = (fs::temp_directory_path() / (std::string("bingo-") + name + "-XXXXXX")).string();
    // mkdtemp replaces the X's inside `pattern` itself, which is why the pattern is then returned
    // as the path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

// The head both commands share: help, "--COUNT N --seed S --data-dir DIR" and the
// scratch folder. None, with `code` set, when the command ends here.
struct ProofRun {
    uint64_t count = 0;
    uint64_t seed = 0;
    std::string root;
    bool scratch = false;  // a folder of its own, removed when everything held
};

std::optional<ProofRun> StartProofRun(const std::vector<std::string>& args, const char* command, const char* countName,
                                      const char* defaultCount, const char* help, std::ostream& out, std::ostream& err, int& code) {
    code = 0;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << help;
        return std::nullopt;
    }
    // Set ahead of the checks, so each early return below reports wrong arguments. It becomes 1 if
    // the folder cannot be made and 0 once the run is ready.
    code = 2;
    // The defaults are texts so that they pass through the same number check as typed values.
    std::map<std::string, std::string> named{{countName, defaultCount}, {"--seed", "1"}, {"--data-dir", ""}};
    if (!ParseNamed(args, named, err, command)) return std::nullopt;
    const auto count = Number(named[countName]);
    const auto seed = Number(named["--seed"]);
    if (!count || !seed || *count == 0) {
        err << "bingo " << command << ": " << countName << " and --seed need whole numbers, " << countName
            << " at least 1\n";
        return std::nullopt;
    }
    // The game's own log lines would bury the figures; what breaks is printed as a finding.
    engine::Log::SetPrinting(false);
    ProofRun run{*count, *seed, {}, named["--data-dir"].empty()};
    try {
        run.root = ScratchRoot(named["--data-dir"], command);
    } catch (const std::exception& e) {
        err << "bingo " << command << ": " << e.what() << "\n";
        code = 1;
        return std::nullopt;
    }
    code = 0;
    return run;
}

}  // namespace

int RunSoakCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int code = 0;
    const auto run = StartProofRun(args, "soak", "--games", "20",
                                   "usage: bingo soak [--games N] [--seed S] [--data-dir DIR]\n"
                                   "Plays N whole games headless (game S, S+1, ...), each on a fresh folder from its own seed,\n"
                                   "with clock jumps, zone changes and restarts, every ad policy in turn, and checks the saved\n"
                                   "record after each. Prints every broken rule with the seed that plays it again\n"
                                   "(bingo soak --games 1 --seed SEED); exits 1 when a rule broke.\n",
                                   out, err, code);
    if (!run) return code;
    const auto games = &run->count;
    const auto seed = &run->seed;
    const std::string& root = run->root;
    const auto wallStart = std::chrono::steady_clock::now();
    uint64_t played = 0, skipped = 0, brokenCount = 0;
    double gameSeconds = 0;
    for (uint64_t i = 0; i < *games; ++i) {
        const uint64_t s = *seed + i;
        SoakGame g;
        // An exception costs one game, not the run: it becomes a finding under its seed and the
        // next seed plays. `g` keeps its defaults, so that game counts as neither played nor
        // skipped.
        try {
            g = PlaySoakGame(s, root);
        } catch (const std::exception& e) {
            g.broken.push_back(std::string("error: ") + e.what());
        }
        played += g.played;
        skipped += !g.skipped.empty();
        gameSeconds += g.gameSeconds;
        for (const std::string& b : g.broken) {
            out << "seed " << s << ": " << b << "\n";
            // Counts findings, not games: a record that breaks two rules adds 2.
            ++brokenCount;
        }
        // Shows findings as they come, since a run can be long.
        out.flush();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // Only a folder made for this run is removed, and only when there is nothing to look into; one
    // the user named is left in place.
    if (run->scratch && brokenCount == 0) fs::remove_all(root);
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.0f", wall > 0 ? gameSeconds / wall : 0.0);
    out << "soak: " << played << " games played of " << *games << " (" << skipped << " without tickets), "
        << brokenCount << " broken invariants, " << rate << " game-seconds per wall-second, "
        << static_cast<long>(wall) << " s\n";
    if (brokenCount) out << "failed games kept under " << root << "\n";
    return brokenCount ? 1 : 0;
}

namespace {

// The counters of a saved record that only ever grow in play: a store that holds less
// than a save reported on the pipe has lost that save.
struct SavedCounters {
    long level = 0, videos = 0, rewarded = 0, interstitials = 0, days = 0;

    static std::optional<SavedCounters> Of(const std::string& text) {
        // The last argument turns exceptions off: a text that does not parse gives a discarded
        // value, which is not an object and so yields none.
        const auto doc = nlohmann::json::parse(text, nullptr, false);
        if (!doc.is_object()) return std::nullopt;
        // A counter that is absent or not an integer reads as 0. If a positive value had been
        // reported for it, Below then names it as lost.
        const auto get = [&](const char* name) { return doc.contains(name) && doc[name].is_number_integer() ? doc[name].get<long>() : 0L; };
        return SavedCounters{get("Level"), get("CashoutTasksVideos"), get("TotalRewardedAdViewed"),
                             get("TotalInterstitialAdViewed"), get("CashoutTasksDays")};
    }
    // The name of a counter below `reported`'s, or empty.
    std::string Below(const SavedCounters& reported) const {
        // Only a smaller value is a loss. The store may be ahead of the report, as when the kill
        // falls between a commit and its line. With "3 5 2 1 4" reported and 3 4 2 1 4 stored, the
        // result is "CashoutTasksVideos".
        if (level < reported.level) return "Level";
        if (videos < reported.videos) return "CashoutTasksVideos";
        if (rewarded < reported.rewarded) return "TotalRewardedAdViewed";
        if (interstitials < reported.interstitials) return "TotalInterstitialAdViewed";
        if (days < reported.days) return "CashoutTasksDays";
        return {};
    }
};

// The child: plays and saves until it is killed, writing one line to `fd` after each save
// that reached the disk: the saved counters.
[[noreturn]] void PlayUntilKilled(const std::string& dir, uint64_t seed, int fd) {
    engine::Log::SetPrinting(false);
    try {
        engine::DataFolderLock lock(dir);
        engine::VirtualClock clock;
        // Spreads the trials over 97 starting days: seed 100 begins 3 days on.
        clock.Advance(engine::TimeSpan::FromDays(static_cast<double>(seed % 97)));
        GameApp::Setup setup;
        setup.options.cliDataDir = dir;
        setup.options.seed = seed;
        setup.headless = true;
        setup.virtualClock = &clock;
        GameApp app(setup);
        engine::PrefsStore& prefs = *app.Context().prefs;
        // Installed before Start, so saves made during start-up are reported too. The counters are
        // read back from the store, not taken from the running game.
        prefs.SetCommitHandler([&prefs, fd] {
            const auto text = prefs.FindString(GameManager::GAME_DATA_KEY);
            const auto counters = text ? SavedCounters::Of(*text) : std::nullopt;
            if (!counters) return;
            char line[160];
            // Five longs of at most 20 characters, four spaces and a newline make 105, which fits
            // the buffer. A line this short also enters the pipe in one piece, so the parent does
            // not see half of one.
            const int n = std::snprintf(line, sizeof line, "%ld %ld %ld %ld %ld\n", counters->level, counters->videos,
                                        counters->rewarded, counters->interstitials, counters->days);
            // _exit ends the child without running exit handlers or flushing buffers it inherited
            // from the parent.
            if (write(fd, line, static_cast<size_t>(n)) != n) _exit(4);
        });
        app.Start();
        AutoPlayer player(app, seed);
        for (;;) player.Step();
    } catch (...) {
        // Nothing may escape from here: the child is a copy of the parent and would otherwise
        // carry on with the parent's code.
        _exit(3);
    }
}

constexpr int kKillWindowMicroseconds = 1200000;  // after the first save: into the loading, the hub and the game

struct Trial {
    long saves = 0;          // saves the child reported
    bool reported = false;   // the child saved at least once before it was killed
    bool torn = false;       // the store or a document in it did not read
    std::string lost;        // a counter below the last reported save
    std::string detail;
};

Trial RunTrial(const std::string& dir, uint64_t seed, std::mt19937_64& random) {
    Trial t;
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("no pipe");
    // Empties the stdio buffers before the fork, so the child does not start with a copy of output
    // still waiting to be written.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("cannot fork");
    if (pid == 0) {
        close(fds[0]);
        PlayUntilKilled(dir, seed, fds[1]);
    }
    // Leaves the child with the only write end, so its death shows up as end of file on the read
    // end.
    close(fds[1]);
    std::string pending, last;
    // Waits up to the timeout for one read and is false on timeout, end of file or error. An
    // unfinished line waits in `pending`: after "3 5 2 1 4\n3 6", `last` is "3 5 2 1 4", one save
    // is counted and "3 6" stays for the next read.
    const auto readSome = [&](int timeoutMs) {
        timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fds[0], &set);
        if (select(fds[0] + 1, &set, nullptr, nullptr, &tv) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) return false;
        pending.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
            last = pending.substr(0, nl);
            ++t.saves;
        }
        return true;
    };
    // Up to the first reported save (start-up is not what is tested), then a random moment.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (last.empty() && std::chrono::steady_clock::now() < deadline) readSome(100);
    // The kill falls between 0 and 1.2 seconds from now. Reading goes on meanwhile, because a full
    // pipe would block the child inside its commit handler.
    const auto killAt = std::chrono::steady_clock::now() +
                        std::chrono::microseconds(std::uniform_int_distribution<int>(0, kKillWindowMicroseconds)(random));
    while (std::chrono::steady_clock::now() < killAt) readSome(5);
    kill(pid, SIGKILL);
    // Lines written before the kill are still in the pipe. They must be read, or the store would
    // be held to an older save than the last one reported.
    while (readSome(50)) {
    }
    close(fds[0]);
    int status = 0;
    // Returns once the child is gone, so the store opened below is no longer in use by it.
    waitpid(pid, &status, 0);
    t.reported = !last.empty();

    // What a new app run would find.
    SavedCounters reported;
    // The order of the fields is the one PlayUntilKilled writes; the two formats must change
    // together.
    if (t.reported)
        std::sscanf(last.c_str(), "%ld %ld %ld %ld %ld", &reported.level, &reported.videos, &reported.rewarded,
                    &reported.interstitials, &reported.days);
    try {
        engine::PrefsStore store(dir + "/prefs.sqlite3");
        engine::VirtualClock clock;
        for (const auto& [key, isText] : store.Entries()) {
            if (!isText) continue;
            const std::string text = store.GetString(key, "");
            // Matches by prefix, so keys that add something after the name are passed over as
            // well.
            if (key.rfind(GameManager::GAME_DATA_UNREADABLE_KEY, 0) == 0) continue;  // kept as it was found
            if (!nlohmann::json::accept(text)) {
                t.torn = true;
                t.detail = "document " + key + " does not parse";
            }
        }
        const auto text = store.FindString(GameManager::GAME_DATA_KEY);
        GameData d;
        std::vector<std::string> notes;
        // A record is owed only after a report: a child killed before its first save may leave
        // none.
        if (t.reported && (!text || !ReadGameDataDocument(*text, d, clock, notes))) {
            t.torn = true;
            t.detail = "no readable record after a reported save";
        } else if (t.reported) {
            // The branch above has ruled out a missing or unreadable text, so the counters can be
            // taken from it directly.
            t.lost = SavedCounters::Of(*text)->Below(reported);
        }
    } catch (const std::exception& e) {
        t.torn = true;
        t.detail = e.what();
    }
    return t;
}

}  // namespace

int RunCrashTestCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int code = 0;
    const auto run =
        StartProofRun(args, "crashtest", "--trials", "50",
                      "usage: bingo crashtest [--trials N] [--seed S] [--data-dir DIR]\n"
                      "Plays headless in a child process that reports every completed save on a pipe, kills it\n"
                      "with SIGKILL at a random moment, then opens the store as the next start would: every\n"
                      "document must read and no counter may be below the last reported save. Repeats N times\n"
                      "on the same store; exits 1 when a document was torn or a save lost.\n",
                      out, err, code);
    if (!run) return code;
    const auto trials = &run->count;
    const auto seed = &run->seed;
    const std::string& root = run->root;
    // One generator serves all trials, so a kill moment depends on the trials drawn before it. A
    // later trial cannot be repeated alone by starting at its seed.
    std::mt19937_64 random(*seed);
    uint64_t torn = 0, lost = 0, unreported = 0, saves = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    for (uint64_t i = 0; i < *trials; ++i) {
        Trial t;
        try {
            // The folder stays the same, so each child starts from whatever the previous kill left
            // behind. With --seed 10 the third trial plays seed 12.
            t = RunTrial(root, *seed + i, random);
        } catch (const std::exception& e) {
            // A failure to set up a trial says nothing about the store, so it ends the command
            // without figures and is not counted as torn or lost.
            err << "bingo crashtest: " << e.what() << "\n";
            return 1;
        }
        unreported += !t.reported;
        saves += static_cast<uint64_t>(t.saves);
        if (t.torn) out << "trial " << i + 1 << ": torn: " << t.detail << "\n";
        if (!t.lost.empty()) out << "trial " << i + 1 << ": lost save: " << t.lost << " below the reported save\n";
        // The two counts are independent: a trial with one torn document can also have lost a
        // save.
        torn += t.torn;
        lost += !t.lost.empty();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    out << "crashtest: " << *trials << " trials, " << torn << " torn documents, " << lost << " lost saves, " << saves
        << " saves reported";
    // Such trials are mentioned but do not fail the run, as there was no reported save to hold the
    // store to.
    if (unreported) out << ", " << unreported << " killed before their first save";
    out << ", " << static_cast<long>(wall) << " s\n";
    if (run->scratch && torn == 0 && lost == 0) fs::remove_all(root);
    return torn || lost ? 1 : 0;
}

}  // namespace bingo
