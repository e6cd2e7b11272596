/*
 * Builds and animates one cell of a card and keeps its look in step with the record last given to
 * it. Template assembles the nodes while they are inactive, so Awake finds the animator and button
 * in place when the cell wakes. After that, UpdateCell stores a record and picks number, reward
 * icon or closed picture from it, while Mark and Unmark change only the drawn state. RestorePlate
 * works out the plate's colours from the stored record and the highlight flag, so both must be set
 * before it runs. Taps leave through OnCellClicked, and nothing here decides whether a tap counts.
 */
#include "game/bingo/BingoCell.h"

#include <cmath>
#include <string>

#include "core/GameConfiguration.h"
#include "core/ui/Palette.h"
#include "engine/Log.h"

namespace bingo {

using engine::Node;

namespace {

// ---- look of a cell (sizes are fractions of the cell, so one template fits every card)
constexpr float kPlateInset = 0.04f;         // gap between neighbouring plates
constexpr float kPlateCorner = 0.16f;        // corner radius
constexpr float kRewardIconShare = 0.4f;    // an open cell's reward icon, of the cell's smaller side
constexpr float kClosedIconShare = 0.74f;    // the closed or lock picture
constexpr float kNumberShare = 0.5f;         // the number's font size, of the cell's smaller side
constexpr float kNumberOutline = 0.035f;
constexpr float kIconInset = 0.06f;
constexpr float kClickEffectLength = 0.3f;   // the tap's squash
constexpr float kClickEffectSquash = 0.12f;
constexpr engine::Vec3 kStampPunch{0.35f, 0.35f, 0};  // the closed picture's stamp
constexpr float kStampTime = 0.28f;
constexpr float kShakeTime = 0.36f;          // a wrong tap's wobble
constexpr float kShakeDegrees = 9;
constexpr float kShakeTurns = 3;
constexpr engine::Vec3 kPulsePunch{0.14f, 0.14f, 0};  // a highlighted cell's pulse
constexpr float kPulseTime = 0.4f;

// The cell's size: the one its card's grid gives its cells.
engine::Vec2 CellSize(const Node& parent) {
    // A parent without a grid gives 100 by 100, so a cell can still be built outside a card.
    if (const auto* grid = parent.GetComponent<engine::GridLayoutGroup>()) return grid->cellSize;
    return {100, 100};
}

}  // namespace

BingoCell* BingoCell::Template(Node* parent) {
    Node* node = parent->AddChild("Cell");
    const bool wasActive = node->ActiveSelf();
    node->SetActive(false);  // the component below wakes with its fields set
    const engine::Vec2 size = CellSize(*parent);
    node->SetSize(size);

    Node* plateNode = node->AddChild("Plate");
    plateNode->Stretch();
    // The plate is stretched over the cell, so a negative size delta shrinks it: a cell 100 wide
    // gives -8, which leaves a gap of 4 on either side.
    plateNode->rect.sizeDelta = {-size.x * kPlateInset * 2, -size.y * kPlateInset * 2};
    auto* plate = plateNode->AddComponent<engine::Image>();
    plate->color = Palette::Cell;
    plate->cornerRadius = std::min(size.x, size.y) * kPlateCorner;
    plate->outlineWidth = 2;
    plate->outlineColor = Palette::CardFrame;
    plate->raycastTarget = true;

    Node* iconNode = node->AddChild("CellRewardIcon");
    auto* icon = iconNode->AddComponent<engine::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    iconNode->SetActive(false);

    Node* textNode = node->AddChild("CellText");
    textNode->Stretch();
    auto* text = textNode->AddComponent<engine::Text>();
    text->fontSize = std::min(size.x, size.y) * kNumberShare;
    text->bold = true;
    text->wrap = false;
    text->color = BLINK_FROM;
    text->outlineWidth = std::min(size.x, size.y) * kNumberOutline;
    text->outlineColor = Palette::Cell;

    node->AddComponent<engine::Button>()->pressedScale = 0.92f;
    auto* animator = node->AddComponent<engine::Animator>();
    animator->clips.push_back({"Idle", 0.f, false, nullptr});
    animator->clips.push_back({CLICK_EFFECT_STATE, kClickEffectLength, false, [](Node& n, float t) {
                                   // Half a sine wave, so the scale starts and ends at 1: halfway
                                   // through, at 0.15 of 0.3 seconds, the sine is 1 and the cell
                                   // is squashed to 0.88.
                                   const float k = 1 - kClickEffectSquash * std::sin(3.14159265f * t / kClickEffectLength);
                                   n.rect.localScale = {k, k, 1};
                               }});

    auto* cell = node->AddComponent<BingoCell>();
    cell->CellText = text;
    cell->CellRewardIcon = icon;
    cell->CellBackground = plate;
    cell->BackgroundColor = Palette::Cell;
    cell->MarkedBackgroundColor = Palette::CellDrawn;
    cell->HighlightColor = Palette::Gold;
    cell->RewardIconShare = kRewardIconShare;
    cell->ClosedIconShare = kClosedIconShare;
    node->SetActive(wasActive);
    return cell;
}

void BingoCell::Awake() {
    _animator = GetNode()->GetComponent<engine::Animator>();
    if (auto* button = GetNode()->GetComponent<engine::Button>()) button->onClick += [this] { OnClick(); };
}

void BingoCell::OnDestroy() {
    // The blink loops without end and the other animations may be midway, so all four are stopped
    // before the nodes they write to go away.
    StopBlink();
    _stamp.Kill();
    _shake.Kill();
    _pulse.Kill();
}

void BingoCell::UpdateCell(const BingoCellData& cellData) {
    engine::Log::Debug("Update Cell Start [" + std::string(ToString(cellData.RewardType)) + "]");
    _cellData = cellData;

    const GameConfiguration* config = GameConfiguration::Instance;
    _stamp.Kill();  // the icon's scale is set below
    if (_cellData.IsChecked) {
        if (CellText) CellText->GetNode()->SetActive(false);
        if (CellRewardIcon) {
            CellRewardIcon->GetNode()->SetActive(true);
            PlaceIcon(false);
            // A lock wins over the plain closed picture. The caller can hold the lock back by
            // passing a checked record with Locked set to None, as the game does while a finished
            // pattern still glows.
            if (_cellData.Locked != LockType::None) {
                CellRewardIcon->sprite = config ? config->GetCellLockIconData(_cellData.Locked).Icon : "";
                CellRewardIcon->GetNode()->rect.localScale = LOCK_ICON_SCALE;
            } else {
                CellRewardIcon->sprite = config ? config->BingoClosedCellIcon : "";
                CellRewardIcon->GetNode()->rect.localScale = {1, 1, 1};
            }
        }
        // Closing ends the tint of a drawn number. A highlighted cell keeps its glow, because the
        // highlight flag is looked at first.
        RestorePlate();
    } else {
        if (CellText) {
            CellText->GetNode()->SetActive(true);
            CellText->text = std::to_string(_cellData.Number);
        }
        // An open cell without a reward is finished here: its icon is hidden, so there is nothing
        // to place.
        if (_cellData.RewardType == RewardID::Empty) {
            if (CellRewardIcon) CellRewardIcon->GetNode()->SetActive(false);
            return;
        }
        if (CellRewardIcon) {
            CellRewardIcon->GetNode()->SetActive(true);
            CellRewardIcon->sprite = config ? config->GetBalanceItem(_cellData.RewardType).Icon : "";
            CellRewardIcon->GetNode()->rect.localScale = {1, 1, 1};
            PlaceIcon(true);
        }
    }
    engine::Log::Debug("Update Cell End");
}

void BingoCell::PlaceIcon(bool inCorner) {
    Node* icon = CellRewardIcon->GetNode();
    const engine::Vec2 size = GetNode()->Size();
    const float side = std::min(size.x, size.y);
    // Anchor and pivot both sit in the bottom-right corner, so the offset is the gap to the cell's
    // edges. With a smaller side of 100 and a share of 0.4 the icon is 40 wide and sits 6 in from
    // both edges.
    if (inCorner) {
        icon->SetAnchors({1, 0}, {1, 0});
        icon->rect.pivot = {1, 0};
        icon->rect.anchoredPosition = {-side * kIconInset, side * kIconInset};
        icon->SetSize({side * RewardIconShare, side * RewardIconShare});
    } else {
        icon->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        icon->rect.pivot = {0.5f, 0.5f};
        icon->rect.anchoredPosition = {0, 0};
        icon->SetSize({side * ClosedIconShare, side * ClosedIconShare});
    }
}

void BingoCell::Mark() {
    _cellData.IsMarked = true;
    StopBlink();
    // A closed cell keeps its plate, since the tint means that the number still waits for a tap.
    if (CellBackground && !_cellData.IsChecked) CellBackground->color = MarkedBackgroundColor;
    if (!CellText) return;
    // A blink stopped midway leaves the text between the two colours, so the new one first goes
    // back to the starting colour.
    CellText->color = BLINK_FROM;
    _tween = engine::tween::Tint(CellText, BLINK_TO, BLINK_DURATION)
                 .SetEase(engine::Ease::Linear)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void BingoCell::Unmark() {
    // The blink has to stop before the colour is reset, or its next step would paint over it.
    StopBlink();
    _cellData.IsMarked = false;
    if (CellText) CellText->color = BLINK_FROM;
    if (CellBackground) CellBackground->color = BackgroundColor;
}

void BingoCell::StopBlink() {
    if (_tween.IsValid()) _tween.Kill();
    _tween = {};
}

void BingoCell::PlayClickEffect() {
    if (_animator) _animator->Play(CLICK_EFFECT_STATE);
}

void BingoCell::PlayStamp() {
    // Without a visible icon there is nothing to stamp, as in an open cell with no reward.
    if (!CellRewardIcon || !CellRewardIcon->GetNode()->ActiveSelf()) return;
    _stamp.Kill(true);
    _stamp = engine::tween::PunchScale(CellRewardIcon->GetNode(), kStampPunch, kStampTime, 4, 0.4f);
}

void BingoCell::Shake() {
    Node* node = GetNode();
    _shake.Kill();
    _shake = engine::tween::Float(0, 1, kShakeTime,
                                  [node](float t) {
                                      const float swing = std::sin(t * kShakeTurns * 2 * 3.14159265f);
                                      // The factor 1 - t lets the swing die out, so the cell ends
                                      // upright. At t = 1/12 the sine reaches its first peak and
                                      // the angle is 9 * 11/12 = 8.25 degrees.
                                      node->rect.rotationZ = kShakeDegrees * swing * (1 - t);
                                  })
                 .SetEase(engine::Ease::Linear)
                 .SetLink(node)
                 .OnKill([node] { node->rect.rotationZ = 0; });
}

void BingoCell::SetHighlight(bool on, float delay) {
    // Set before RestorePlate, which reads it to choose between the glow and the ordinary colours.
    _highlighted = on;
    _pulse.Kill(true);
    RestorePlate();
    if (!on || !CellBackground) return;
    _pulse = engine::tween::PunchScale(CellBackground->GetNode(), kPulsePunch, kPulseTime, 3, 0.6f).SetDelay(delay);
}

void BingoCell::RestorePlate() {
    if (!CellBackground) return;
    if (_highlighted) {
        CellBackground->color = HighlightColor;
        CellBackground->outlineColor = Palette::Accent;
    } else {
        // Taking the highlight off gives the tint back only to a number that is drawn and still
        // open. A cell closed in the meantime gets the plain background.
        CellBackground->color = _cellData.IsMarked && !_cellData.IsChecked ? MarkedBackgroundColor : BackgroundColor;
        CellBackground->outlineColor = Palette::CardFrame;
    }
}

void BingoCell::OnClick() {
    engine::Log::Debug(std::string("OnCellClicked is Null: ") + (OnCellClicked ? "False" : "True"));
    engine::Log::Debug("Cell Data: " + _cellData.ToString());
    if (OnCellClicked) OnCellClicked(this);
}

}  // namespace bingo
