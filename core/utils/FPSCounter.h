// A frame-rate readout for testers: asks the display for the game's frame rate and
// shows "FPS: N" refreshed every so often.
#pragma once
#include "engine/Scene.h"

namespace bingo {

class FPSCounter : public engine::Component {
public:
    int TargetFrameRate = 60;  // what the display is asked to keep when the counter is made

    // Takes the text on its node (or below it) and sets the target frame rate.
    void Awake() override;
    void Update() override;

private:
    engine::Text* _fpsText = nullptr;
    float _hudRefreshRate = 1;  // seconds between readouts
    double _timer = 0;          // real time of the next readout
};

}  // namespace bingo
