// The sounds of the reward moments: coins and cash landing on their balance, a chest card
// turning over, the double reward's multiplier landing and the rewards summary opening.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "RewardsFixture.h"
#include "core/AudioManager.h"
#include "engine/HeadlessAudio.h"
#include "engine/Random.h"
#include "panels/doublereward/DoubleRewardPanel.h"
#include "panels/luckychest/LuckyChestPanel.h"

using bingo::AudioID;
using bingo::RewardID;
using bingo::UIPanelID;

namespace {

class RewardSoundsTest : public RewardsFixture {
public:
    RewardSoundsTest() {
        ui->RegisterPanel(UIPanelID::LuckyChest, true, bingo::LuckyChestPanel::Template);
        ui->RegisterPanel(UIPanelID::DoubleReward, true, bingo::DoubleRewardPanel::Template);
        context.audio = &audio;
        context.soundsDir = std::string(BINGO_BINARY_DIR) + "/sounds";
        sounds = std::make_unique<bingo::AudioManager>(bingo::AudioManager::LoadClips(audio, context.soundsDir));
    }
    ~RewardSoundsTest() override {
        sounds.reset();
        context.audio = nullptr;
    }

    // Each of these sounds has its own player, made when it first plays.
    bool Played(AudioID id) const { return sounds->Player(id) != nullptr; }
    engine::Node* Box(const char* name, engine::Vec2 world) {
        engine::Node* n = scene.Canvas()->AddChild(name);
        n->SetSize({100, 100});
        n->SetWorldPosition(world);
        return n;
    }

    engine::HeadlessAudioSystem audio;
    std::unique_ptr<bingo::AudioManager> sounds;
};

// Each moment: what sets it up, what brings it about, and how long it may take to sound.
TEST_F(RewardSoundsTest, EachRewardMomentPlaysItsOwnSoundThenAndNotBefore) {
    struct Case {
        const char* moment;
        AudioID sound;
        std::function<void()> setUp, act;
        double after;  // seconds from the act to the sound
    } cases[] = {
        {"coins land on their balance", AudioID::CoinsArrive, [] {},
         [this] { game->TakeRewardTrail(RewardID::Gold, Box("From", {200, 300}), Box("To", {800, 1700}), 1, 0.65f, 0, {}, true); },
         1.8},
        {"a chest card turns over", AudioID::ChestCardFlip,
         [this] {
             game->GameData.Level = game->GameData.GiveawayUnlockLevel;
             ui->ShowPanel(UIPanelID::LuckyChest);
             Seconds(0.5);
         },
         [this] { ASSERT_TRUE(Tap("LuckyChest/Card0")); }, 0},
        {"the multiplier lands", AudioID::MultiplierLanded,
         [this] {
             ui->ShowPanel(UIPanelID::DoubleReward, {RewardID::Gold, 200, true, 0, true});
             Seconds(2.5);
         },
         [this] { ASSERT_TRUE(Tap("DoubleReward/Window/ClaimMoreButton")); }, 12},
        {"the summary opens", AudioID::RewardsSummary, [] {},
         [this] {
             std::map<RewardID, int> start;
             for (RewardID id : {RewardID::Gold, RewardID::Cash}) start[id] = game->GetRewardValue(id);
             game->AddBalance(RewardID::Gold, 200, true);
             ui->ShowPanel(UIPanelID::RewardsSummary, {start});
         },
         0},
    };
    InGame(3);
    Seconds(1);  // the ads load
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        c.setUp();
        EXPECT_FALSE(Played(c.sound)) << "not before its moment";
        c.act();
        if (c.after > 0) {
            EXPECT_FALSE(Played(c.sound)) << "not before its moment";
            Seconds(c.after);
        }
        EXPECT_TRUE(Played(c.sound));
        Seconds(3);
        for (UIPanelID id : {UIPanelID::LuckyChest, UIPanelID::DoubleReward, UIPanelID::RewardsSummary,
                             UIPanelID::SingleReward})
            ui->HidePanel(id);
        Seconds(3);
    }
}

// A key flying to the key bar is no coin: it lands without the clink.
TEST_F(RewardSoundsTest, OnlyCoinsAndCashClinkWhenTheyLand) {
    InGame(3);
    game->TakeRewardTrail(RewardID::Key, Box("From", {200, 300}), Box("To", {800, 1700}), 3, 0.65f, 75, {}, true);
    Seconds(3);
    EXPECT_EQ(sounds->Player(AudioID::CoinsArrive), nullptr);
    game->TakeRewardTrail(RewardID::MoreCash, Box("From2", {200, 300}), Box("To2", {800, 1700}), 3, 0.65f, 75, {}, true);
    Seconds(3);
    EXPECT_NE(sounds->Player(AudioID::CoinsArrive), nullptr);
}

}  // namespace
