// Test fixture for the end-of-game and reward pop-ups: the hub fixture with the real
// reward panels registered and a game screen that records every message it receives.
#pragma once
#include <string>
#include <vector>

#include "HubFixture.h"
#include "engine/Json.h"
#include "panels/moretickets/GetMoreTicketsPanel.h"
#include "panels/rewardssummary/RewardsSummaryPanel.h"

class RewardsFixture : public HubFixture {
public:
    struct Message {
        bingo::UIPanelID from;
        bingo::PanelArgs args;
    };

    // Stands in for the game screen: records what the reward panels tell it.
    class GameStandIn : public bingo::UIBasePanel {
    public:
        explicit GameStandIn(std::vector<Message>& log) : _log(log) {}
        void OnReceiveArgs(bingo::UIPanelID sender, const bingo::PanelArgs& args) override {
            _log.push_back({sender, args});
        }

    private:
        std::vector<Message>& _log;
    };

    RewardsFixture() { RegisterRewardPanels(); }

    void RegisterRewardPanels() {
        ui->RegisterPanel(bingo::UIPanelID::GetMoreTickets, true, bingo::GetMoreTicketsPanel::Template);
        ui->RegisterPanel(bingo::UIPanelID::RewardsSummary, true, bingo::RewardsSummaryPanel::Template);
        ui->RegisterPanel(bingo::UIPanelID::Game, false,
                          [this](engine::Node* root) { return root->AddComponent<GameStandIn>(gameMessages); });
    }

    // A player past the guide with `tickets` tickets and `freeTickets` claims left, on the
    // hub or in a game.
    void OnHub(int tickets, int freeTickets = 20) {
        OpenHubAfterGuide(3);
        game->GameData.BingoTickets = tickets;
        game->GameData.FreeTickets = freeTickets;
        game->SaveGameData();
    }
    void InGame(int tickets, int freeTickets = 20) {
        OnHub(tickets, freeTickets);
        ui->ShowPanel(bingo::UIPanelID::Game, {bingo::TicketsCountMode::One});
        Seconds(0.5);
    }

    bool Showing(bingo::UIPanelID id) const { return ui->IsPanelShowing(id); }

    // Plays a rewarded video through to its reward.
    void WatchAd() { Seconds(6); }

    bingo::GameData Stored() const {
        bingo::GameData d;
        engine::json::Read(prefs->GetString(bingo::GameManager::GAME_DATA_KEY, ""), d);
        return d;
    }

    std::vector<Message> gameMessages;
};
