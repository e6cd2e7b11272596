/*
 * Carries ad events from whichever thread produced them to the main thread. Post appends a closure
 * under the mutex and wakes the window loop, and the next RaisePosted runs it.
 */
#include "engine/AdNetwork.h"

#include <SDL.h>

#include <stdexcept>
#include <utility>

namespace engine {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Interstitial: return "interstitial";
    }
    throw std::invalid_argument("unknown ad format");
}

void AdNetwork::Post(std::function<void()> raise) {
    {
        std::lock_guard lock(_postedMutex);
        _posted.push_back(std::move(raise));
    }
    WakeLoop();
}

bool AdNetwork::HasPosted() const {
    std::lock_guard lock(_postedMutex);
    return !_posted.empty();
}

void AdNetwork::WakeLoop() const {
    // The main thread needs no wake-up, and without SDL's event system there is no queue to push
    // to.
    if (std::this_thread::get_id() == _mainThread || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

void AdNetwork::RaisePosted() {
    // Called every frame, and nearly always with nothing posted: an empty queue costs no
    // allocation.
    std::unique_lock lock(_postedMutex);
    if (_posted.empty()) return;
    std::deque<std::function<void()>> due;
    // Taking the whole queue and unlocking before the calls lets a listener call Post without
    // deadlocking on the mutex.
    due.swap(_posted);
    lock.unlock();
    for (auto& raise : due)
        if (raise) raise();
}

void AdNetwork::CheckUnitId(const std::string& unitId) {
    if (unitId.empty()) throw std::invalid_argument("ad unit id is empty");
}

}  // namespace engine
