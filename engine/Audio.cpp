/*
 * Keeps the playing state of sounds on virtual time and measures sound files. A player enters the
 * shared registry when built; AudioSystem::Update walks that registry to move each running
 * player's clock, while hooks such as OnPlay and OnStop tell a backend what changed. HoldAll and
 * ReleaseAll pause and resume players through the same registry. ReadSoundFileLength works apart
 * from all this: it picks a WAV or Ogg parser by the file's first four bytes.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/HeadlessAudio.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"

namespace engine {

// Players alive under one audio system; shared so that either side may go first.
struct AudioRegistry {
    std::vector<SoundPlayer*> players;
    std::vector<SoundPlayer*> held;  // paused by HoldAll, resumed by ReleaseAll
    bool holding = false;
};

// ------------------------------------------------------------------ AudioClip

AudioClip::AudioClip(std::string path, float lengthSeconds) : _path(std::move(path)), _length(lengthSeconds) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(lengthSeconds >= 0)) throw std::invalid_argument("AudioClip: length must be zero or positive");
}

// ------------------------------------------------------------------ SoundPlayer

SoundPlayer::SoundPlayer(std::shared_ptr<AudioRegistry> registry) : _registry(std::move(registry)) {
    _registry->players.push_back(this);
}

SoundPlayer::~SoundPlayer() {
    // Leaves both lists, so that neither Update nor ReleaseAll can reach a destroyed player.
    auto& p = _registry->players;
    p.erase(std::remove(p.begin(), p.end(), this), p.end());
    std::erase(_registry->held, this);
}

void SoundPlayer::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the clip already in use leaves a running sound alone.
    if (clip == _clip) return;
    // Stops before the swap, so OnStop runs while the old clip is still set.
    Stop();
    _clip = std::move(clip);
}

void SoundPlayer::SetMute(bool mute) {
    if (_mute == mute) return;
    _mute = mute;
    OnLevelChanged();
}

void SoundPlayer::SetVolume(float volume) {
    // The range is checked first, so NaN and out-of-range values throw before any state changes.
    if (!(volume >= 0.f && volume <= 1.f)) throw std::invalid_argument("SoundPlayer: volume must lie in 0..1");
    if (_volume == volume) return;
    _volume = volume;
    OnLevelChanged();
}

float SoundPlayer::Length() const { return _clip ? _clip->Length() : 0.f; }

void SoundPlayer::Play() {
    // A restart goes through Stop, so a backend gets OnStop before the new OnPlay.
    if (_playing) Stop();
    // Also guarantees that Advance never divides by a zero length when it wraps a loop.
    if (Length() <= 0.f) return;
    _playing = true;
    _paused = false;
    _time = 0.f;
    OnPlay();
}

void SoundPlayer::Pause() {
    if (!_playing || _paused) return;
    _paused = true;
    OnPause();
}

void SoundPlayer::Resume() {
    if (!_playing || !_paused) return;
    _paused = false;
    OnResume();
}

void SoundPlayer::Stop() {
    if (!_playing) return;
    _playing = false;
    _paused = false;
    _time = 0.f;
    OnStop();
}

void SoundPlayer::Advance(float seconds) {
    if (!_playing || _paused) return;
    const float length = Length();
    _time += seconds;
    if (_time < length) return;
    if (_loop) {
        // Keeps the overshoot instead of restarting at 0: with a 2 s clip, 1.9 s plus a 0.3 s step
        // gives 2.2 s, which wraps to 0.2 s. A step longer than several loops wraps just as well.
        _time = std::fmod(_time, length);
    } else {
        // The device has finished the sound on its own.
        _playing = false;
        _time = 0.f;
    }
}

// ------------------------------------------------------------------ AudioSystem

AudioSystem::AudioSystem() : _registry(std::make_shared<AudioRegistry>()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::Update(float unscaledDelta) {
    if (!(unscaledDelta >= 0.f)) throw std::invalid_argument("AudioSystem::Update: delta must be zero or positive");
    // Advancing moves a player's own clock only: no player is made or freed meanwhile.
    for (SoundPlayer* p : _registry->players) p->Advance(unscaledDelta);
}

int AudioSystem::PlayerCount() const { return static_cast<int>(_registry->players.size()); }

void AudioSystem::HoldAll() {
    if (_registry->holding) return;
    _registry->holding = true;
    // Players already paused are passed over, so ReleaseAll will not start a sound that its owner
    // had paused.
    for (SoundPlayer* p : _registry->players)
        if (p->IsPlaying()) {
            p->Pause();
            _registry->held.push_back(p);
        }
}

void AudioSystem::ReleaseAll() {
    if (!_registry->holding) return;
    _registry->holding = false;
    // Takes the list out before resuming, leaving it empty for the next HoldAll. A player stopped
    // during the hold stays silent, because Resume ignores one that is not playing.
    const auto held = std::move(_registry->held);
    _registry->held.clear();
    for (SoundPlayer* p : held) p->Resume();
}

bool AudioSystem::IsHolding() const { return _registry->holding; }

std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless) {
    if (!headless) {
        std::string reason;
        // Open fills `reason` when it gives no system; control then falls through to the silent
        // backend.
        if (auto real = SdlAudioSystem::Open(reason)) return real;
        Log::Warning("No sound device (" + reason + "); sound stays silent");
    }
    return std::make_unique<HeadlessAudioSystem>();
}

// ------------------------------------------------------------------ file lengths

namespace {

// Assembles the bytes by hand, so the result does not depend on the host's byte order or on
// alignment.
uint32_t ReadLe32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t ReadLe16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Walks the RIFF chunks until "data", skipping unknown ones. Returns -1 if the file ends first or
// no usable "fmt " chunk came before the data.
float WavLength(std::ifstream& in) {
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12)) return -1;
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return -1;
    uint32_t rate = 0, blockAlign = 0;
    bool haveFormat = false;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const uint32_t size = ReadLe32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return -1;
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) return -1;
            rate = ReadLe32(fmt + 4);
            blockAlign = ReadLe16(fmt + 12);
            haveFormat = rate > 0 && blockAlign > 0;
            // Skips what is left of the chunk plus the pad byte that follows an odd size: 18 skips
            // 2 bytes, 17 skips 1 and the pad.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return -1;
            // Whole sample frames divided by the rate: 176400 bytes in 4-byte frames at 44100 Hz
            // are 44100 frames, so 1 s. The size comes from the chunk header; the samples are not
            // read.
            return float(double(size / blockAlign) / rate);
        } else {
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    return -1;
}

// Sample rate from the Vorbis identification header, sample count from the granule
// position of the last page.
float OggLength(std::ifstream& in) {
    // Room for the largest page header: 27 fixed bytes and a segment table of up to 255 entries,
    // its length given by byte 26.
    unsigned char page[27 + 255];
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(page), 27)) return -1;
    if (std::memcmp(page, "OggS", 4) != 0) return -1;
    const int segments = page[26];
    if (!in.read(reinterpret_cast<char*>(page + 27), segments)) return -1;
    unsigned char ident[16];
    if (!in.read(reinterpret_cast<char*>(ident), 16)) return -1;
    if (ident[0] != 1 || std::memcmp(ident + 1, "vorbis", 6) != 0) return -1;
    const uint32_t rate = ReadLe32(ident + 12);
    if (rate == 0) return -1;

    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An Ogg page takes at most 65307 bytes, so the last 64 KiB are enough to hold the start of
    // the final page.
    const std::streamoff tail = std::min<std::streamoff>(size, 65536);
    std::vector<unsigned char> buf(static_cast<size_t>(tail));
    in.seekg(size - tail);
    if (!in.read(reinterpret_cast<char*>(buf.data()), tail)) return -1;
    // Searches backwards from the last place where a 27-byte header fits, so the first match is
    // the latest page. A tail under 27 bytes skips the loop and yields -1.
    for (std::streamoff i = tail - 27; i >= 0; --i) {
        const unsigned char* p = buf.data() + i;
        if (std::memcmp(p, "OggS", 4) != 0 || p[4] != 0) continue;
        uint64_t granule = 0;
        // The granule position is little-endian in bytes 6 to 13, so the highest byte goes in
        // first. At 44100 Hz, a granule of 88200 gives 2 s.
        for (int b = 7; b >= 0; --b) granule = (granule << 8) | p[6 + b];
        if (granule == ~uint64_t(0)) continue;  // a page where no packet ends
        return float(double(granule) / rate);
    }
    return -1;
}

}  // namespace

float ReadSoundFileLength(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    char magic[4];
    if (!in.read(magic, 4)) return -1;
    // Rewinds because WavLength reads the signature again as part of its header.
    in.seekg(0);
    if (std::memcmp(magic, "RIFF", 4) == 0) return WavLength(in);
    if (std::memcmp(magic, "OggS", 4) == 0) return OggLength(in);
    return -1;
}

}  // namespace engine
