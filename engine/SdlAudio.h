// The audio backend on a real sound device (SDL2_mixer): one mixer channel per player,
// volume and pause per channel; time is kept as on the silent backend.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/Audio.h"

namespace engine {

struct SdlAudioDevice;

class SdlAudioSystem : public AudioSystem {
public:
    // Opens the default device; nullptr (with the reason) when there is none.
    static std::unique_ptr<SdlAudioSystem> Open(std::string& reason);
    ~SdlAudioSystem() override;

    std::shared_ptr<AudioClip> LoadClip(const std::string& path) override;
    std::unique_ptr<SoundPlayer> CreatePlayer() override;
    bool IsHeadless() const override { return false; }
    void PauseOutput(bool paused) override;
    // Mixer channels allocated so far (grows with the number of players).
    int ChannelCount() const;
    // Bytes of decoded sound held now. Clips are decoded when first played; of those not
    // sounding, the ones played longest ago are freed past kKeptSilentBytes.
    std::size_t DecodedBytes() const;
    static constexpr std::size_t kKeptSilentBytes = 1u << 20;
    // Sounds at least this long (the music) are read from their file as they play, one at
    // a time, instead of being decoded whole.
    static constexpr float kStreamedSeconds = 8.f;

private:
    explicit SdlAudioSystem(std::shared_ptr<SdlAudioDevice> device);
    std::shared_ptr<SdlAudioDevice> _device;
};

}  // namespace engine
