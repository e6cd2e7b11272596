// One drawn ball in the game's ball tray: its number on a background picked by the
// number's column, popping in with a short punch when it arrives. The newest ball is shown
// larger and called with its column letter ("B-9").
#pragma once
#include <string>

#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class BingoBall : public engine::Component {
public:
    static constexpr float ANIMATION_TIME = 0.75f;
    static constexpr engine::Vec3 PUNCH{0.1f, 0.1f, 0.1f};
    static constexpr int PUNCH_VIBRATO = 10;
    static constexpr float PUNCH_ELASTICITY = 1;

    // Side of an older ball and of the newest one.
    float Size = 160;
    float NewestSize = 160;

    // Builds one ball under `parent` (its picture and, inside, the number): `size` while
    // older, `newestSize` while it is the newest ball.
    static BingoBall* Template(engine::Node* parent, float size, float newestSize);
    // How a ball is called: its column's letter, a dash and the number ("B-9", "O-75").
    static std::string CallLabel(int number);

    // Takes its number and letter texts, its own picture and its rectangle.
    void Awake() override;
    void Initialize(int number);
    // The newest ball is larger and shows its letter; older ones show the number alone.
    void SetNewest(bool newest);
    int Number() const { return _number; }
    bool IsNewest() const { return _newest; }
    // What the ball reads: "G-50" while newest, "50" after.
    std::string Label() const;

private:
    engine::Text* _numberText = nullptr;
    engine::Text* _letterText = nullptr;  // shown above the number while the ball is newest
    engine::Image* _imageBackground = nullptr;
    engine::Node* _rectTransform = nullptr;
    engine::TweenHandle _punch;
    int _number = 0;
    bool _newest = false;
};

}  // namespace bingo
