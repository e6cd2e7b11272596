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
        bingo::UIPanelID to = bingo::UIPanelID::Game;
    };

    // Stands in for a screen the reward panels answer to: records what they tell it.
    class GameStandIn : public bingo::UIBasePanel {
    public:
        explicit GameStandIn(std::vector<Message>& log) : _log(log) {}
        void OnReceiveArgs(bingo::UIPanelID sender, const bingo::PanelArgs& args) override {
            _log.push_back({sender, args, PanelID()});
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
        for (bingo::UIPanelID id : {bingo::UIPanelID::Giveaway, bingo::UIPanelID::LuckyWheel})
            ui->RegisterPanel(id, false,
                              [this](engine::Node* root) { return root->AddComponent<GameStandIn>(messages); });
    }
    // Opens the stand-ins for the screens that hear from the reward panels.
    void OpenListeners() {
        for (bingo::UIPanelID id : {bingo::UIPanelID::Giveaway, bingo::UIPanelID::LuckyWheel}) {
            ui->ShowPanel(id);
            ui->HidePanel(id);
        }
        Seconds(0.5);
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

    int CountMessages(bingo::UIPanelID from, bingo::UIPanelID to) const {
        int n = 0;
        for (const Message& m : messages)
            if (m.from == from && m.to == to) ++n;
        return n;
    }

    std::vector<Message> gameMessages;  // told to the game screen
    std::vector<Message> messages;      // told to the giveaway and the lucky wheel
};
