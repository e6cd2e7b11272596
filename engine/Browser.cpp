/*
 * Checks web addresses and hands accepted ones to a launcher process. OpenInBrowser goes to the
 * context's browser, whose Open applies IsOpenableUrl before doing anything else. SystemBrowser
 * remembers the process id of each launcher it starts and collects the finished ones at the next
 * Open, on ReapFinished or on destruction.
 */
#include "engine/Browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "engine/Context.h"
#include "engine/Log.h"

extern char** environ;

namespace engine {

namespace {

// `prefix` must be lower case, since only `text` is folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

void LogRefused(const std::string& url) {
    std::string shown;
    for (unsigned char c : url) {
        // Control characters are written as hex, so an address cannot break up the log line: a
        // newline (0x0a) appears as \x0a.
        if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    Log::Warning("Refused to open address: " + shown);
}

}  // namespace

bool Browser::IsOpenableUrl(std::string_view url) {
    std::string_view rest;
    if (StartsWithNoCase(url, "https://")) rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://")) rest = url.substr(7);
    else return false;
    // A host must follow the scheme.
    if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
    // Bytes from 0x80 up pass; the unsigned cast keeps them from comparing as negative.
    return std::none_of(url.begin(), url.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c <= 0x20 || c == 0x7f;
    });
}

SystemBrowser::SystemBrowser(std::string launcher) : _launcher(std::move(launcher)) {}

// Launchers still running are left to finish; nothing here waits for them.
SystemBrowser::~SystemBrowser() { ReapFinished(); }

int SystemBrowser::ReapFinished() {
    std::erase_if(_children, [](pid_t pid) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 for a running child, which stays listed. ECHILD means there is no such
        // child left to collect, so its id is dropped as well.
        return r == pid || (r < 0 && errno == ECHILD);
    });
    return static_cast<int>(_children.size());
}

bool SystemBrowser::Open(const std::string& url) {
    ReapFinished();
    if (!IsOpenableUrl(url)) {
        LogRefused(url);
        return false;
    }
    // argv needs writable strings, hence the local copies.
    std::string program = _launcher;
    std::string address = url;
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    const int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Log::Warning("Could not start " + _launcher + " to open " + url + ": " + std::strerror(err));
        return false;
    }
    // Kept so that ReapFinished can collect the exit status; otherwise the finished child would
    // remain a zombie.
    _children.push_back(pid);
    return true;
}

bool RecordingBrowser::Open(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        LogRefused(url);
        return false;
    }
    _opened.push_back(url);
    return true;
}

void OpenInBrowser(const std::string& url) {
    Browser* browser = Ctx().browser;
    if (!browser) {
        Log::Warning("No browser to open " + url);
        return;
    }
    if (!browser->Open(url)) Log::Warning("The browser did not open [" + url + "]");
}

}  // namespace engine
