// Plays every sound of the game: the looping background music and the short effects,
// one reusable player per effect, honouring the player's sound and music switches.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace bingo {

enum class AudioID : int {
    BackgroundMusic = 0,
    ButtonClick = 1,
    Win = 2,
    Spin = 3,
    ReadyGo = 4,
    Undefined = 5,  // the shared player for sounds given as clips (the spoken ball numbers)
    GameOver = 6,
    ExtraAdd = 7,
    ExtraClose = 8,
    ExtraMul = 9,
    CellClick = 10,
    LuckySlotGetReward = 11,
    ExtraRewardFillCompleted = 12,
    WrongTap = 13,          // a tap on a number that was not called
    CoinsArrive = 14,       // reward icons landing on their balance
    ChestCardFlip = 15,     // a lucky-chest card turning over
    MultiplierLanded = 16,  // the double reward's marker settling on its multiplier
    RewardsSummary = 17,    // the rewards summary opening
};
std::string_view ToString(AudioID id);

// Design row: the clip of one sound id.
struct AudioData {
    AudioID ID = AudioID::Undefined;
    std::shared_ptr<engine::AudioClip> Clip;
};

class AudioManager {
public:
    static AudioManager* Instance;

    // Registers the shared instance and indexes the clips (a later row for an id wins).
    explicit AudioManager(std::vector<AudioData> audioClips);
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // The game's clips from the generated sound folder, one row per effect id and the
    // music. Logs one line when the spoken ball numbers are missing there.
    static std::vector<AudioData> LoadClips(engine::AudioSystem& audio, const std::string& soundsDir);
    // Where the spoken number `number` (1..75) lives for a locale.
    static std::string SpokenNumberPath(const std::string& soundsDir, const std::string& locale, int number);
    // Where the call of `number` with its column letter ("B, 9") lives for a locale.
    static std::string SpokenCallPath(const std::string& soundsDir, const std::string& locale, int number);

    // Plays effect `id` from the start on its own player (created on first use), muted
    // while sound is off. The player is kept, so a looping sound can be stopped through it.
    engine::SoundPlayer* PlayOneShot(AudioID id, bool loop = false);
    // Plays `clip` on the shared Undefined player.
    engine::SoundPlayer* PlayOneShot(std::shared_ptr<engine::AudioClip> clip, bool loop = false);
    engine::SoundPlayer* PlayLoop(AudioID id) { return PlayOneShot(id, true); }
    // Plays effect `id` once when the game's sound is set up (a panel may run without it,
    // in tools and tests); null otherwise.
    static engine::SoundPlayer* TryPlay(AudioID id);

    // Starts the looping music on a new player, muted while music is off.
    void PlayBackgroundMusic();
    // The settings' switches: stored in the player record at once, applied to the players.
    void SetMusicState(bool isOn);
    void SetSoundState(bool isOn);
    void PauseBackgroundMusic(bool isPaused);

    // Every player made so far (effects and music), in creation order.
    const std::vector<std::unique_ptr<engine::SoundPlayer>>& SourcesRoot() const { return _sourcesRoot; }
    // The player of effect `id`, or null before its first use.
    engine::SoundPlayer* Player(AudioID id) const;
    engine::SoundPlayer* BackgroundMusic() const { return _backgroundMusic; }

    std::vector<AudioData> AudioClips;
    float MusicVolume = 0.8f;

private:
    engine::SoundPlayer* AddPlayer();
    engine::SoundPlayer* PlayerFor(AudioID id);
    engine::SoundPlayer* Play(engine::SoundPlayer* player, bool loop);

    std::vector<std::unique_ptr<engine::SoundPlayer>> _sourcesRoot;
    std::map<AudioID, std::shared_ptr<engine::AudioClip>> _audioClips;
    std::map<AudioID, engine::SoundPlayer*> _allPlayers;
    engine::SoundPlayer* _backgroundMusic = nullptr;
};

}  // namespace bingo
