/*
 * Walks a new player through stored steps, each shown on a full-screen cover with one hole. The
 * step kept in the game data picks what UpdateGuideStep shows; it places the hole with SetMask,
 * then the touch area and, for two of the steps, the cursor. The two banner steps move the stored
 * step on as soon as they are shown, so the next tap shows the following one. The play-button step
 * waits for a tap or a timer, and both store FirstNumber. At that step a tap hides the panel and
 * sends the game panel a message.
 */
#include "game/guide/GuidePanel.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/AnalyticsManager.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "core/ui/UIManager.h"
#include "engine/Context.h"
#include "engine/Log.h"
#include "core/ui/PanelKit.h"

namespace bingo::guide {

using engine::Node;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kMainCanvasTag = "MainCanvas";
constexpr Vec2 kBannerSize{900, 330};
constexpr float kBannerY = -60;          // from the screen centre
constexpr Vec2 kCursorSize{170, 170};
constexpr Vec2 kHandOffset{55, -75};     // the finger tip sits on the hole's centre
constexpr float kHintGap = 60;           // "Tap to continue" above its banner, clear of the buttons below
constexpr Vec2 kCellHintSize{980, 110};  // the line of the tutorial's first cell, one line in every language
constexpr float kCellHintY = 494;        // from the screen centre: just under the ball tray, by the called ball

// Both banners lie at the same spot and start hidden, so a step that shows one has to switch the
// other off.
Node* Banner(Node* root, const char* name, const char* sprite, const std::string& titleKey,
             const std::string& bodyKey, engine::Color accent) {
    Node* banner = kit::Window(root, name, {0, kBannerY}, kBannerSize);
    kit::Picture(banner, "Icon", sprite, {-kBannerSize.x / 2 + 130, 0}, {170, 170});
    auto* title = kit::Label(banner, "Title", titleKey, {100, 85}, {620, 90}, 60, accent, true);
    title->outlineWidth = 3;
    title->outlineColor = Palette::TextOutline;
    kit::Label(banner, "Body", bodyKey, {100, -45}, {620, 160}, 40, Palette::TextLight);
    engine::Text* hintText = kit::Label(banner, "Hint", "Guide.tap_to_continue", {0, kBannerSize.y / 2 + kHintGap},
                                        {700, 60}, 40, Palette::TextLight, true);
    hintText->outlineWidth = 3;  // readable over whatever the cover dims behind it
    hintText->outlineColor = Palette::TextOutline;
    Node* hint = hintText->GetNode();
    hint->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // A banner only explains: a tap on it goes through to the touch area beneath.
    auto* group = banner->AddComponent<engine::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    banner->SetActive(false);
    return banner;
}

std::string Fixed(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

UIBasePanel* GuidePanel::Template(Node* root) {
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;

    // The mask has to stay the first child, because Awake looks for its material on child 0.
    Node* mask = root->AddChild("Mask");
    mask->Stretch();
    auto* cover = mask->AddComponent<engine::Image>();
    cover->color = Palette::Shade;  // catches every touch outside the touch area
    auto* material = mask->AddComponent<engine::Material>();
    material->shader = "HoleCover";
    material->SetVector("_Center", {0, 0, 0, 0});
    // The hole has no size until SetMask gives it one.
    material->SetFloat("_Width", 0);
    material->SetFloat("_Height", 0);

    Node* touch = root->AddChild("TouchArea");
    touch->SetSize({0, 0});
    auto* touchImage = touch->AddComponent<engine::Image>();
    // Fully transparent, so the touch area takes taps without being seen over the cover.
    touchImage->color = engine::Color{1, 1, 1, 0};
    auto* touchButton = touch->AddComponent<engine::Button>();
    touchButton->pressedScale = 1;

    Node* cashBanner = Banner(root, "CashoutBanner", "art/cash_stack.svg", "Guide.cash_title", "Guide.cash_body",
                              Palette::Cash);
    Node* coinsBanner = Banner(root, "CoinsBanner", "art/star.svg", "Guide.level_title", "Guide.level_body",
                               Palette::Gold);

    Node* cellHint = kit::Window(root, "CellHint", {0, 0}, kCellHintSize);
    auto* cellHintText = kit::Label(cellHint, "Text", "Guide.tap_called_number", {0, 0},
                                    {kCellHintSize.x - 50, kCellHintSize.y - 24}, 46, Palette::TextLight, true);
    cellHintText->wrap = false;
    auto* cellHintGroup = cellHint->AddComponent<engine::CanvasGroup>();
    cellHintGroup->blocksRaycasts = false;
    cellHintGroup->interactable = false;
    cellHint->SetActive(false);

    Node* cursor = root->AddChild("Cursor");
    cursor->SetSize(kCursorSize);
    kit::Picture(cursor, "Hand", "art/hand.svg", kHandOffset, kCursorSize);
    cursor->SetActive(false);

    auto* panel = root->AddComponent<GuidePanel>();
    panel->TouchArea = touchButton;
    panel->CashoutBanner = cashBanner;
    panel->CoinsBanner = coinsBanner;
    panel->Cursor = cursor;
    panel->CellHint = cellHint;
    return panel;
}

void GuidePanel::Awake() {
    UIBasePanel::Awake();
    Node* root = GetNode()->Root();
    // Only a root with the expected tag counts as the canvas. Otherwise _canvas stays null, and
    // the canvas size falls back to the viewport in SetMask and to this panel's own node in
    // TouchWholeScreen.
    _canvas = root && root->tag == kMainCanvasTag ? root : nullptr;
    if (!_canvas) engine::Log::Warning("Guide: no canvas tagged MainCanvas");
    if (TouchArea) {
        _touchTransform = TouchArea->GetNode();
        TouchArea->onClick += [this] { OnTouchAreaClick(); };
    }
    if (GetNode()->ChildCount() > 0) _material = GetNode()->Child(0)->GetComponent<engine::Material>();
    if (!_material) engine::Log::Warning("Guide: the mask has no material");
}

void GuidePanel::BeforeShowAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeShowAnimation(args);
    // The FirstNumber step switches no banner off itself, so everything is hidden before the
    // stored step is shown.
    if (CashoutBanner) CashoutBanner->SetActive(false);
    if (CoinsBanner) CoinsBanner->SetActive(false);
    if (Cursor) Cursor->SetActive(false);
    if (CellHint) CellHint->SetActive(false);
    UpdateGuideStep();
}

void GuidePanel::BeforeCloseAnimation(const PanelArgs& args) {
    UIBasePanel::BeforeCloseAnimation(args);
    // The cursor's tween loops without end, so it has to be killed here rather than left to
    // finish.
    _cursorTween.Kill();
    if (CashoutBanner) CashoutBanner->SetActive(false);
    if (CoinsBanner) CoinsBanner->SetActive(false);
    if (Cursor) Cursor->SetActive(false);
    if (CellHint) CellHint->SetActive(false);
}

// Shows the stored step and, for a banner, stores its successor at once. A banner therefore counts
// as seen when it appears: while the cash banner is up, the saved record already names the coins
// step.
void GuidePanel::UpdateGuideStep() {
    GameManager* game = GameManager::Instance;
    UIManager* ui = UIManager::Instance;
    if (!game || !ui) return;
    GameData& data = game->GameData;
    switch (data.GuideStep) {
        case GuideStep::CashOut:
            if (CashoutBanner) CashoutBanner->SetActive(true);
            if (CoinsBanner) CoinsBanner->SetActive(false);
            if (Cursor) Cursor->SetActive(false);
            SetMask(ui->CashGuideRoot);
            TouchWholeScreen();
            data.GuideStep = GuideStep::Coins;
            break;
        case GuideStep::Coins:
            if (CashoutBanner) CashoutBanner->SetActive(false);
            if (CoinsBanner) CoinsBanner->SetActive(true);
            if (Cursor) Cursor->SetActive(false);
            if (AnalyticsManager::Instance) AnalyticsManager::Instance->SendTutorialCompletedEvent();
            SetMask(ui->CoinsGuideRoot);
            TouchWholeScreen();
            data.GuideStep = GuideStep::PlayGame;
            break;
        case GuideStep::PlayGame: {
            if (CashoutBanner) CashoutBanner->SetActive(false);
            if (CoinsBanner) CoinsBanner->SetActive(false);
            // The hole comes first, because SetMask also sets the size that TouchHoleAt gives the
            // touch area.
            const Vec3 hole = SetMask(ui->PlayGuideRoot);
            ShowCursorAt(hole);
            TouchHoleAt(hole);
            // An earlier timer is stopped first, so that two never wait to close the panel.
            engine::Ctx().routines->Stop(_closeTimer);
            _closeTimer = engine::Ctx().routines->Start(this, CloseAfterDelay());
            break;
        }
        case GuideStep::FirstNumber: {
            const Vec3 hole = SetMask(ui->CellGuideRoot);
            ShowCursorAt(hole);
            TouchHoleAt(hole);
            if (CellHint) {  // one line saying why this cell
                CellHint->SetActive(true);
                CellHint->SetLocalPosition({0, kCellHintY});
            }
            break;
        }
        case GuideStep::Completed:
            break;
    }
    game->SaveGameData();
}

// PlayGame is already stored while the coins banner is still up, so the step alone cannot tell
// that screen from the play-button one. The running timer does: without it the tap only brings up
// the play button, with it the tap starts the game.
void GuidePanel::OnTouchAreaClick() {
    GameManager* game = GameManager::Instance;
    UIManager* ui = UIManager::Instance;
    if (!game || !ui) return;
    GameData& data = game->GameData;
    if (data.GuideStep == GuideStep::FirstNumber) {
        ui->HidePanel(this);
        ui->SendMessage(UIPanelID::GuideMasked, UIPanelID::Game, {});
    } else if (data.GuideStep == GuideStep::PlayGame && IsCloseTimerRunning()) {
        // Left running, the timer would hide the panel after CloseDelay even if it were open again
        // for the first cell.
        engine::Ctx().routines->Stop(_closeTimer);
        _closeTimer = {};
        data.GuideStep = GuideStep::FirstNumber;
        game->SaveGameData();
        ui->HidePanel(this);
        game->PlayGame(TicketsCountMode::One);
    } else {
        UpdateGuideStep();
    }
}

bool GuidePanel::IsCloseTimerRunning() const {
    return _closeTimer && engine::Ctx().routines->IsRunning(_closeTimer);
}

// Does what a tap on the play button does, except that it starts no game.
engine::Routine GuidePanel::CloseAfterDelay() {
    co_await engine::WaitForSeconds(CloseDelay);
    // Cleared before the panel hides, so IsCloseTimerRunning is false from here on although this
    // routine is still finishing.
    _closeTimer = {};
    if (GameManager* game = GameManager::Instance) {
        game->GameData.GuideStep = GuideStep::FirstNumber;
        game->SaveGameData();
    }
    if (UIManager::Instance) UIManager::Instance->HidePanel(this);
}

Vec3 GuidePanel::SetMask(const Node* target) {
    // Without a target the hole shrinks to nothing at the centre, and the cleared size leaves
    // TouchHoleAt an empty area as well. The banner steps can still be tapped through, since they
    // touch the whole screen.
    if (!target) {
        engine::Log::Warning("Guide: the step's target is not registered");
        _holeSize = {0, 0};
        if (_material) {
            _material->SetVector("_Center", {0, 0, 0, 0});
            _material->SetFloat("_Width", 0);
            _material->SetFloat("_Height", 0);
        }
        return {0, 0, 0};
    }
    Vec2 corners[4];
    target->WorldCorners(corners);
    // Corners 0 and 2 are read as opposite ends of the rectangle, so their differences give its
    // width and height.
    const float x = corners[0].x, y = corners[0].y;
    const float width = corners[2].x - x, height = corners[2].y - y;
    engine::Log::Debug("Guide target rect: x " + Fixed(x) + ", y " + Fixed(y) + ", width " + Fixed(width) +
                       ", height " + Fixed(height));

    const Node& anyNode = _canvas ? *_canvas : *GetNode();
    const Vec2 centreWorld{x + width * 0.5f, y + height * 0.5f};
    const Vec2 screen = engine::WorldToScreenPoint(anyNode, centreWorld);
    // This point lies one full width and height from the centre, not half, so its distance in
    // pixels is the target's full size.
    const Vec2 corner = engine::WorldToScreenPoint(anyNode, centreWorld + Vec2{width, height});
    const Vec2 pixels{std::fabs(corner.x - screen.x), std::fabs(corner.y - screen.y)};

    const engine::Scene* scene = anyNode.GetScene();
    const engine::CanvasViewport viewport = scene ? scene->viewport : engine::CanvasViewport{};
    const engine::Rect& pixelRect = viewport.pixelRect;
    const Vec2 canvasSize = _canvas ? _canvas->Size() : viewport.canvasSize;
    // Canvas units per screen pixel. A viewport without width or height gives 0 here instead of a
    // division by zero, and the hole then has no size on that axis.
    const Vec2 proportion{pixelRect.w != 0 ? canvasSize.x / pixelRect.w : 0,
                          pixelRect.h != 0 ? canvasSize.y / pixelRect.h : 0};
    // Measured from the middle of the area the canvas is drawn in, so letterbox bars
    // around the canvas do not shift the hole.
    const Vec2 fromMiddle{screen.x - (pixelRect.x + pixelRect.w * 0.5f), screen.y - (pixelRect.y + pixelRect.h * 0.5f)};
    const Vec2 centre{proportion.x * fromMiddle.x, proportion.y * fromMiddle.y};

    // For a target 200 pixels wide on a 1080-unit canvas drawn 540 pixels wide, the proportion is
    // 2 and the hole is 200 * 2 * 0.6 = 240 units wide.
    _holeSize = {pixels.x * proportion.x * HoleFactor, pixels.y * proportion.y * HoleFactor};
    if (_material) {
        _material->SetVector("_Center", {centre.x, centre.y, 0, 0});
        _material->SetFloat("_Width", _holeSize.x);
        _material->SetFloat("_Height", _holeSize.y);
    }
    return {centre.x, centre.y, 0};
}

void GuidePanel::ShowCursorAt(Vec3 position) {
    if (!Cursor) return;
    // The old tween is stopped before the scale is reset; otherwise it could go on changing the
    // scale under the new pulse.
    _cursorTween.Kill();
    Cursor->SetActive(true);
    Cursor->rect.localScale = {1, 1, 1};
    Cursor->SetLocalPosition({position.x, position.y});
    _cursorTween = engine::tween::PunchScale(Cursor, {CursorPunch, CursorPunch, CursorPunch}, CursorPulseTime, 0, 0)
                       .SetLoops(-1, engine::LoopType::Yoyo)
                       .SetEase(engine::Ease::Linear);
}

// The hole is left as it is: a banner step highlights one spot but accepts a tap anywhere.
void GuidePanel::TouchWholeScreen() {
    if (!_touchTransform) return;
    _touchTransform->SetLocalPosition({0, 0});
    _touchTransform->SetSize(_canvas ? _canvas->Size() : GetNode()->Size());
}

// Uses the size kept by the latest SetMask call, so the position has to come from that same call.
void GuidePanel::TouchHoleAt(Vec3 position) {
    if (!_touchTransform) return;
    _touchTransform->SetLocalPosition({position.x, position.y});
    _touchTransform->SetSize(_holeSize);
}

}  // namespace bingo::guide
