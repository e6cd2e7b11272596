/*
 * Makes clips that carry a path and a length measured from the sound file, and players that add
 * nothing to SoundPlayer and share this system's registry.
 */
#include "engine/HeadlessAudio.h"

#include <filesystem>

#include "engine/Log.h"

namespace engine {
namespace {

class HeadlessSoundPlayer : public SoundPlayer {
public:
    explicit HeadlessSoundPlayer(std::shared_ptr<AudioRegistry> registry) : SoundPlayer(std::move(registry)) {}
};

}  // namespace

std::shared_ptr<AudioClip> HeadlessAudioSystem::LoadClip(const std::string& path) {
    const float length = ReadSoundFileLength(path);
    // A negative length means the file could not be measured; the caller still gets a clip, of
    // length 0, not null.
    if (length < 0) {
        std::error_code ec;
        const bool exists = std::filesystem::exists(path, ec);
        Log::Warning((exists ? "Sound file not readable: " : "Sound file not found: ") + path);
        return std::make_shared<AudioClip>(path, 0.f);
    }
    return std::make_shared<AudioClip>(path, length);
}

std::unique_ptr<SoundPlayer> HeadlessAudioSystem::CreatePlayer() {
    return std::make_unique<HeadlessSoundPlayer>(_registry);
}

}  // namespace engine
