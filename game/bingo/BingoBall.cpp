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
// The newest ball shows its letter small at the top of the disc and the number below it,
// so "G-50" reads at a glance without running over the disc's edge.
constexpr float kLetterShare = 0.22f;    // the letter's font size, of the ball's side
constexpr float kLetterRise = 0.17f;     // the letter's centre above the disc's, of the side
constexpr float kCalledShare = 0.3f;     // the number's font size under the letter
constexpr float kCalledDrop = 0.12f;     // the number's centre below the disc's, of the side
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

    Node* letterNode = node->AddChild("Letter");
    letterNode->Stretch();
    auto* letter = letterNode->AddComponent<engine::Text>();
    letter->bold = true;
    letter->wrap = false;
    letter->color = Palette::TextDark;
    letterNode->SetActive(false);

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
    if (Node* number = GetNode()->Find("Number")) _numberText = number->GetComponent<engine::Text>();
    if (Node* letter = GetNode()->Find("Letter")) _letterText = letter->GetComponent<engine::Text>();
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
    const float disc = side * kInnerShare;  // the white disc the texts sit in
    const float discY = -side * 0.015f;     // the disc sits a little low
    const std::string call = CallLabel(_number);
    const std::size_t dash = call.find('-');
    const bool lettered = newest && _letterText && dash != std::string::npos;
    Node* numberNode = _numberText->GetNode();
    numberNode->rect.sizeDelta = {disc - side, disc - side};
    numberNode->rect.anchoredPosition = {0, lettered ? discY - side * kCalledDrop : discY};
    _numberText->fontSize = side * (lettered ? kCalledShare : kNumberShare);
    _numberText->text = std::to_string(_number);
    if (!_letterText) return;
    Node* letterNode = _letterText->GetNode();
    letterNode->SetActive(lettered);
    if (!lettered) return;
    letterNode->rect.sizeDelta = {disc * 0.7f - side, side * kLetterShare * 1.7f - side};
    letterNode->rect.anchoredPosition = {0, discY + side * kLetterRise};
    _letterText->fontSize = side * kLetterShare;
    _letterText->text = call.substr(0, dash);
}

std::string BingoBall::Label() const {
    if (!_numberText) return {};
    const bool lettered = _letterText && _letterText->GetNode()->ActiveSelf();
    return lettered ? _letterText->text + "-" + _numberText->text : _numberText->text;
}

}  // namespace bingo
