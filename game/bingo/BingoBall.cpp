#include "game/bingo/BingoBall.h"

#include <string>

#include "core/GameConfiguration.h"
#include "core/ui/Palette.h"
#include "game/bingo/BingoTicket.h"
#include "game/bingo/BingoTypes.h"

namespace bingo {

using engine::Node;

namespace {
constexpr float kNumberShare = 0.36f;  // font size, of the ball's side (fits the white disc)
constexpr float kInnerShare = 0.6f;    // the white disc the text sits in, of the ball's side
constexpr float kCallShare = 0.72f;    // the newest ball's call may run a little over the disc's edge
}  // namespace

BingoBall* BingoBall::Template(Node* parent, float size, float newestSize) {
    Node* node = parent->AddChild("Ball");
    const bool wasActive = node->ActiveSelf();
    node->SetActive(false);
    node->SetSize({size, size});
    auto* picture = node->AddComponent<engine::Image>();
    picture->preserveAspect = true;
    picture->raycastTarget = false;

    Node* numberNode = node->AddChild("Number");
    numberNode->Stretch();
    numberNode->rect.anchoredPosition = {0, -size * 0.015f};  // the disc sits a little low
    numberNode->rect.sizeDelta = {-size * (1 - kInnerShare), -size * (1 - kInnerShare)};
    auto* text = numberNode->AddComponent<engine::Text>();
    text->fontSize = size * kNumberShare;
    text->bold = true;
    text->wrap = false;
    text->color = Palette::TextDark;

    auto* ball = node->AddComponent<BingoBall>();
    ball->Size = size;
    ball->NewestSize = newestSize;
    node->SetActive(wasActive);
    return ball;
}

std::string BingoBall::CallLabel(int number) {
    const int column = (number - 1) / BingoTypes::NUMBERS_PER_COLUMN;
    const std::vector<std::string> letters = BingoTicket::ColumnLetters();
    const std::string letter = column >= 0 && column < static_cast<int>(letters.size()) ? letters[column] : "";
    return letter.empty() ? std::to_string(number) : letter + "-" + std::to_string(number);
}

void BingoBall::Awake() {
    _numberText = GetNode()->GetComponentInChildren<engine::Text>();
    _imageBackground = GetNode()->GetComponent<engine::Image>();
    _rectTransform = GetNode();
}

void BingoBall::Initialize(int number) {
    _number = number;
    if (_numberText) _numberText->text = std::to_string(number);
    if (_imageBackground && GameConfiguration::Instance)
        _imageBackground->sprite = GameConfiguration::Instance->GetBallBackground(number);
    _punch.Kill();
    _rectTransform->rect.localScale = {1, 1, 1};
    _punch = engine::tween::PunchScale(_rectTransform, PUNCH, ANIMATION_TIME, PUNCH_VIBRATO, PUNCH_ELASTICITY);
}

void BingoBall::SetNewest(bool newest) {
    _newest = newest;
    const float side = newest ? NewestSize : Size;
    _rectTransform->SetSize({side, side});
    if (!_numberText) return;
    Node* numberNode = _numberText->GetNode();
    const float inner = newest ? kCallShare : kInnerShare;  // the call is wider than a number
    numberNode->rect.anchoredPosition = {0, -side * 0.015f};
    numberNode->rect.sizeDelta = {-side * (1 - inner), -side * (1 - kInnerShare)};
    _numberText->fontSize = side * kNumberShare;
    _numberText->text = newest ? CallLabel(_number) : std::to_string(_number);
}

const std::string& BingoBall::Label() const {
    static const std::string none;
    return _numberText ? _numberText->text : none;
}

}  // namespace bingo
