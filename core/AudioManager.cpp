/*
 * Plays sounds through players created on first use, one for each AudioID and reused afterwards,
 * while the music has a player of its own. Muting follows the flags in the game record: they are
 * read when a sound starts and pushed to the existing players when a setting changes. _sourcesRoot
 * keeps the players alive, and the other members only point to them. PlayBackgroundMusic() has to
 * run before the music can be muted or paused; until then those calls log an error.
 */
#include "core/AudioManager.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "core/GameManager.h"
#include "engine/Context.h"
#include "engine/Log.h"

namespace bingo {

AudioManager* AudioManager::Instance = nullptr;

namespace {

// The generated sound file of each id (Undefined has none: it plays whatever it is given).
struct ClipFile {
    AudioID id;
    const char* file;
};
// The size must match the rows: with too few, the rest would hold a null file name, from which
// LoadClips() would try to build a path.
constexpr std::array<ClipFile, 17> kClipFiles = {{
    {AudioID::BackgroundMusic, "music.wav"},
    {AudioID::ButtonClick, "click.wav"},
    {AudioID::Win, "win.wav"},
    {AudioID::Spin, "spin.wav"},
    {AudioID::ReadyGo, "ready_go.wav"},
    {AudioID::GameOver, "game_over.wav"},
    {AudioID::ExtraAdd, "extra_add.wav"},
    {AudioID::ExtraClose, "extra_close.wav"},
    {AudioID::ExtraMul, "extra_mul.wav"},
    {AudioID::CellClick, "cell_click.wav"},
    {AudioID::LuckySlotGetReward, "lucky_slot.wav"},
    {AudioID::ExtraRewardFillCompleted, "fill_completed.wav"},
    {AudioID::WrongTap, "wrong_tap.wav"},
    {AudioID::CoinsArrive, "coins_arrive.wav"},
    {AudioID::ChestCardFlip, "chest_flip.wav"},
    {AudioID::MultiplierLanded, "multiplier_landed.wav"},
    {AudioID::RewardsSummary, "rewards_summary.wav"},
}};

// Locales whose ball numbers are spoken.
constexpr std::array<const char*, 2> kSpokenLocales = {"en", "ru"};
constexpr int kSpokenNumberCount = 75;

// Null when there is no game manager; sound and music then both count as on, and changed settings
// are not stored.
GameData* Record() {
    return GameManager::Instance ? &GameManager::Instance->GameData : nullptr;
}

bool IsSoundOn() {
    const GameData* data = Record();
    return !data || data->IsSoundOn;
}

bool IsMusicOn() {
    const GameData* data = Record();
    return !data || data->IsMusicOn;
}

void SaveRecord() {
    if (GameManager::Instance) GameManager::Instance->SaveGameData();
}

constexpr const char* kNoMusicPlayer = "Background audio source not initialized!";

}  // namespace

std::string_view ToString(AudioID id) {
    // Indexed by the enum's numeric value, so the order here must follow the declaration of
    // AudioID: value 5 gives "Undefined", 6 gives "GameOver".
    static constexpr std::array<std::string_view, 18> names = {
        "BackgroundMusic", "ButtonClick", "Win", "Spin", "ReadyGo", "Undefined", "GameOver",
        "ExtraAdd", "ExtraClose", "ExtraMul", "CellClick", "LuckySlotGetReward", "ExtraRewardFillCompleted",
        "WrongTap", "CoinsArrive", "ChestCardFlip", "MultiplierLanded", "RewardsSummary"};
    const int i = static_cast<int>(id);
    return i >= 0 && i < static_cast<int>(names.size()) ? names[i] : std::string_view("Unknown");
}

AudioManager::AudioManager(std::vector<AudioData> audioClips) : AudioClips(std::move(audioClips)) {
    Instance = this;
    // If an id occurs twice, the later row's clip wins.
    for (const auto& row : AudioClips) _audioClips[row.ID] = row.Clip;
}

AudioManager::~AudioManager() {
    if (Instance == this) Instance = nullptr;
}

std::string AudioManager::SpokenNumberPath(const std::string& soundsDir, const std::string& locale, int number) {
    // Numbers are padded to two digits: 7 in "en" gives en/07.wav under the sounds folder. The
    // buffer just holds the longest int, 11 characters with its sign, plus ".wav" and the
    // terminator.
    char name[16];
    std::snprintf(name, sizeof name, "%02d.wav", number);
    return (std::filesystem::path(soundsDir) / locale / name).string();
}

std::string AudioManager::SpokenCallPath(const std::string& soundsDir, const std::string& locale, int number) {
    char name[24];
    // Same padding with a prefix: 7 gives call_07.wav. LoadClips() does not check for these files.
    std::snprintf(name, sizeof name, "call_%02d.wav", number);
    return (std::filesystem::path(soundsDir) / locale / name).string();
}

std::vector<AudioData> AudioManager::LoadClips(engine::AudioSystem& audio, const std::string& soundsDir) {
    std::vector<AudioData> rows;
    for (const auto& f : kClipFiles)
        rows.push_back({f.id, audio.LoadClip((std::filesystem::path(soundsDir) / f.file).string())});

    std::string missing;
    for (const char* locale : kSpokenLocales) {
        for (int n = 1; n <= kSpokenNumberCount; ++n) {
            // With an error code, exists() returns false on a failed lookup instead of throwing,
            // so a folder that cannot be read counts as lacking its files.
            std::error_code ec;
            if (!std::filesystem::exists(SpokenNumberPath(soundsDir, locale, n), ec)) {
                // One absent number is enough to name the locale, so the scan moves on to the
                // next; if both are incomplete the text reads "en, ru".
                missing += missing.empty() ? locale : std::string(", ") + locale;
                break;
            }
        }
    }
    if (!missing.empty())
        engine::Log::Warning("Spoken ball numbers missing (" + missing + ") in " + soundsDir +
                             "; balls are drawn without a voice");
    return rows;
}

engine::SoundPlayer* AudioManager::AddPlayer() {
    engine::AudioSystem* audio = engine::Ctx().audio;
    if (!audio) throw std::logic_error("AudioManager: no audio system installed");
    // The vector holds owning pointers, so the raw pointers handed out stay valid when it grows.
    _sourcesRoot.push_back(audio->CreatePlayer());
    return _sourcesRoot.back().get();
}

engine::SoundPlayer* AudioManager::Player(AudioID id) const {
    auto it = _allPlayers.find(id);
    return it == _allPlayers.end() ? nullptr : it->second;
}

engine::SoundPlayer* AudioManager::PlayerFor(AudioID id) {
    if (auto* existing = Player(id)) return existing;
    engine::SoundPlayer* player = AddPlayer();
    auto clip = _audioClips.find(id);
    // An id without a clip still gets a player and keeps it. The Undefined id depends on this, as
    // its clip is supplied with each PlayOneShot() call that passes one.
    if (clip != _audioClips.end()) player->SetClip(clip->second);
    _allPlayers[id] = player;
    return player;
}

engine::SoundPlayer* AudioManager::Play(engine::SoundPlayer* player, bool loop) {
    player->SetLoop(loop);
    // With sound off the player is started all the same, only muted, so a looping sound can be
    // heard once SetSoundState() turns sound back on.
    player->SetMute(!IsSoundOn());
    player->Play();
    return player;
}

engine::SoundPlayer* AudioManager::PlayOneShot(AudioID id, bool loop) {
    return Play(PlayerFor(id), loop);
}

// For callers that may run without a manager or an audio system: they get null, where
// PlayOneShot() would throw on creating a player.
engine::SoundPlayer* AudioManager::TryPlay(AudioID id) {
    engine::Context* ctx = engine::TryCtx();
    if (!Instance || !ctx || !ctx->audio) return nullptr;
    return Instance->PlayOneShot(id);
}

engine::SoundPlayer* AudioManager::PlayOneShot(std::shared_ptr<engine::AudioClip> clip, bool loop) {
    // Clips passed in directly all share this one player, so a new clip replaces the one before
    // it.
    engine::SoundPlayer* player = PlayerFor(AudioID::Undefined);
    player->SetClip(std::move(clip));
    return Play(player, loop);
}

void AudioManager::PlayBackgroundMusic() {
    // This player is not entered in _allPlayers, so SetSoundState() does not reach it and only the
    // music flag mutes it.
    engine::SoundPlayer* player = AddPlayer();
    _backgroundMusic = player;
    auto clip = _audioClips.find(AudioID::BackgroundMusic);
    if (clip != _audioClips.end()) player->SetClip(clip->second);
    player->SetLoop(true);
    player->SetMute(!IsMusicOn());
    player->SetVolume(MusicVolume);
    player->Play();
}

void AudioManager::SetMusicState(bool isOn) {
    // Stored before the player is checked, so a choice made before the music starts is still
    // picked up by PlayBackgroundMusic().
    if (GameData* data = Record()) data->IsMusicOn = isOn;
    SaveRecord();
    if (!_backgroundMusic) {
        engine::Log::Error(kNoMusicPlayer);
        return;
    }
    _backgroundMusic->SetMute(!isOn);
}

void AudioManager::SetSoundState(bool isOn) {
    if (GameData* data = Record()) data->IsSoundOn = isOn;
    SaveRecord();
    // Only players that already exist need this; those created later read the flag in Play().
    for (auto& [id, player] : _allPlayers) player->SetMute(!isOn);
}

// Pausing is independent of muting and leaves IsMusicOn untouched. The resume after an ad
// therefore does not make music audible that the player has switched off.
void AudioManager::PauseBackgroundMusic(bool isPaused) {
    if (!_backgroundMusic) {
        engine::Log::Error(kNoMusicPlayer);
        return;
    }
    if (isPaused)
        _backgroundMusic->Pause();
    else
        _backgroundMusic->Resume();
}

}  // namespace bingo
