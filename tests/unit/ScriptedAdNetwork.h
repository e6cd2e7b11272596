// Test helper: an ad network the test drives by hand. It records every request and
// answers only when told to; like any network it raises its events from Update().
#pragma once
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/AdNetwork.h"

class ScriptedAdNetwork : public engine::AdNetwork {
public:
    struct Request {
        engine::AdFormat format;
        std::string unitId;
        std::thread::id thread;
    };

    void SetAppKey(const std::string& appKey) override {
        appKey_ = appKey;
        appKeySetBeforeInitialize = !initializeCalled;
    }
    void Initialize() override {
        initializeCalled = true;
        Post([this] {
            initialized = true;
            onInitialized();
        });
    }
    bool IsInitialized() const override { return initialized; }
    void Load(engine::AdFormat format, const std::string& unitId) override {
        CheckUnitId(unitId);
        std::lock_guard lock(_mutex);
        _loads.push_back({format, unitId, std::this_thread::get_id()});
    }
    bool IsReady(engine::AdFormat format, const std::string& unitId) const override {
        return _ready.count({format, unitId}) > 0;
    }
    void Show(engine::AdFormat format, const std::string& unitId) override {
        shows.push_back({format, unitId, std::this_thread::get_id()});
        _ready.erase({format, unitId});
        if (failDisplay) {
            Post([this, format, unitId] { Events(format).onFailedToDisplay(unitId, kDisplayError); });
            return;
        }
        showing = true;
        Post([this, format, unitId] { Events(format).onDisplayed(unitId); });
    }
    bool IsShowing() const override { return showing; }
    void Update() override { RaisePosted(); }

    // --- what the test does

    // The unit holds an ad from now on (no event).
    void SetReady(engine::AdFormat format, const std::string& unitId, bool ready = true) {
        if (ready) _ready.insert({format, unitId});
        else _ready.erase({format, unitId});
    }
    // Answers a load at the next Update: loaded (the unit becomes ready) or failed.
    void AnswerLoad(engine::AdFormat format, const std::string& unitId, bool filled, int code = engine::AdError::NoFill) {
        Post([this, format, unitId, filled, code] {
            if (filled) {
                SetReady(format, unitId);
                Events(format).onLoaded(unitId);
            } else {
                Events(format).onLoadFailed(unitId, code);
            }
        });
    }
    // Ends the ad on screen at the next Update: reward received (when `rewarded`) then
    // hidden, in that frame.
    void Close(engine::AdFormat format, const std::string& unitId, bool rewarded) {
        Post([this, format, unitId, rewarded] {
            showing = false;
            if (rewarded) Events(format).onRewardReceived(unitId, engine::AdReward{"coins", 1});
            Events(format).onHidden(unitId);
        });
    }
    // Raises a lone reward event at the next Update.
    void Reward(engine::AdFormat format, const std::string& unitId) {
        Post([this, format, unitId] { Events(format).onRewardReceived(unitId, engine::AdReward{"coins", 1}); });
    }

    std::vector<Request> Loads() const {
        std::lock_guard lock(_mutex);
        return _loads;
    }
    int LoadCount(engine::AdFormat format) const {
        int n = 0;
        for (const auto& r : Loads()) n += r.format == format ? 1 : 0;
        return n;
    }

    static constexpr int kDisplayError = -4205;
    std::string appKey_;
    bool appKeySetBeforeInitialize = false;
    bool initializeCalled = false;
    bool initialized = false;
    bool failDisplay = false;
    bool showing = false;
    std::vector<Request> shows;

private:
    mutable std::mutex _mutex;
    std::vector<Request> _loads;
    std::set<std::pair<engine::AdFormat, std::string>> _ready;
};
