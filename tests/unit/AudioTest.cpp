#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <SDL_mixer.h>
#include <unistd.h>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void PutLe(std::ofstream& o, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(char((v >> (8 * i)) & 0xff));
}

// A mono 16-bit WAV of a quiet tone, `seconds` long.
void WriteWav(const fs::path& path, double seconds, uint32_t rate) {
    const uint32_t frames = uint32_t(std::lround(seconds * rate));
    std::ofstream o(path, std::ios::binary);
    o.write("RIFF", 4);
    PutLe(o, 36 + frames * 2, 4);
    o.write("WAVEfmt ", 8);
    PutLe(o, 16, 4);
    PutLe(o, 1, 2);
    PutLe(o, 1, 2);
    PutLe(o, rate, 4);
    PutLe(o, rate * 2, 4);
    PutLe(o, 2, 2);
    PutLe(o, 16, 2);
    o.write("data", 4);
    PutLe(o, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) PutLe(o, uint16_t(int16_t(3000 * std::sin(i * 0.05))), 2);
}

// The two Ogg pages a Vorbis file's length is read from: the identification header
// (sample rate) and a last page whose granule position is the sample count.
void WriteOggHeaders(const fs::path& path, uint32_t rate, uint64_t samples) {
    std::ofstream o(path, std::ios::binary);
    auto page = [&](uint8_t type, uint64_t granule, const std::string& packet) {
        o.write("OggS", 4);
        o.put(0);
        o.put(char(type));
        for (int i = 0; i < 8; ++i) o.put(char((granule >> (8 * i)) & 0xff));
        PutLe(o, 7, 4);   // serial
        PutLe(o, 0, 4);   // sequence
        PutLe(o, 0, 4);   // checksum (not read)
        o.put(1);
        o.put(char(packet.size()));
        o.write(packet.data(), std::streamsize(packet.size()));
    };
    std::string ident("\x01vorbis", 7);
    ident += std::string("\0\0\0\0", 4);  // version
    ident += char(2);                     // channels
    for (int i = 0; i < 4; ++i) ident += char((rate >> (8 * i)) & 0xff);
    ident += std::string(13, '\0');
    page(2, 0, ident);
    page(0, samples / 2, std::string(40, 'a'));
    page(4, samples, std::string(40, 'b'));
}

class TempDir {
public:
    TempDir() {
        _path = fs::temp_directory_path() / ("bingo-audio-" + std::to_string(::getpid()) + "-" + std::to_string(++_n));
        fs::create_directories(_path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    fs::path operator/(const std::string& name) const { return _path / name; }

private:
    fs::path _path;
    static inline int _n = 0;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

void Advance(AudioSystem& audio, float seconds, float step = 1.f / 60.f) {
    for (float t = 0; t + step / 2 < seconds; t += step) audio.Update(step);
}

class HeadlessAudio : public ::testing::Test {
protected:
    HeadlessAudio() {
        WriteWav(dir / "one_second.wav", 1.0, 22050);
        audio = CreateAudioSystem(true);
        clip = audio->LoadClip((dir / "one_second.wav").string());
        player = audio->CreatePlayer();
        player->SetClip(clip);
    }
    TempDir dir;
    std::unique_ptr<AudioSystem> audio;
    std::shared_ptr<AudioClip> clip;
    std::unique_ptr<SoundPlayer> player;
};

}  // namespace

TEST_F(HeadlessAudio, OneShotPlaysForItsLengthThenStops) {
    ASSERT_TRUE(audio->IsHeadless());
    EXPECT_NEAR(player->Length(), 1.0f, 1e-4);
    player->Play();
    audio->Update(0.5f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->Time(), 0.5f, 1e-4);
    audio->Update(0.49f);
    EXPECT_TRUE(player->IsPlaying());
    audio->Update(0.02f);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Time(), 0.f);
}

TEST_F(HeadlessAudio, LoopKeepsPlayingAndWrapsItsTime) {
    player->SetLoop(true);
    player->Play();
    Advance(*audio, 2.5f, 0.1f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->Time(), 0.5f, 1e-3);
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    audio->Update(0.1f);
    EXPECT_EQ(player->Time(), 0.f);
}

TEST_F(HeadlessAudio, PauseHoldsTheTimeAndResumeCarriesOn) {
    player->Play();
    audio->Update(0.3f);
    player->Pause();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(player->IsPaused());
    audio->Update(5.f);
    EXPECT_NEAR(player->Time(), 0.3f, 1e-4);
    player->Resume();
    EXPECT_TRUE(player->IsPlaying());
    audio->Update(0.69f);
    EXPECT_TRUE(player->IsPlaying());
    audio->Update(0.02f);
    EXPECT_FALSE(player->IsPlaying());
    // Resuming a finished or stopped sound starts nothing.
    player->Resume();
    EXPECT_FALSE(player->IsPlaying());
}

TEST_F(HeadlessAudio, PlayWhilePlayingRestartsFromTheStart) {
    player->Play();
    audio->Update(0.8f);
    player->Play();
    EXPECT_EQ(player->Time(), 0.f);
    audio->Update(0.5f);
    EXPECT_TRUE(player->IsPlaying()) << "a restarted sound runs its full length again";
    // A paused sound played again starts over and sounds.
    player->Pause();
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->Time(), 0.f);
}

