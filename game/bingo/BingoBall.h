// One drawn ball in the game's ball tray: its number on a background picked by the
// number's column, popping in with a short punch when it arrives.
#pragma once
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class BingoBall : public engine::Component {
public:
    static constexpr float ANIMATION_TIME = 0.75f;
    static constexpr engine::Vec3 PUNCH{0.1f, 0.1f, 0.1f};
    static constexpr int PUNCH_VIBRATO = 10;
    static constexpr float PUNCH_ELASTICITY = 1;

    // Builds one ball of `size` under `parent` (its picture and, inside, the number).
    static BingoBall* Template(engine::Node* parent, float size);

    // Takes the text among its children, its own picture and its rectangle.
    void Awake() override;
    void Initialize(int number);
    int Number() const { return _number; }

private:
    engine::Text* _numberText = nullptr;
    engine::Image* _imageBackground = nullptr;
    engine::Node* _rectTransform = nullptr;
    engine::TweenHandle _punch;
    int _number = 0;
};

}  // namespace bingo
