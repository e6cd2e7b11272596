// The silent audio backend: clips are measured from their files and players keep virtual
// time, so tests and machines without a sound device behave like the real game.
#pragma once
#include "engine/Audio.h"

namespace engine {

class HeadlessAudioSystem : public AudioSystem {
public:
    HeadlessAudioSystem() = default;
    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    std::unique_ptr<SoundPlayer> CreatePlayer() override;
    bool IsHeadless() const override { return true; }
};

}  // namespace engine