TEST_F(HeadlessAudio, MutedPlayerStillKeepsTimeAndChangingClipStops) {
    player->SetMute(true);
    player->SetVolume(0.8f);
    player->Play();
    audio->Update(0.4f);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->Mute());
    EXPECT_FLOAT_EQ(player->Volume(), 0.8f);
    player->SetClip(nullptr);
    EXPECT_FALSE(player->IsPlaying());
    player->Play();  // nothing to play
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->Length(), 0.f);
}

TEST_F(HeadlessAudio, InvalidArgumentsThrow) {
    for (float v : {-0.1f, 1.01f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(player->SetVolume(v), std::invalid_argument) << v;
    EXPECT_NO_THROW(player->SetVolume(0.f));
    EXPECT_NO_THROW(player->SetVolume(1.f));
    EXPECT_THROW(audio->Update(-0.01f), std::invalid_argument);
}

TEST(AudioClip, LengthsComeFromTheFileAndUnreadableFilesGiveSilentClips) {
    TempDir dir;
    WriteWav(dir / "quarter_22k.wav", 0.25, 22050);
    WriteWav(dir / "quarter_44k.wav", 0.25, 44100);
    WriteOggHeaders(dir / "three_seconds.ogg", 48000, 3 * 48000);
    std::ofstream(dir / "text.wav") << "this is not a sound";

    struct Case {
        std::string file;
        float length;
        const char* logged;  // nullptr: no log line
    } cases[] = {
        {"quarter_22k.wav", 0.25f, nullptr},
        {"quarter_44k.wav", 0.25f, nullptr},
        {"three_seconds.ogg", 3.f, nullptr},
        {"missing.wav", 0.f, "Sound file not found"},
        {"text.wav", 0.f, "Sound file not readable"},
    };
    auto audio = CreateAudioSystem(true);
    for (const auto& c : cases) {
        LogCapture log;
        const std::string path = (dir / c.file).string();
        auto clip = audio->LoadClip(path);
        EXPECT_NEAR(clip->Length(), c.length, 1e-3) << c.file;
        EXPECT_EQ(clip->Path(), path);
        if (c.logged) {
            ASSERT_EQ(log.Lines().size(), 1u) << c.file;
            EXPECT_TRUE(log.Contains(c.logged)) << c.file;
            EXPECT_TRUE(log.Contains(c.file)) << "the line names the file";
        } else {
            EXPECT_TRUE(log.Lines().empty()) << c.file;
        }
        // An empty clip plays nothing, so a routine waiting for it is not stuck.
        auto p = audio->CreatePlayer();
        p->SetClip(clip);
        p->Play();
        EXPECT_EQ(p->IsPlaying(), c.length > 0) << c.file;
    }
}

TEST(AudioDevice, MissingDeviceFallsBackToSilentPlaybackWithOneLogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_sound_driver");
    LogCapture log;
    auto audio = CreateAudioSystem(false);
    ASSERT_NE(audio, nullptr);
    EXPECT_TRUE(audio->IsHeadless());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.Contains("No sound device"));

    // The fallback keeps time like any headless system.
    TempDir dir;
    WriteWav(dir / "s.wav", 0.5, 22050);
    auto p = audio->CreatePlayer();
    p->SetClip(audio->LoadClip((dir / "s.wav").string()));
    p->Play();
    audio->Update(0.4f);
    EXPECT_TRUE(p->IsPlaying());
    audio->Update(0.2f);
    EXPECT_FALSE(p->IsPlaying());
}

// The real mixer on SDL's silent "dummy" device: channels for many players at once,
// and clips and players that outlive the system.
TEST(AudioDevice, MixerBackendPlaysManyPlayersAndSurvivesClosingFirst) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    LogCapture log;
    auto audio = CreateAudioSystem(false);
    if (audio->IsHeadless()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_TRUE(log.Lines().empty());

    TempDir dir;
    WriteWav(dir / "half.wav", 0.5, 22050);
    auto clip = audio->LoadClip((dir / "half.wav").string());
    EXPECT_NEAR(clip->Length(), 0.5f, 0.01f) << "measured after conversion to the device format";

    std::vector<std::unique_ptr<SoundPlayer>> players;
    for (int i = 0; i < 40; ++i) {
        players.push_back(audio->CreatePlayer());
        players.back()->SetClip(clip);
        players.back()->SetVolume(0.5f);
        players.back()->Play();
    }
    for (auto& p : players) EXPECT_TRUE(p->IsPlaying());
    players[3]->Pause();
    players[4]->Stop();
    audio->Update(0.3f);
    EXPECT_TRUE(players[0]->IsPlaying());
    EXPECT_TRUE(players[3]->IsPaused());
    EXPECT_FALSE(players[4]->IsPlaying());
    audio->Update(0.3f);
    EXPECT_FALSE(players[0]->IsPlaying());
    EXPECT_TRUE(players[3]->IsPaused());

    // Freed channels are reused rather than growing the mixer for ever.
    auto* mixer = dynamic_cast<SdlAudioSystem*>(audio.get());
    ASSERT_NE(mixer, nullptr);
    const int channels = mixer->ChannelCount();
    EXPECT_GE(channels, 40);
    players.erase(players.begin() + 20, players.end());
    for (int i = 0; i < 20; ++i) players.push_back(audio->CreatePlayer());
    EXPECT_EQ(audio->PlayerCount(), 40);
    EXPECT_EQ(mixer->ChannelCount(), channels);

    // The system goes first; the players and the clip are dropped after it.
    audio.reset();
    players[0]->Play();
    players[0]->SetMute(true);
    players.clear();
    clip.reset();
    EXPECT_TRUE(log.Lines().empty());
}

// The real mixer on SDL's silent "dummy" device; `mixer` is null where SDL has none.
class MixerOnDummyDevice : public ::testing::Test {
protected:
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<AudioSystem> audio = CreateAudioSystem(false);
    SdlAudioSystem* mixer = dynamic_cast<SdlAudioSystem*>(audio.get());
    TempDir dir;
};

// Sounds are decoded when first played, and those played longest ago are freed again
// while they are silent, so that a game's worth of spoken numbers never sits decoded at
// once; a sound that is playing is never freed, and a freed one plays again.
TEST_F(MixerOnDummyDevice, DecodesOnFirstPlayAndFreesTheSilentOnesPlayedLongestAgo) {
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    // 6 s at 22050 Hz mono: about 1 MB each in the device's 44.1 kHz stereo.
    constexpr double kSeconds = 6;
    const std::size_t decoded = static_cast<std::size_t>(kSeconds * 44100) * 4;
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 12; ++i) {
        const fs::path path = dir / ("call" + std::to_string(i) + ".wav");
        WriteWav(path, kSeconds, 22050);
        clips.push_back(audio->LoadClip(path.string()));
        EXPECT_NEAR(clips.back()->Length(), kSeconds, 1e-3);
    }
    EXPECT_EQ(mixer->DecodedBytes(), 0u) << "nothing is decoded before it plays";

    auto music = audio->CreatePlayer();
    music->SetClip(clips[0]);
    music->SetLoop(true);
    music->Play();
    auto calls = audio->CreatePlayer();
    for (std::size_t i = 1; i < clips.size(); ++i) {
        calls->SetClip(clips[i]);  // stops the one before
        calls->Play();
        EXPECT_LE(mixer->DecodedBytes(), SdlAudioSystem::kKeptSilentBytes + 3 * decoded) << i;
    }
    EXPECT_GE(mixer->DecodedBytes(), 2 * decoded);
    EXPECT_EQ(Mix_Playing(-1), 2) << "the looping sound was kept through it all";

    // The first call was freed long ago; it is decoded again and plays.
    calls->SetClip(clips[1]);
    calls->Play();
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_LE(mixer->DecodedBytes(), SdlAudioSystem::kKeptSilentBytes + 3 * decoded);
}

