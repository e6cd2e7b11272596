/*
 * Sends each message to the live LogCapture objects and then, level permitting, to standard error.
 * Captures add themselves to a shared list on construction and leave it on destruction, and Write
 * copies the line into each one.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
// A function-local static is built on first use, so a capture created during static initialization
// finds the list ready.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
LogLevel g_printLevel = LogLevel::Info;
bool g_printing = true;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message) {
    static std::mutex lines;  // lines may come from the threads a start or a frame works on
    const std::lock_guard<std::mutex> hold(lines);
    for (LogCapture* c : Captures()) c->_lines.push_back({level, std::string(message)});
    if (g_printing && level >= g_printLevel)
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
}

void Log::SetPrintLevel(LogLevel level) { g_printLevel = level; }
void Log::SetPrinting(bool enabled) { g_printing = enabled; }

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    // Removes by value, so captures may end in an order other than the reverse of their creation.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }
// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const Line& l) { return l.text.find(text) != std::string::npos; }));
}

}  // namespace engine
