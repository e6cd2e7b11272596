#include "game/bingo/BingoBall.h"

#include <string>

#include "core/GameConfiguration.h"
#include "core/ui/Palette.h"

namespace bingo {

using engine::Node;

namespace {
constexpr float kNumberShare = 0.36f;  // font size, of the ball's side (fits the white disc)
}  // namespace

BingoBall* BingoBall::Template(Node* parent, float size) {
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
    numberNode->rect.sizeDelta = {-size * 0.4f, -size * 0.4f};
    auto* text = numberNode->AddComponent<engine::Text>();
    text->fontSize = size * kNumberShare;
    text->bold = true;
    text->wrap = false;
    text->color = Palette::TextDark;

    auto* ball = node->AddComponent<BingoBall>();
    node->SetActive(wasActive);
    return ball;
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

}  // namespace bingo
