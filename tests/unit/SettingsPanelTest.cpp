// The small pop-ups around the hub and the game: settings switches and links, rate-us,
// the leave-game question, the level pop-up and the plain terms pop-up.
#include <gtest/gtest.h>

#include "GuideFixture.h"
#include "core/utils/Switcher.h"

using bingo::UIPanelID;

namespace {

// Drives each pop-up by tapping buttons at node paths and then checks what is showing, what was
// stored, and what reached the browser or the panel behind. Every test begins with StartAndLoad(),
// which has to come before a panel is shown. Open() and the Frames(kFade) calls after a closing
// tap let the fade run out, so showing and hidden are checked in a settled state. Stored values
// and sent messages are mostly checked straight after the tap, without waiting for the fade.
class SettingsPanelTest : public GuideFixture {
public:
    void Open(UIPanelID id) {
        ui->ShowPanel(id);
        Frames(kFade);
    }
    // The switch component holds the logical value, while the on/off picture is an Image on the
    // same node, so a test has to check the two separately.
    bingo::Switcher* Switch(const char* path) const { return Find(path)->GetComponent<bingo::Switcher>(); }
};

TEST_F(SettingsPanelTest, OpeningWithSoundOffShowsItOffAndKeepsEveryEffectMuted) {
    StartAndLoad();
    // The mute loop below would pass without checking anything if the music were the only player,
    // so an effect is played first.
    sounds->PlayOneShot(bingo::AudioID::ButtonClick);
    // The flag is changed in the data and not by a tap, so the panel has to pick it up from there
    // when it opens.
    game->GameData.IsSoundOn = false;
    game->SaveGameData();
    Open(UIPanelID::Settings);

    EXPECT_FALSE(Switch("Settings/SoundSwither")->Value());
    EXPECT_EQ(Find("Settings/SoundSwither")->GetComponent<engine::Image>()->sprite, "art/switch_off.svg");
    EXPECT_TRUE(Switch("Settings/MusicSwither")->Value());
    for (const auto& player : sounds->SourcesRoot()) {
        // The music player sits among the same sources but follows its own setting, so it is left
        // out here and expected to be unmuted below.
        if (player.get() != sounds->BackgroundMusic()) {
            EXPECT_TRUE(player->Mute());
        }
    }
    ASSERT_NE(sounds->BackgroundMusic(), nullptr);
    EXPECT_FALSE(sounds->BackgroundMusic()->Mute());
    // Opening the panel must not write a default value back over the stored one.
    EXPECT_FALSE(StoredData().IsSoundOn);
}

TEST_F(SettingsPanelTest, TappingTheSwitchesAppliesAndStoresEachAtOnce) {
    StartAndLoad();
    Open(UIPanelID::Settings);
    ASSERT_NE(sounds->BackgroundMusic(), nullptr);

    EXPECT_TRUE(Tap("Settings/MusicSwither"));
    EXPECT_TRUE(sounds->BackgroundMusic()->Mute());
    EXPECT_FALSE(StoredData().IsMusicOn);
    // One switch must leave the other's flag alone: music is now off and sound is still on.
    EXPECT_TRUE(StoredData().IsSoundOn);
    EXPECT_EQ(Find("Settings/MusicSwither")->GetComponent<engine::Image>()->sprite, "art/switch_off.svg");

    EXPECT_TRUE(Tap("Settings/SoundSwither"));
    EXPECT_FALSE(StoredData().IsSoundOn);
    // A second tap turns music back on while sound stays off. The two switches end in different
    // states, so the reopened panel cannot pass by showing the same value for both.
    EXPECT_TRUE(Tap("Settings/MusicSwither"));
    EXPECT_FALSE(sounds->BackgroundMusic()->Mute());
    EXPECT_TRUE(StoredData().IsMusicOn);

    // Closing and opening again shows what was stored.
    EXPECT_TRUE(Tap("Settings/CloseButton"));
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::Settings));
    Open(UIPanelID::Settings);
    EXPECT_FALSE(Switch("Settings/SoundSwither")->Value());
    EXPECT_TRUE(Switch("Settings/MusicSwither")->Value());
}

