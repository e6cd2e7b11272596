// The audio manager: one reusable player per effect, the sound and music switches
// stored in the record and applied to the players, the music's own player, and buttons
// wired to click before their action.
#include <gtest/gtest.h>

#include <fstream>

#include "UiFixture.h"
#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"

using bingo::AudioID;
using bingo::AudioManager;

namespace {

// Runs the audio manager on the UI fixture's audio system and looks at the players it hands out:
// playing, muted, looping, position and clip. The screens are chosen before StartApp and the
// manager is built after it, since the switches it reads and saves live in the game's record.
// Tests change a switch or start a sound, let virtual time pass with Seconds, and compare the
// players with the stored text of the record.
class AudioManagerTest : public UiFixture {
public:
    AudioManagerTest() {
        UseScreens({{bingo::UIPanelID::Loading, false, Probe()}});
        StartApp();
        sounds = std::make_unique<AudioManager>(AudioManager::LoadClips(*audio, SoundsDir()));
    }
    ~AudioManagerTest() override { sounds.reset(); }

    std::unique_ptr<AudioManager> sounds;
};

TEST_F(AudioManagerTest, EffectsPlayMutedWhileSoundIsOffAndSwitchingOnUnmutesThemAtOnce) {
    game->GameData.IsSoundOn = false;
    // With sound off an effect still starts and is merely muted, so switching the sound on can
    // make it heard halfway through.
    engine::SoundPlayer* win = sounds->PlayOneShot(AudioID::Win);
    engine::SoundPlayer* spin = sounds->PlayLoop(AudioID::Spin);
    EXPECT_TRUE(win->IsPlaying());
    EXPECT_TRUE(win->Mute());
    EXPECT_TRUE(spin->Loop());
    // A short step keeps the one-shot still playing when the switch changes.
    Seconds(0.1);

    sounds->SetSoundState(true);
    EXPECT_FALSE(win->Mute());
    EXPECT_FALSE(spin->Mute()) << "a looping sound still playing is unmuted too";
    EXPECT_TRUE(spin->IsPlaying());
    EXPECT_TRUE(game->GameData.IsSoundOn);
    EXPECT_NE(StoredRecord().find("\"IsSoundOn\":true"), std::string::npos) << "saved at once";

    sounds->SetSoundState(false);
    EXPECT_TRUE(win->Mute());
    EXPECT_TRUE(spin->Mute());
    EXPECT_NE(StoredRecord().find("\"IsSoundOn\":false"), std::string::npos);
}

TEST_F(AudioManagerTest, TheSameEffectRestartsOnItsOnePlayerInsteadOfOverlapping) {
    game->GameData.IsSoundOn = true;
    engine::SoundPlayer* first = sounds->PlayOneShot(AudioID::Win);
    Seconds(0.1);
    // Shows that the position has really moved, so the 0 found after the second call can only come
    // from a restart.
    EXPECT_GT(first->Time(), 0.05f);
    // The number of sources is compared before and after, to show that a repeat reuses its player
    // and adds none.
    const auto players = sounds->SourcesRoot().size();
    engine::SoundPlayer* second = sounds->PlayOneShot(AudioID::Win);
    EXPECT_EQ(second, first);
    EXPECT_EQ(sounds->SourcesRoot().size(), players);
    EXPECT_FLOAT_EQ(second->Time(), 0) << "restarted from the start";
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_NE(sounds->PlayOneShot(AudioID::CellClick), first) << "each effect has its own player";
}

TEST_F(AudioManagerTest, MusicSwitchedOffBeforeItStartsIsStoredLoggedAndHonouredLater) {
    game->GameData.IsMusicOn = true;
    {
        engine::LogCapture log;
        // No music has been played yet, so there is no player to mute or pause and both calls log
        // the same error. The switch is stored all the same, and the player made later starts
        // muted because of it.
        sounds->SetMusicState(false);
        sounds->PauseBackgroundMusic(true);
        ASSERT_EQ(log.Lines().size(), 2u);
        for (const auto& line : log.Lines()) {
            EXPECT_EQ(line.text, "Background audio source not initialized!");
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
    }
    EXPECT_FALSE(game->GameData.IsMusicOn);
    EXPECT_NE(StoredRecord().find("\"IsMusicOn\":false"), std::string::npos);

    sounds->PlayBackgroundMusic();
    engine::SoundPlayer* music = sounds->BackgroundMusic();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Mute());
    EXPECT_TRUE(music->Loop());
    EXPECT_FLOAT_EQ(music->Volume(), 0.8f);
    EXPECT_GT(music->Length(), 0) << "the generated music track";

    sounds->SetMusicState(true);
    EXPECT_FALSE(music->Mute());
    // Music and effects have separate switches, so turning the effects off must not touch the
    // music's mute.
    sounds->SetSoundState(false);
    EXPECT_FALSE(music->Mute()) << "the sound switch leaves the music alone";
}

TEST_F(AudioManagerTest, MusicPausesAndResumesWhereItWas) {
    sounds->PlayBackgroundMusic();
    engine::SoundPlayer* music = sounds->BackgroundMusic();
    Seconds(0.5);
    sounds->PauseBackgroundMusic(true);
    // The position at the pause is the reference for both checks: unchanged after a second of
    // pause, and half a second further on after half a second of play. Had the pause been counted,
    // the last value would be near at + 1.5, far outside the tolerance of 0.02.
    const float at = music->Time();
    Seconds(1);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Time(), at);
    sounds->PauseBackgroundMusic(false);
    EXPECT_TRUE(music->IsPlaying());
    Seconds(0.5);
    EXPECT_NEAR(music->Time(), at + 0.5f, 0.02f);
}