// The music is read from its file as it plays rather than decoded whole; it pauses,
// resumes, follows its player's level and stops with it. Only one sound at a time can
// stream: a second long sound while the music plays is decoded and plays on a channel.
TEST_F(MixerOnDummyDevice, StreamsALongSoundAndDecodesASecondOneWhileTheFirstPlays) {
    if (!mixer) GTEST_SKIP() << "SDL has no dummy audio driver here";
    const double seconds = SdlAudioSystem::kStreamedSeconds + 1;
    WriteWav(dir / "music.wav", seconds, 22050);
    WriteWav(dir / "other.wav", seconds, 22050);
    auto musicClip = audio->LoadClip((dir / "music.wav").string());
    auto otherClip = audio->LoadClip((dir / "other.wav").string());

    auto music = audio->CreatePlayer();
    music->SetClip(musicClip);
    music->SetLoop(true);
    music->SetVolume(0.5f);
    music->Play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(mixer->DecodedBytes(), 0u);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    music->SetMute(true);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    music->SetMute(false);

    audio->HoldAll();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio->ReleaseAll();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    auto other = audio->CreatePlayer();
    other->SetClip(otherClip);
    other->Play();
    EXPECT_EQ(Mix_Playing(-1), 1) << "the stream is taken: decoded instead";
    EXPECT_GT(mixer->DecodedBytes(), 0u);
    other->SetVolume(0.25f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2) << "the other player's level is not the music's";

    music->Stop();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    music->Play();
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    // Closing the system first leaves the players and clips harmless.
    audio.reset();
    music->Pause();
    music->Play();
    music.reset();
    musicClip.reset();
}
