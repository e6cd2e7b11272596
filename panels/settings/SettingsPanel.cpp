/*
 * Builds a pop-up with two switches and two link buttons and connects them to the audio and the
 * browser. Template creates the controls and stores them in the panel's fields; Awake subscribes
 * to them, passing each switch change on to AudioManager. BeforeShowAnimation sets the switches
 * from GameData on each showing, so they follow the stored choices and not their last look.
 */
#include "panels/settings/SettingsPanel.h"

#include <string>

#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "core/ui/PanelKit.h"
#include "engine/Browser.h"

namespace bingo {

namespace {

constexpr engine::Vec2 kSwitchSize{220, 120};

// Builds one row at height y, with picture, label and switch from left to right, and returns the
// switch for the panel to keep. Child names derive from `name`, so "SoundSwither" also gives
// "SoundSwitherIcon" and "SoundSwitherLabel"; each row needs a name of its own.
Switcher* SwitchRow(engine::Node* window, const char* name, const char* icon, const char* key, float y) {
    kit::Picture(window, std::string(name) + "Icon", icon, {-300, y}, {120, 120});
    auto* label = kit::Label(window, std::string(name) + "Label", key, {-50, y}, {300, 100}, 52,
                                  Palette::TextLight, true);
    label->alignment = engine::TextAlign::Left;
    engine::Node* node = window->AddChild(name);
    node->rect.anchoredPosition = {260, y};
    node->SetSize(kSwitchSize);
    auto* image = node->AddComponent<engine::Image>();
    image->preserveAspect = true;
    node->AddComponent<engine::Button>();
    auto* switcher = node->AddComponent<Switcher>();
    switcher->stateOn = "art/switch_on.svg";
    switcher->stateOff = "art/switch_off.svg";
    // Gives the image a picture from the start; the stored choice only reaches the switch in
    // BeforeShowAnimation.
    image->sprite = switcher->stateOff;
    return switcher;
}

}  // namespace

UIBasePanel* SettingsPanel::Template(engine::Node* root) {
    kit::Popup popup(root, {.size = {800, 1100},
                            .title = "Settings.title",
                            .titleDrop = 120,
                            .titleSize = {600, 110},
                            .titleFont = 72});
    engine::Node* window = popup.window;
    Switcher* sound = SwitchRow(window, "SoundSwither", "art/bell.svg", "Settings.sound", 200);
    Switcher* music = SwitchRow(window, "MusicSwither", "art/note.svg", "Settings.music", 20);
    engine::Button* privacy = kit::Button(window, "PrivacyPolicyButton", "Settings.privacy", {0, -200},
                                               {640, 140}, Palette::PanelLight);
    engine::Button* terms =
        kit::Button(window, "TermsOfUseButton", "Settings.terms", {0, -370}, {640, 140}, Palette::PanelLight);
    kit::ShareTextSize(window, {kit::Caption(privacy), kit::Caption(terms)});
    auto* panel = popup.Finish<SettingsPanel>();
    panel->PrivacyPolicyButton = privacy;
    panel->TermsOfUseButton = terms;
    panel->SoundSwither = sound;
    panel->MusicSwither = music;
    return panel;
}

void SettingsPanel::Awake() {
    UIBasePanel::Awake();
    if (PrivacyPolicyButton)
        AddClickListenerWithSound(PrivacyPolicyButton, [] {
            // The address is read at the click, not when the panel is built. Without a
            // configuration the click opens nothing.
            if (GameConfiguration::Instance) engine::OpenInBrowser(GameConfiguration::Instance->PrivacyPolicyURL);
        });
    if (TermsOfUseButton)
        AddClickListenerWithSound(TermsOfUseButton, [] {
            if (GameConfiguration::Instance) engine::OpenInBrowser(GameConfiguration::Instance->TermsOfUseURL);
        });
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (SoundSwither)
        SoundSwither->OnChanged += [](bool on) {
            // The manager is looked up on each change instead of being captured, so the handler
            // holds no pointer that could go stale. Without a manager the change has no effect on
            // the sound.
            if (AudioManager::Instance) AudioManager::Instance->SetSoundState(on);
        };
    if (MusicSwither)
        MusicSwither->OnChanged += [](bool on) {
            if (AudioManager::Instance) AudioManager::Instance->SetMusicState(on);
        };
}

void SettingsPanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    const GameManager* game = GameManager::Instance;
    // With no game data to read, the switches stay as they are.
    if (!game) return;
    if (SoundSwither) SoundSwither->SetValue(game->GameData.IsSoundOn);
    if (MusicSwither) MusicSwither->SetValue(game->GameData.IsMusicOn);
}

}  // namespace bingo
