#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {
constexpr int kSampleRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kInitialMixerChannels = 32;
// SDL numbers its open sound devices from 1 and keeps at most this many open at once.
constexpr SDL_AudioDeviceID kMaxDeviceIds = 16;
// Decoded sounds kept for their next play while they are silent (those playing are kept
// besides): the effects heard most often. A longer one heard again after a while is
// decoded again, in about a millisecond.
constexpr std::size_t kIdleDecodedBytes = SdlAudioSystem::kKeptSilentBytes;
}  // namespace

class SdlClip;
class SdlSoundPlayer;

// The open device, shared by the system, its players and its clips so that whichever
// outlives the others never touches a closed mixer.
struct SdlAudioDevice {
    bool open = true;
    int allocatedChannels = 0;
    int nextChannel = 0;
    std::vector<int> freeChannels;
    std::vector<std::weak_ptr<SdlClip>> clips;
    int frequency = kSampleRate;
    int outputChannels = kOutputChannels;
    int bytesPerSample = 2;
    std::uint64_t plays = 0;  // counts plays, to tell which clip sounded longest ago
    // The player whose clip plays on the mixer's one stream read from its file (null when
    // none); the others play decoded sounds on channels.
    const SdlSoundPlayer* streaming = nullptr;
    SDL_AudioDeviceID output = 0;  // the device the mixer plays on (0 when unknown)

    int AcquireChannel() {
        if (!freeChannels.empty()) {
            const int ch = freeChannels.back();
            freeChannels.pop_back();
            return ch;
        }
        const int ch = nextChannel++;
        if (nextChannel > allocatedChannels) {
            allocatedChannels *= 2;
            Mix_AllocateChannels(allocatedChannels);
        }
        return ch;
    }
    bool IsSounding(const Mix_Chunk* chunk) const {
        for (int ch = 0; ch < allocatedChannels; ++ch)
            if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) return true;  // paused counts as playing
        return false;
    }
    // Frees the decoded sound of the clips that sounded longest ago, keeping those that
    // are playing or paused (and `keep`), until the rest fit in kIdleDecodedBytes.
    void Trim(const Mix_Chunk* keep);
};

// A sound file, decoded into the device's format when it is first played and freed
// again when other sounds need the room: a game's worth of spoken numbers decoded at
// once would take over a hundred megabytes.
class SdlClip : public AudioClip {
public:
    SdlClip(std::string path, float length, Mix_Chunk* chunk, std::shared_ptr<SdlAudioDevice> device)
        : AudioClip(std::move(path), length), chunk(chunk), _device(std::move(device)) {}
    ~SdlClip() override {
        Free();
        if (_stream && _device->open) Mix_FreeMusic(_stream);
    }

    // A long sound (the music) is read from its file as it plays instead of being decoded
    // whole; null for a short one, or when the file cannot be opened that way.
    Mix_Music* Stream() {
        if (_stream || _streamFailed || chunk || Length() < SdlAudioSystem::kStreamedSeconds || !_device->open)
            return _stream;
        _stream = Mix_LoadMUS(Path().c_str());
        _streamFailed = _stream == nullptr;
        return _stream;
    }
    // Forgets the stream at closing (the mixer frees it).
    void CloseStream() {
        if (_stream) Mix_FreeMusic(_stream);
        _stream = nullptr;
    }

    // The decoded sound, decoded now if it is not; null when the file cannot be decoded
    // (said once).
    Mix_Chunk* Chunk() {
        lastPlay = ++_device->plays;
        if (chunk || _failed || !_device->open) return chunk;
        chunk = Decode(Path());
        _failed = chunk == nullptr;
        if (chunk) _device->Trim(chunk);
        return chunk;
    }
    void Free() {
        if (chunk && _device->open) Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
    std::size_t Bytes() const { return chunk ? chunk->alen : 0; }

    // Decodes a file into the device's format; null (and a log line) when it cannot.
    static Mix_Chunk* Decode(const std::string& path) {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            Log::Warning("Sound file could not be loaded: " + path + " (" + Mix_GetError() + ")");
            return nullptr;
        }
        // The converter leaves room for its work at several times the sound's size; only
        // the sound is kept.
        if (chunk->allocated && chunk->alen > 0)
            if (void* fitted = SDL_realloc(chunk->abuf, chunk->alen)) chunk->abuf = static_cast<Uint8*>(fitted);
        return chunk;
    }

    Mix_Chunk* chunk;
    std::uint64_t lastPlay = 0;

private:
    std::shared_ptr<SdlAudioDevice> _device;
    bool _failed = false;
    Mix_Music* _stream = nullptr;
    bool _streamFailed = false;
};

void SdlAudioDevice::Trim(const Mix_Chunk* keep) {
    std::vector<std::shared_ptr<SdlClip>> idle;
    std::size_t bytes = 0;
    for (const auto& weak : clips)
        if (auto clip = weak.lock(); clip && clip->chunk && clip->chunk != keep && !IsSounding(clip->chunk)) {
            bytes += clip->Bytes();
            idle.push_back(std::move(clip));
        }
    std::sort(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->lastPlay < b->lastPlay; });
    for (const auto& clip : idle) {
        if (bytes <= kIdleDecodedBytes) break;
        bytes -= clip->Bytes();
        clip->Free();
    }
}

