/*
 * Keeps one instance of each panel, built from its registered template, and turns show and hide
 * calls into the panel's own animations. Showing finds or creates the panel, raises and activates
 * it, lists it if it is a pop-up and then starts its animation; hiding takes it off that list at
 * once but deactivates it only when the animation ends. The list feeds the back button, which
 * presses a close button rather than hiding the panel itself. The tip runs apart from this on one
 * tween, with its node's active flag as the busy mark.
 */
#include "core/ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/ui/Palette.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Context.h"
#include "engine/Input.h"
#include "engine/Log.h"

namespace bingo {

UIManager* UIManager::Instance = nullptr;

namespace {

// Look of the tip: a rounded plate low on the screen, above the play area.
constexpr engine::Vec2 kTipAnchor{0.5f, 0.2f};
constexpr engine::Vec2 kTipSize{900, 150};
constexpr float kTipCorner = 40;
constexpr float kTipOutline = 4;
constexpr float kTipFontSize = 52;

std::string WithId(const char* message, UIPanelID id) {
    return std::string(message) + " [" + std::string(ToString(id)) + "]";
}

engine::Node* AddLayer(engine::Node* parent, const char* name) {
    engine::Node* layer = parent->AddChild(name);
    layer->Stretch();
    return layer;
}

}  // namespace

UIManager::UIManager(engine::Node* mainCanvas, std::vector<UIPanelData> screensList)
    : MainCanvas(mainCanvas), ScreensList(std::move(screensList)) {
    if (!mainCanvas) throw std::invalid_argument("UIManager: no canvas");
    Instance = this;
    _visiblePopups.clear();
    BuildLayout();
    _messageTipCanvasGroup = MessageTip->GetComponent<engine::CanvasGroup>();
    _messageTextValue = MessageTip->GetComponentInChildren<engine::Text>();
    // Reads the member, as the parameter has been moved from.
    for (const auto& row : ScreensList) _screens[row.ID] = row.Prefab;

    if (engine::Ctx().input) {
        _life += engine::Ctx().input->onBack.Subscribe([this] { CloseTopPopup(); });
    }
}

UIManager::~UIManager() {
    // The tip's callbacks capture this manager, so the tween must not outlive it.
    _tipTween.Kill();
    // A manager created later has already taken the slot and keeps it.
    if (Instance == this) Instance = nullptr;
}

void UIManager::BuildLayout() {
    MainRoot = AddLayer(MainCanvas, "MainRoot");
    PanelRoot = AddLayer(MainCanvas, "PanelRoot");

    MessageTip = MainCanvas->AddChild("MessageTip");
    MessageTip->SetAnchors(kTipAnchor, kTipAnchor);
    MessageTip->SetSize(kTipSize);
    auto* group = MessageTip->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;  // a tip never stops a tap
    group->interactable = false;
    auto* plate = MessageTip->AddComponent<engine::Image>();
    plate->color = Palette::BackgroundDeep;
    plate->cornerRadius = kTipCorner;
    plate->outlineWidth = kTipOutline;
    plate->outlineColor = Palette::Gold;
    plate->raycastTarget = false;
    engine::Node* textNode = MessageTip->AddChild("Text");
    textNode->Stretch();
    auto* text = textNode->AddComponent<engine::Text>();
    text->fontSize = kTipFontSize;
    text->bold = true;
    text->color = Palette::TextLight;
    text->alignment = engine::TextAlign::Center;
    // Inactive marks the tip as free, which is what ShowTip checks.
    MessageTip->SetActive(false);

    FlightRoot = AddLayer(MainCanvas, "FlightRoot");
}

void UIManager::RegisterPanel(UIPanelID id, bool isPopup, PanelTemplate prefab) {
    ScreensList.push_back({id, isPopup, prefab});
    _screens[id] = std::move(prefab);
}

// The first row for an id decides, and an id without a row is no pop-up.
bool UIManager::RegistryIsPopup(UIPanelID id) const {
    for (const auto& row : ScreensList)
        if (row.ID == id) return row.IsPopup;
    return false;
}

UIBasePanel* UIManager::GetPanel(UIPanelID id) const {
    auto it = _panelGameObjects.find(id);
    return it == _panelGameObjects.end() ? nullptr : it->second;
}

UIBasePanel* UIManager::CreatePanel(UIPanelID id, engine::Node* parent) {
    auto it = _screens.find(id);
    if (it == _screens.end() || !it->second) {
        engine::Log::Warning(WithId("Panel not found in register!", id));
        return nullptr;
    }
    engine::Node* root = parent->AddChild(std::string(ToString(id)));
    root->Stretch();
    // Inactive before the template runs, which holds the creation hook back until the panel's
    // fields are set.
    root->SetActive(false);
    UIBasePanel* panel = nullptr;
    try {
        panel = it->second(root);
    } catch (...) {
        // Nothing half-built stays in the scene, and a later show tries the template again.
        root->Destroy();
        throw;
    }
    // Showing, hiding and ordering all go through the panel's node, so it must be the root made
    // here.
    if (!panel || panel->GetNode() != root) {
        root->Destroy();
        throw std::logic_error(WithId("Panel template did not put its panel on the root", id));
    }
    _panelGameObjects[id] = panel;
    return panel;
}

void UIManager::ShowPanel(UIPanelID id, const PanelArgs& args) {
    ShowPanel(id, args, id == UIPanelID::Main);
}

void UIManager::ShowPanel(UIPanelID id, const PanelArgs& args, bool isMenu) {
    UIBasePanel* panel = GetPanel(id);
    if (!panel) {
        panel = CreatePanel(id, isMenu ? MainRoot : PanelRoot);
        if (!panel) return;
    }
    engine::Node* node = panel->GetNode();
    node->SetAsLastSibling();
    // Activation comes before the panel's show, so a new panel's creation hook has run by then.
    node->SetActive(true);
    panel->SetPanelID(id);
    panel->SetIsPopup(RegistryIsPopup(id));
    // Showing a pop-up that is already up must not list it twice; it keeps its earlier place.
    if (panel->IsPopup() && std::find(_visiblePopups.begin(), _visiblePopups.end(), id) == _visiblePopups.end())
        _visiblePopups.push_back(id);
    panel->ShowPanel(args);
}

void UIManager::ClosePanelInstance(UIBasePanel* panel, const PanelArgs& args) {
    // Taken off before the animation, so the back button skips a panel that is already closing.
    if (panel->IsPopup()) std::erase(_visiblePopups, panel->PanelID());
    engine::Node* node = panel->GetNode();
    // A show during the closing kills the fade, and with it this callback, so the panel stays
    // active.
    panel->ClosePanel([node] { node->SetActive(false); }, args);
}

void UIManager::HidePanel(UIPanelID id, const PanelArgs& args) {
    UIBasePanel* panel = GetPanel(id);
    if (!panel) {
        engine::Log::Warning(WithId("Panel not found!", id));
        return;
    }
    ClosePanelInstance(panel, args);
}

void UIManager::HidePanel(UIBasePanel* panel) {
    if (!panel) throw std::invalid_argument("UIManager::HidePanel: no panel");
    ClosePanelInstance(panel, {});
}

bool UIManager::IsPanelShowing(UIPanelID id) const {
    const UIBasePanel* panel = GetPanel(id);
    return panel && panel->GetNode()->ActiveSelf();
}

bool UIManager::IsAnyPopupPanelShowing() const { return !_visiblePopups.empty(); }

void UIManager::SendMessage(UIPanelID from, UIPanelID to, const PanelArgs& args) {
    UIBasePanel* panel = GetPanel(to);
    if (!panel) {
        engine::Log::Warning(WithId("Panel not found!", to));
        return;
    }
    panel->OnReceiveArgs(from, args);
}

void UIManager::ShowTip(const std::string& text, float duration) {
    // The negated comparison also catches NaN, and the second test rejects infinity.
    if (!(duration >= 0) || !std::isfinite(duration))
        throw std::invalid_argument("UIManager::ShowTip: duration must be 0 or more seconds");
    // A tip still fading out counts as up too.
    if (MessageTip->ActiveSelf()) return;
    MessageTip->SetActive(true);
    if (_messageTextValue) _messageTextValue->text = text;
    _messageTipCanvasGroup->alpha = 0;
    // With a duration of 2 the tip fades in for 0.35 s, stays 2 s and fades out for 0.35 s, so it
    // is free again after about 2.7 s.
    _tipTween = engine::tween::Fade(_messageTipCanvasGroup, 1, TipFadeDuration).OnComplete([this, duration] {
        if (duration == 0) return;
        _tipTween = engine::tween::Fade(_messageTipCanvasGroup, 0, TipFadeDuration)
                        .SetDelay(duration)
                        .OnComplete([this] { MessageTip->SetActive(false); });
    });
}

void UIManager::HideTip() {
    if (!MessageTip->ActiveSelf()) return;
    _tipTween.Kill();  // a fade-in still running would fight the fade-out
    _tipTween = engine::tween::Fade(_messageTipCanvasGroup, 0, TipFadeDuration).OnComplete([this] {
        MessageTip->SetActive(false);
    });
}

engine::Vec2 UIManager::ConvertPosition(const engine::Node* from, const engine::Node* root) {
    if (!from || !root) throw std::invalid_argument("UIManager::ConvertPosition: missing rectangle");
    const engine::Vec2 screen = engine::WorldToScreenPoint(*from, from->WorldPosition());
    return engine::ScreenPointToLocalPointInRectangle(*root, screen);
}

void UIManager::InstantiateHardPanels() {
    for (UIPanelID id : {UIPanelID::Giveaway, UIPanelID::CashOut, UIPanelID::DailyReward}) {
        if (GetPanel(id)) continue;  // already made: a second instance would be lost
        UIBasePanel* panel = CreatePanel(id, PanelRoot);
        if (!panel) continue;
        engine::Node* node = panel->GetNode();
        node->SetActive(true);  // runs the creation hook now, as a fresh panel does
        // Each one goes below the one before, so when all three are new the order from the bottom
        // is DailyReward, CashOut, Giveaway.
        node->SetAsFirstSibling();
        node->SetActive(false);
    }
}

bool UIManager::CloseTopPopup() {
    UIBasePanel* top = nullptr;
    for (UIPanelID id : _visiblePopups) {
        UIBasePanel* panel = GetPanel(id);
        if (!panel || !panel->GetNode()->ActiveInHierarchy()) continue;
        if (!top) {
            top = panel;
            continue;
        }
        // Drawn later means on top: compare places among siblings, then the showing order.
        engine::Node* a = panel->GetNode();
        engine::Node* b = top->GetNode();
        // If the first pop-up is shown, then the second, then the first again, the list still
        // reads first, second, but the first has the higher sibling index, so it stays on top.
        // Under different parents indexes cannot be compared, and the later one in the list wins.
        if (a->Parent() != b->Parent() || a->SiblingIndex() > b->SiblingIndex()) top = panel;
    }
    if (!top) return false;
    engine::Button* close = top->FindCloseButton();
    // A top pop-up that cannot be closed also shields those below: the search does not go on to
    // them.
    if (!close || !close->GetNode()->ActiveInHierarchy() || !close->IsInteractable()) return false;
    // A close button still waiting to fade in is not pressed: the player cannot see it yet,
    // and closing some offers gives their reward up.
    if (const auto* image = close->GetNode()->GetComponent<engine::Image>(); image && image->color.a <= 0.01f)
        return false;
    close->Click();
    return true;
}

}  // namespace bingo