TEST_F(SettingsPanelTest, LinksOpenTheirConfiguredAddresses) {
    StartAndLoad();
    struct Case {
        UIPanelID panel;
        const char* button;
        std::string url;
    };
    const Case cases[] = {
        {UIPanelID::Settings, "Settings/PrivacyPolicyButton", configuration->PrivacyPolicyURL},
        {UIPanelID::Settings, "Settings/TermsOfUseButton", configuration->TermsOfUseURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The check below expects exactly one address, so the one opened by the previous case has
        // to be dropped first.
        browser.Clear();
        Open(c.panel);
        EXPECT_TRUE(Tap(c.button));
        EXPECT_EQ(browser.Opened(), std::vector<std::string>{c.url});
        // A link leaves the panel open, so the second case calls Open() on a panel that is already
        // showing.
        EXPECT_TRUE(ui->IsPanelShowing(c.panel));
    }
}

TEST_F(SettingsPanelTest, RateUsIsStoredOnlyWhenAcceptedAndAcceptingOpensTheStorePage) {
    StartAndLoad();
    for (const char* button : {"RateUs/CancelButton", "RateUs/CloseButton"}) {
        SCOPED_TRACE(button);
        Open(UIPanelID::RateUs);
        EXPECT_TRUE(Tap(button));
        Frames(kFade);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::RateUs));
        EXPECT_FALSE(StoredData().IsRateUs) << "the hub may ask again";
        // The browser is not cleared between the two refusals, so this covers every tap made so
        // far.
        EXPECT_TRUE(browser.Opened().empty());
    }
    Open(UIPanelID::RateUs);
    EXPECT_TRUE(Tap("RateUs/AcceptButton"));
    // Checked before the fade runs, so both storing the answer and opening the page must happen on
    // the tap itself.
    EXPECT_TRUE(StoredData().IsRateUs);
    EXPECT_EQ(browser.Opened(), std::vector<std::string>{configuration->RateUsUrl});
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::RateUs));
}

TEST_F(SettingsPanelTest, LeaveGamePausesTheGameThenResumesOrEndsIt) {
    StartAndLoad();
    ui->ShowPanel(UIPanelID::Game, {bingo::TicketsCountMode::One});
    auto* gamePanel = Probe(UIPanelID::Game);
    struct Case {
        const char* button;
        bool leave;
    };
    for (const Case& c : {Case{"LeaveGame/CloseButton", false}, Case{"LeaveGame/StayButton", false},
                          Case{"LeaveGame/LeaveButton", true}}) {
        SCOPED_TRACE(c.button);
        // Lets earlier fades finish before the recorded calls are cleared, so that anything they
        // cause is not counted in this case.
        Frames(kFade);
        gamePanel->calls.clear();
        Open(UIPanelID::LeaveGame);
        // After the clear, index 0 is the message sent by opening the pop-up and index 1 is the
        // player's answer. The size assertions also guard the indexing that follows them.
        ASSERT_EQ(gamePanel->calls.size(), 1u);
        EXPECT_EQ(gamePanel->calls[0].sender, UIPanelID::LeaveGame);
        EXPECT_TRUE(gamePanel->calls[0].args.empty()) << "showing pauses the game";
        EXPECT_TRUE(Tap(c.button));
        ASSERT_EQ(gamePanel->calls.size(), 2u);
        // The answer carries one bool: false for the close and stay buttons, which resume the
        // game, and true for the leave button.
        EXPECT_EQ(bingo::ArgAt<bool>(gamePanel->calls[1].args, 0), c.leave);
        Frames(kFade);
        EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::LeaveGame));
    }
}

TEST_F(SettingsPanelTest, LevelPopUpReadsTheLevelAndItsPlayButtonAsksTheHubForAGame) {
    StartAndLoad();
    ui->ShowPanel(UIPanelID::Main, {}, true);
    game->GameData.Level = 7;
    Open(UIPanelID::LevelInfo);
    EXPECT_EQ(Find("LevelInfo/TitleLevelText")->GetComponent<engine::Text>()->text, "Lv. 7");
    // Changed while the pop-up is still open, so the reopened one must read the level afresh: a
    // text kept from the first opening would still say "Lv. 7".
    game->GameData.Level = 12;
    EXPECT_TRUE(Tap("LevelInfo/CloseButton"));
    Frames(kFade);
    Open(UIPanelID::LevelInfo);
    EXPECT_EQ(Find("LevelInfo/TitleLevelText")->GetComponent<engine::Text>()->text, "Lv. 12");

    // Drops earlier messages so that Last("receive") can only find one caused by the play button.
    Probe(UIPanelID::Main)->calls.clear();
    EXPECT_TRUE(Tap("LevelInfo/PlayGameButton"));
    const auto* message = Probe(UIPanelID::Main)->Last("receive");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->sender, UIPanelID::LevelInfo);
    EXPECT_TRUE(message->args.empty());
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::LevelInfo));
}

TEST_F(SettingsPanelTest, TheTermsPopUpClosesWithItsButtonAndTheBackButton) {
    StartAndLoad();
    Open(UIPanelID::TermsOfUse);
    EXPECT_TRUE(Tap("TermsOfUse/CloseButton"));
    Frames(kFade);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::TermsOfUse));
    Open(UIPanelID::TermsOfUse);
    input->Back();
    // The back press gets one frame more than the button tap above, which needs only the fade.
    Frames(kFade + 1);
    EXPECT_FALSE(ui->IsPanelShowing(UIPanelID::TermsOfUse));
}

}  // namespace
