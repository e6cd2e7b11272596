// Issues an ad unit's load requests, either directly or from a background task that
// touches nothing but the request itself; waits for unfinished background requests.
#pragma once
#include <future>
#include <string>
#include <vector>

#include "engine/AdNetwork.h"

namespace bingo {

class AdLoader {
public:
    AdLoader() = default;
    ~AdLoader();
    AdLoader(const AdLoader&) = delete;
    AdLoader& operator=(const AdLoader&) = delete;

    // Asks `network` for an ad of the unit, from the calling thread or, `inBackground`,
    // from a task of its own. A request that threw is logged on a later call.
    void Request(engine::AdNetwork& network, engine::AdFormat format, const std::string& unitId, bool inBackground);
    // Background requests not yet collected.
    int PendingCount() const { return static_cast<int>(_pending.size()); }
    // Waits for every background request and logs the ones that failed.
    void WaitAll();

private:
    void Collect(bool wait);

    std::vector<std::future<void>> _pending;
};

}  // namespace bingo
