// The panel manager: creates each panel from its template on first use and keeps it,
// shows and hides panels by id, tracks the visible pop-ups, carries messages between
// panels and shows the game's single short text tip.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/ui/PanelArgs.h"
#include "engine/Math.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class UIBasePanel;

// A panel's template: fills `root` (a fresh, inactive node named after the panel id,
// stretched over its parent) with the panel's nodes, puts the panel component on `root`,
// sets the panel's fields and returns the component. The panel manager activates the
// root afterwards, so the panel's creation hook sees the finished tree.
using PanelTemplate = std::function<UIBasePanel*(engine::Node* root)>;

// A row of the panel registry.
struct UIPanelData {
    UIPanelID ID = UIPanelID::Main;
    bool IsPopup = false;  // counts as a pop-up while visible (the game pauses its draw)
    PanelTemplate Prefab;
};

class UIManager {
public:
    static constexpr float kDefaultWindowAnimationTime = 0.15f;
    static constexpr float TipFadeDuration = 0.35f;

    static UIManager* Instance;

    engine::Node* MainCanvas = nullptr;
    engine::Node* CashRoot = nullptr;        // where cash flies to: the hub's cash icon
    engine::Node* CoinsRoot = nullptr;       // where coins fly to: the hub's coin icon
    engine::Node* CashGuideRoot = nullptr;   // the guide's pointer targets, set by the hub...
    engine::Node* CoinsGuideRoot = nullptr;
    engine::Node* PlayGuideRoot = nullptr;
    engine::Node* CellGuideRoot = nullptr;   // ...and by the bingo game
    float WindowAnimationTime = kDefaultWindowAnimationTime;  // window scaling and sub-window fades
    std::vector<UIPanelData> ScreensList;
    engine::Node* MainRoot = nullptr;    // parent of the hub
    engine::Node* PanelRoot = nullptr;   // parent of every other panel
    engine::Node* MessageTip = nullptr;  // the tip: a fade group with one text inside
    engine::Node* FlightRoot = nullptr;  // above everything: flying reward icons

    // Lays out `mainCanvas` (MainRoot, PanelRoot, the tip, then the flight layer, in
    // drawing order), registers the instance and indexes the registry (a later row for
    // an id replaces the template of an earlier one). The back button closes the topmost
    // pop-up through its close button.
    UIManager(engine::Node* mainCanvas, std::vector<UIPanelData> screensList);
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // Adds a registry row after creation (the same rules as rows given at creation).
    void RegisterPanel(UIPanelID id, bool isPopup, PanelTemplate prefab);

    // Shows `id` under MainRoot when it is Main, else under PanelRoot.
    void ShowPanel(UIPanelID id, const PanelArgs& args = {});
    // Creates the panel on first use (under MainRoot when `isMenu`, else PanelRoot; the
    // parent never changes later), draws it above its siblings, activates it and runs its
    // show. An unregistered id logs one line and does nothing.
    void ShowPanel(UIPanelID id, const PanelArgs& args, bool isMenu);
    // Closes the panel; it is deactivated once its close animation has finished. A panel
    // never created logs one line and nothing else happens.
    void HidePanel(UIPanelID id, const PanelArgs& args = {});
    // What a panel calls to close itself (no arguments). Null is a caller error.
    void HidePanel(UIBasePanel* panel);

    // Created and active: from the show until the close animation has finished.
    bool IsPanelShowing(UIPanelID id) const;
    // Some pop-up is shown and not closing.
    bool IsAnyPopupPanelShowing() const;
    // Delivers OnReceiveArgs(from, args) to `to`, also when it is hidden.
    void SendMessage(UIPanelID from, UIPanelID to, const PanelArgs& args = {});

    // One tip at a time: while a tip is up a new one is dropped. `duration` 0 keeps the
    // tip until HideTip; a negative duration is a caller error.
    void ShowTip(const std::string& text, float duration);
    void HideTip();

    // The position of `from` in the local space of `root` (relative to its pivot), through
    // the screen as the camera sees both.
    static engine::Vec2 ConvertPosition(const engine::Node* from, const engine::Node* root);

    // Creates Giveaway, CashOut and DailyReward ahead of time, hidden, below the others.
    void InstantiateHardPanels();

    // What the back button does: taps the close button of the topmost visible pop-up.
    // Returns whether a button was tapped.
    bool CloseTopPopup();

    // The created panel of `id`, or null.
    UIBasePanel* GetPanel(UIPanelID id) const;
    const std::vector<UIPanelID>& VisiblePopups() const { return _visiblePopups; }

private:
    void BuildLayout();
    UIBasePanel* CreatePanel(UIPanelID id, engine::Node* parent);
    bool RegistryIsPopup(UIPanelID id) const;
    void ClosePanelInstance(UIBasePanel* panel, const PanelArgs& args);

    std::map<UIPanelID, PanelTemplate> _screens;
    std::map<UIPanelID, UIBasePanel*> _panelGameObjects;
    engine::CanvasGroup* _messageTipCanvasGroup = nullptr;
    engine::Text* _messageTextValue = nullptr;
    std::vector<UIPanelID> _visiblePopups;
    engine::TweenHandle _tipTween;
    engine::Lifetime _life;  // the back button's listener ends with the manager
};

}  // namespace bingo
