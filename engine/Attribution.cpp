/*
 * Builds each event as ordered JSON and writes it through a stream kept open in append mode, so
 * lines from earlier runs stay.
 */
#include "engine/Attribution.h"

#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/Log.h"

namespace engine {

// `_out` opens from the member `_path`, since the parameter has been moved from; `_path` must stay
// declared before it.
FileAttribution::FileAttribution(std::string path, const IClock& clock)
    : _path(std::move(path)), _clock(clock), _out(_path, std::ios::app | std::ios::binary) {}

void FileAttribution::Track(const std::string& token, const Params& params) {
    nlohmann::ordered_json line;
    line["token"] = token;
    // An array of pairs keeps repeated names, which an object would not.
    auto pairs = nlohmann::ordered_json::array();
    for (const auto& [name, value] : params) pairs.push_back({name, value});
    line["params"] = std::move(pairs);
    line["time"] = _clock.Now().ToJson();
    // Texts that are not valid UTF-8 are written with replacement characters.
    _out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    _out.flush();
    if (!_out && !_failureReported) {
        _failureReported = true;
        Log::Error("Analytics outbox not writable! [" + _path + "]");
    }
}

}  // namespace engine
