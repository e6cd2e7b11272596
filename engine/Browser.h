// Opens web addresses (privacy policy, terms, store page) in the system browser, and
// the recording stand-in that tests use to see which addresses the game opened.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

namespace engine {

class Browser {
public:
    virtual ~Browser() = default;
    // Opens `url`; true when it was handed to a browser.
    virtual bool Open(const std::string& url) = 0;
    // Only http:// and https:// addresses with a host and no spaces or control characters.
    static bool IsOpenableUrl(std::string_view url);
};

// Launches `xdg-open URL` directly (no shell) and never waits for it; finished launchers
// are collected on later calls.
class SystemBrowser : public Browser {
public:
    // `launcher` is the program run with the address as its only argument.
    explicit SystemBrowser(std::string launcher = "xdg-open");
    ~SystemBrowser() override;
    bool Open(const std::string& url) override;
    // Collects launchers that have exited; returns how many are still running.
    int ReapFinished();

private:
    std::string _launcher;
    std::vector<pid_t> _children;
};

// Keeps the addresses instead of opening them; refuses the same ones a real browser would.
class RecordingBrowser : public Browser {
public:
    bool Open(const std::string& url) override;
    const std::vector<std::string>& Opened() const { return _opened; }
    void Clear() { _opened.clear(); }

private:
    std::vector<std::string> _opened;
};

// Opens a designer-set address in the context's browser; a missing browser or an address
// it refuses is a line in the log, never an error the caller handles.
void OpenInBrowser(const std::string& url);

}  // namespace engine
