/*
 * Runs a load either on the calling thread or as a std::async task whose future is kept in a list.
 * A new request first sweeps out the finished futures, and destruction waits for the rest, so no
 * task outlives the loader.
 */
#include "core/AdLoader.h"

#include <chrono>
#include <exception>

#include "engine/Log.h"

namespace bingo {

AdLoader::~AdLoader() { WaitAll(); }

void AdLoader::Request(engine::AdNetwork& network, engine::AdFormat format, const std::string& unitId,
                       bool inBackground) {
    Collect(false);
    if (!inBackground) {
        network.Load(format, unitId);
        return;
    }
    // The task holds only the network and copies of the request's values.
    engine::AdNetwork* target = &network;
    _pending.push_back(std::async(std::launch::async, [target, format, unitId] { target->Load(format, unitId); }));
}

void AdLoader::WaitAll() { Collect(true); }

void AdLoader::Collect(bool wait) {
    auto it = _pending.begin();
    while (it != _pending.end()) {
        // A zero timeout only polls, so a sweep from Request() never blocks on a load still
        // running.
        if (!wait && it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++it;
            continue;
        }
        try {
            // get() rethrows what the task threw, here on the collecting thread.
            it->get();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Ad load request failed: ") + e.what());
        }
        it = _pending.erase(it);
    }
}

}  // namespace bingo
