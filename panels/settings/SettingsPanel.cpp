#include "panels/settings/SettingsPanel.h"

#include <string>

#include "core/AudioManager.h"
#include "core/AudioManagerExtensions.h"
#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "game/guide/PopupKit.h"

namespace bingo {

namespace {

constexpr engine::Vec2 kSwitchSize{220, 120};

Switcher* SwitchRow(engine::Node* window, const char* name, const char* icon, const char* key, float y) {
    PopupKit::Picture(window, (std::string(name) + "Icon").c_str(), icon, {-300, y}, {120, 120});
    auto* label = PopupKit::Label(window, (std::string(name) + "Label").c_str(), key, {-50, y}, {300, 100}, 52,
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
    image->sprite = switcher->stateOff;
    return switcher;
}

}  // namespace

UIBasePanel* SettingsPanel::Template(engine::Node* root) {
    PopupKit::Backdrop(root);
    engine::Node* window = PopupKit::Window(root, "Window", {0, 0}, {800, 1100});
    auto* title = PopupKit::Label(window, "Title", "Settings.title", {0, 430}, {600, 110}, 72, Palette::Gold, true);
    title->outlineWidth = 4;
    title->outlineColor = Palette::TextOutline;
    Switcher* sound = SwitchRow(window, "SoundSwither", "art/bell.svg", "Settings.sound", 200);
    Switcher* music = SwitchRow(window, "MusicSwither", "art/note.svg", "Settings.music", 20);
    engine::Button* privacy = PopupKit::Button(window, "PrivacyPolicyButton", "Settings.privacy", {0, -200},
                                               {640, 140}, Palette::PanelLight);
    engine::Button* terms =
        PopupKit::Button(window, "TermsOfUseButton", "Settings.terms", {0, -370}, {640, 140}, Palette::PanelLight);
    engine::Button* close = PopupKit::CloseButton(window);

    auto* panel = root->AddComponent<SettingsPanel>();
    panel->WindowRoot = window;
    panel->CloseButton = close;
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
            if (GameConfiguration::Instance) PopupKit::OpenLink(GameConfiguration::Instance->PrivacyPolicyURL);
        });
    if (TermsOfUseButton)
        AddClickListenerWithSound(TermsOfUseButton, [] {
            if (GameConfiguration::Instance) PopupKit::OpenLink(GameConfiguration::Instance->TermsOfUseURL);
        });
    if (CloseButton) AddClickListenerWithSound(CloseButton, [this] { UIManager::Instance->HidePanel(this); });
    if (SoundSwither)
        SoundSwither->OnChanged += [](bool on) {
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
    if (!game) return;
    if (SoundSwither) SoundSwither->SetValue(game->GameData.IsSoundOn);
    if (MusicSwither) MusicSwither->SetValue(game->GameData.IsMusicOn);
}

}  // namespace bingo