class SdlSoundPlayer : public SoundPlayer {
public:
    SdlSoundPlayer(std::shared_ptr<AudioRegistry> registry, std::shared_ptr<SdlAudioDevice> device)
        : SoundPlayer(std::move(registry)), _device(std::move(device)), _channel(_device->AcquireChannel()) {
        ApplyLevel();
    }
    ~SdlSoundPlayer() override {
        if (!_device->open) return;
        OnStop();
        _device->freeChannels.push_back(_channel);
    }

protected:
    void OnPlay() override {
        if (!_device->open) return;
        auto* clip = dynamic_cast<SdlClip*>(Clip().get());
        if (!clip) return;
        // The stream is taken when no other player's sound is on it.
        Mix_Music* stream = clip->Stream();
        if (stream && (!_device->streaming || Streaming() || !Mix_PlayingMusic())) {
            _device->streaming = this;
            ApplyLevel();
            if (Mix_PlayMusic(stream, Loop() ? -1 : 0) == 0) return;
            Log::Warning(std::string("Sound could not start: ") + Mix_GetError());
            _device->streaming = nullptr;
            return;
        }
        Mix_Chunk* chunk = clip->Chunk();
        if (!chunk) return;
        ApplyLevel();
        if (Mix_PlayChannel(_channel, chunk, Loop() ? -1 : 0) < 0)
            Log::Warning(std::string("Sound could not start: ") + Mix_GetError());
    }
    void OnPause() override {
        if (!_device->open) return;
        if (Streaming()) Mix_PauseMusic();
        else Mix_Pause(_channel);
    }
    void OnResume() override {
        if (!_device->open) return;
        if (Streaming()) Mix_ResumeMusic();
        else Mix_Resume(_channel);
    }
    void OnStop() override {
        if (!_device->open) return;
        if (Streaming()) {
            Mix_HaltMusic();
            _device->streaming = nullptr;
        }
        Mix_HaltChannel(_channel);
    }
    void OnLevelChanged() override { ApplyLevel(); }

private:
    bool Streaming() const { return _device->streaming == this; }
    void ApplyLevel() {
        if (!_device->open) return;
        const int level = static_cast<int>(std::lround(EffectiveVolume() * MIX_MAX_VOLUME));
        Mix_Volume(_channel, level);
        if (Streaming()) Mix_VolumeMusic(level);
    }
    std::shared_ptr<SdlAudioDevice> _device;
    int _channel;
};

std::unique_ptr<SdlAudioSystem> SdlAudioSystem::Open(std::string& reason) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    // The mixer does not tell which device it opened: it is the one open after it that
    // was not open before.
    std::vector<bool> wasOpen(kMaxDeviceIds + 1);
    for (SDL_AudioDeviceID id = 1; id <= kMaxDeviceIds; ++id) wasOpen[id] = SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED;
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
        reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto device = std::make_shared<SdlAudioDevice>();
    Uint16 format = MIX_DEFAULT_FORMAT;
    Mix_QuerySpec(&device->frequency, &format, &device->outputChannels);
    device->bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    device->allocatedChannels = Mix_AllocateChannels(kInitialMixerChannels);
    for (SDL_AudioDeviceID id = 1; id <= kMaxDeviceIds && !device->output; ++id)
        if (!wasOpen[id] && SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) device->output = id;
    return std::unique_ptr<SdlAudioSystem>(new SdlAudioSystem(std::move(device)));
}

SdlAudioSystem::SdlAudioSystem(std::shared_ptr<SdlAudioDevice> device) : _device(std::move(device)) {}

void SdlAudioSystem::PauseOutput(bool paused) {
    if (_device->output) SDL_PauseAudioDevice(_device->output, paused ? 1 : 0);
}

SdlAudioSystem::~SdlAudioSystem() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    _device->streaming = nullptr;
    for (auto& weak : _device->clips)
        if (auto clip = weak.lock()) {
            if (clip->chunk) Mix_FreeChunk(clip->chunk);
            clip->chunk = nullptr;
            clip->CloseStream();
        }
    _device->open = false;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioClip> SdlAudioSystem::LoadClip(const std::string& path) {
    // A file whose length its headers tell is decoded when it is first played; any other
    // is decoded now, to learn its length or that it cannot be played.
    const float headerLength = ReadSoundFileLength(path);
    Mix_Chunk* chunk = nullptr;
    float length = headerLength;
    if (headerLength < 0) {
        chunk = SdlClip::Decode(path);
        if (!chunk) return std::make_shared<AudioClip>(path, 0.f);
        const double frameBytes = double(_device->bytesPerSample) * _device->outputChannels;
        length = float(chunk->alen / frameBytes / _device->frequency);
    }
    auto clip = std::make_shared<SdlClip>(path, length, chunk, _device);
    // Forget clips that are gone, then remember this one so closing can free it.
    std::erase_if(_device->clips, [](const std::weak_ptr<SdlClip>& w) { return w.expired(); });
    _device->clips.push_back(clip);
    return clip;
}

std::unique_ptr<SoundPlayer> SdlAudioSystem::CreatePlayer() {
    return std::make_unique<SdlSoundPlayer>(_registry, _device);
}

int SdlAudioSystem::ChannelCount() const { return _device->allocatedChannels; }

std::size_t SdlAudioSystem::DecodedBytes() const {
    std::size_t bytes = 0;
    for (const auto& weak : _device->clips)
        if (auto clip = weak.lock()) bytes += clip->Bytes();
    return bytes;
}

}  // namespace engine
