// Bends a text onto a circle: each character's quad is moved onto an arc around the
// text's local origin and turned to follow it (curved titles over wheels and badges).
#pragma once
#include <vector>

#include "engine/Math.h"
#include "engine/Scene.h"

namespace bingo {

class CircleText : public engine::Component {
public:
    int radius = 100;
    float spaceCoff = 1;  // stretches (> 1) or squeezes (< 1) the spacing along the arc

    // Moves the quads (4 vertices per character) onto the circle; what the text runs
    // whenever it rebuilds its mesh. Does nothing while inactive or with radius 0.
    void ModifyMesh(std::vector<engine::Vec3>& vertices) const;

    void Awake() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone(const engine::CloneMap&) const override;

private:
    bool IsActive() const;
};

}  // namespace bingo
