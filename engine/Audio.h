// Sound output: clips loaded from WAV/OGG files, players that play one clip each, and
// the system that owns the device (SDL2_mixer) or keeps virtual time when there is none.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A loaded sound. A file that could not be read gives a clip of length 0 that plays nothing.
class AudioClip {
public:
    AudioClip(std::string path, float lengthSeconds);
    virtual ~AudioClip() = default;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Path() const { return _path; }
    // The id of a clip is the path it was loaded from.
    const std::string& Id() const { return _path; }
    float Length() const { return _length; }

private:
    std::string _path;
    float _length;
};

struct AudioRegistry;

// Plays one clip at a time. Time is kept by the audio system's Update, so a routine can
// wait for a sound to end on virtual time exactly as it does in the window.
class SoundPlayer {
public:
    virtual ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Changing the clip stops what was playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return _clip; }

    // Applied by the next Play.
    void SetLoop(bool loop) { _loop = loop; }
    bool Loop() const { return _loop; }
    // A muted player keeps playing silently.
    void SetMute(bool mute);
    bool Mute() const { return _mute; }
    // 0 (silent) to 1 (full); anything else throws std::invalid_argument.
    void SetVolume(float volume);
    float Volume() const { return _volume; }

    // Plays from the start; a sound still playing restarts. Without a clip (or with an
    // empty one) nothing plays.
    void Play();
    // Holds the position; Resume carries on from it. Both do nothing when not applicable.
    void Pause();
    void Resume();
    void Stop();
    // True while sounding (paused players are not playing).
    bool IsPlaying() const { return _playing && !_paused; }
    bool IsPaused() const { return _playing && _paused; }
    // Length of the clip in seconds (0 without one); position within it.
    float Length() const;
    float Time() const { return _time; }

protected:
    explicit SoundPlayer(std::shared_ptr<AudioRegistry> registry);
    // Hooks for a backend that drives a real device.
    virtual void OnPlay() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnStop() {}
    virtual void OnLevelChanged() {}  // mute or volume changed
    // The level to send to the device, 0..1.
    float EffectiveVolume() const { return _mute ? 0.f : _volume; }

private:
    friend class AudioSystem;
    void Advance(float seconds);

    std::shared_ptr<AudioRegistry> _registry;
    std::shared_ptr<AudioClip> _clip;
    bool _loop = false;
    bool _mute = false;
    float _volume = 1.f;
    bool _playing = false;
    bool _paused = false;
    float _time = 0.f;
};

// The sound device. Reached through engine::Ctx().audio.
class AudioSystem {
public:
    virtual ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Loads a WAV or OGG file. A missing or unreadable file gives a clip of length 0 and
    // one log line.
    virtual std::shared_ptr<AudioClip> LoadClip(const std::string& path) = 0;
    virtual std::unique_ptr<SoundPlayer> CreatePlayer() = 0;
    // Advances every player by the frame's unscaled time; negative time throws.
    void Update(float unscaledDelta);
    // True when nothing reaches a speaker (tests, or a machine without a sound device).
    virtual bool IsHeadless() const = 0;
    // Number of players alive.
    int PlayerCount() const;
    // Holds every player that is sounding now, as a phone does while something covers
    // the app; Release resumes exactly those (the ones still alive). A second Hold
    // before Release holds nothing more.
    void HoldAll();
    void ReleaseAll();
    bool IsHolding() const;
    // Stops the whole sound output while the app is in the background, and lets it go on
    // from where it stopped; what the players themselves paused or held stays as it was.
    virtual void PauseOutput(bool /*paused*/) {}

protected:
    AudioSystem();
    std::shared_ptr<AudioRegistry> _registry;
};

// The real device when `headless` is false and one can be opened; otherwise the silent
// backend on virtual time (a missing device is logged once, not an error).
std::unique_ptr<AudioSystem> CreateAudioSystem(bool headless);

// Reads the length in seconds of a WAV (PCM) or Ogg Vorbis file from its headers;
// a negative value when the file cannot be read or is of another kind.
float ReadSoundFileLength(const std::string& path);

}  // namespace engine
