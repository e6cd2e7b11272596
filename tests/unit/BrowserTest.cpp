/*
 * Checks which addresses the two browser backends accept and how the system one starts its
 * launcher. RecordingBrowser keeps accepted addresses in a list, while SystemBrowser starts a
 * program, so its tests swap that program for a script or for a name that cannot be started. A
 * LogCapture in scope collects the lines about refusals and failed starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/Browser.h"
#include "engine/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const char* kRefused[] = {
    "file:///etc/passwd",
    "javascript:alert(document.cookie)",
    "http://x\n;rm -rf ~",
    "https://example.com/\tx",
    "http://exa mple.com/",
    "ftp://example.com/file",
    "mailto:player@example.com",
    "https://",
    "http:///etc/passwd",
    "",
    " https://example.com",
    "--help https://example.com",
};

const char* kAccepted[] = {
    "https://example.com/privacy",
    "http://example.com/terms?lang=ru&v=2#top",
    "HTTPS://Example.com/Rate",
};

// Waits (bounded) until every launched helper has exited.
bool AllReaped(SystemBrowser& browser) {
    // At most 500 polls with 10 ms sleeps, so a helper that hangs fails the test after about five
    // seconds instead of blocking the run.
    for (int i = 0; i < 500; ++i) {
        if (browser.ReapFinished() == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace

TEST(Browser, UnsafeAddressesAreRefusedWithALogLineByBothBackends) {
    RecordingBrowser recording;
    SystemBrowser system("/nonexistent/launcher-that-must-not-run");
    for (const char* url : kRefused) {
        LogCapture log;
        EXPECT_FALSE(recording.Open(url)) << url;
        EXPECT_FALSE(system.Open(url)) << url;
        // Both backends log into the same capture, one line per refusal, so each address must give
        // two.
        EXPECT_EQ(log.Count("Refused to open address"), 2) << url;
        for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find('\n'), std::string::npos) << "one line each";
    }
    EXPECT_TRUE(recording.Opened().empty());
}

TEST(Browser, RecordingBackendKeepsOpenedAddressesInOrder) {
    RecordingBrowser browser;
    for (const char* url : kAccepted) EXPECT_TRUE(browser.Open(url)) << url;
    browser.Open("javascript:void(0)");
    EXPECT_EQ(browser.Opened(), std::vector<std::string>(std::begin(kAccepted), std::end(kAccepted)));
}

// The address reaches the launcher as one argument, untouched by any shell.
TEST(Browser, SystemBrowserPassesTheAddressAsASingleArgument) {
    const fs::path dir = fs::temp_directory_path() / ("bingo-browser-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args.txt";
    const fs::path script = dir / "fake-open";
    {
        // The inner block closes the stream, so the script is fully written before it is run.
        // printf repeats its format, putting the argument count on line one and the first argument
        // on line two.
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    fs::permissions(script, fs::perms::owner_all);

    SystemBrowser browser(script.string());
    const std::string url = "https://example.com/a;b&c=$(touch%20" + (dir / "pwned").string() + ")|x";
    ASSERT_TRUE(browser.Open(url));
    // The launcher runs beside the test; reading args.txt before it exits could find the file
    // missing or half written.
    ASSERT_TRUE(AllReaped(browser));
    std::ifstream in(out);
    std::string argc, arg;
    std::getline(in, argc);
    std::getline(in, arg);
    EXPECT_EQ(argc, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    fs::remove_all(dir);
}

TEST(Browser, MissingLauncherIsReportedAsNotOpened) {
    SystemBrowser browser("no-such-launcher-program-here");
    LogCapture log;
    EXPECT_FALSE(browser.Open("https://example.com"));
    EXPECT_EQ(log.Count("Could not start no-such-launcher-program-here"), 1);
    EXPECT_EQ(browser.ReapFinished(), 0);
}