TEST_F(AudioManagerTest, GivenClipsShareTheUndefinedPlayer) {
    auto one = audio->LoadClip(AudioManager::SpokenNumberPath(SoundsDir(), "en", 1));
    auto two = audio->LoadClip(AudioManager::SpokenNumberPath(SoundsDir(), "en", 2));
    // Clips passed in directly have no sound id of their own, so they all use the player filed
    // under Undefined. The second call puts its clip in place of the first, and two spoken numbers
    // never overlap.
    engine::SoundPlayer* a = sounds->PlayOneShot(one);
    engine::SoundPlayer* b = sounds->PlayOneShot(two);
    EXPECT_EQ(a, b);
    EXPECT_EQ(b, sounds->Player(AudioID::Undefined));
    EXPECT_EQ(b->Clip(), two);
}

TEST_F(AudioManagerTest, AWiredButtonClicksBeforeItsActionRuns) {
    game->GameData.IsSoundOn = true;
    engine::Node* node = scene.Canvas()->AddChild("Play");
    auto* button = node->AddComponent<engine::Button>();
    bool clickWasPlaying = false;
    int actions = 0;
    EXPECT_EQ(bingo::AddClickListenerWithSound(button, [&] {
                  // The click is looked up inside the action, which proves that it was already
                  // playing when the action ran and not just by the end of the tap.
                  engine::SoundPlayer* click = sounds->Player(AudioID::ButtonClick);
                  clickWasPlaying = click && click->IsPlaying();
                  ++actions;
              }),
              button);
    button->Click();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(clickWasPlaying);
    EXPECT_THROW(bingo::AddClickListenerWithSound(nullptr, [] {}), std::invalid_argument);
}

TEST_F(AudioManagerTest, MissingSpokenNumbersAreReportedInOneLine) {
    const std::filesystem::path dir = dataDir + "/sounds";
    // Builds a full set of 75 numbers for both languages. The files are empty, which is enough
    // here because the report depends on whether they exist.
    for (const char* locale : {"en", "ru"}) {
        std::filesystem::create_directories(dir / locale);
        for (int n = 1; n <= 75; ++n) std::ofstream(AudioManager::SpokenNumberPath(dir.string(), locale, n));
    }
    {
        engine::LogCapture log;
        AudioManager::LoadClips(*audio, dir.string());
        EXPECT_EQ(log.Count("Spoken ball numbers"), 0);
    }
    // One language lacks a single number and the other its whole folder. Both gaps must end up in
    // one line that names the two languages, not in a line per file.
    std::filesystem::remove(AudioManager::SpokenNumberPath(dir.string(), "ru", 40));
    std::filesystem::remove_all(dir / "en");
    engine::LogCapture log;
    const auto rows = AudioManager::LoadClips(*audio, dir.string());
    EXPECT_EQ(log.Count("Spoken ball numbers missing (en, ru)"), 1);
    // The rows cover the sounds with an id, so missing spoken numbers don't change their count.
    EXPECT_EQ(rows.size(), 17u) << "one clip row per sound but Undefined";
}

}  // namespace
