// The attribution service that product events are reported to: an event is a token with
// named callback parameters. The file backend keeps an outbox; the recording one serves tests.
#pragma once
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class IClock;

class AttributionService {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    virtual ~AttributionService() = default;
    // Sends the event `token` with `params` in the order given. Never reports failure.
    virtual void Track(const std::string& token, const Params& params) = 0;
};

// Appends every event as one JSON line to an outbox file and flushes it:
// {"token":"abc123","params":[["user_id",""]],"time":"2026-03-02T10:00:00+00:00"}.
// A file that cannot be opened or written is reported to the log once.
class FileAttribution : public AttributionService {
public:
    // `clock` stamps each line with the local time; it must outlive the service.
    FileAttribution(std::string path, const IClock& clock);
    void Track(const std::string& token, const Params& params) override;
    const std::string& Path() const { return _path; }

private:
    std::string _path;
    const IClock& _clock;
    std::ofstream _out;
    bool _failureReported = false;
};

// Keeps every event in memory, in the order tracked.
class RecordingAttribution : public AttributionService {
public:
    struct Event {
        std::string token;
        Params params;
    };
    void Track(const std::string& token, const Params& params) override { _events.push_back({token, params}); }
    const std::vector<Event>& Events() const { return _events; }
    void Clear() { _events.clear(); }

private:
    std::vector<Event> _events;
};

}  // namespace engine
