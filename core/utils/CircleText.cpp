/*
 * Awake hands the text a callback into ModifyMesh, which rewrites the vertices in place, one quad
 * of four at a time. The callback holds a raw this, so OnDestroy must clear it before the
 * component goes.
 */
#include "core/utils/CircleText.h"

#include <cmath>
#include <numbers>

namespace bingo {

using engine::Vec3;

void CircleText::Awake() {
    if (auto* text = GetNode()->GetComponent<engine::Text>())
        text->meshModifier = [this](std::vector<Vec3>& vertices) { ModifyMesh(vertices); };
}

void CircleText::OnDestroy() {
    if (auto* text = GetNode()->GetComponent<engine::Text>()) text->meshModifier = nullptr;
}

std::unique_ptr<engine::Component> CircleText::Clone(const engine::CloneMap&) const {
    auto copy = std::make_unique<CircleText>();
    copy->radius = radius;
    copy->spaceCoff = spaceCoff;
    copy->enabled = enabled;
    return copy;
}

bool CircleText::IsActive() const {
    return enabled && (!GetNode() || GetNode()->ActiveInHierarchy());
}

void CircleText::ModifyMesh(std::vector<Vec3>& vertices) const {
    if (!IsActive() || radius == 0 || vertices.size() < 4) return;
    const float r = static_cast<float>(radius);
    const std::size_t quads = vertices.size() / 4;  // trailing vertices of a partial quad stay put
    for (std::size_t q = 0; q < quads; ++q) {
        Vec3* quad = &vertices[4 * q];
        const Vec3 c = (quad[0] + quad[2]) * 0.5f;
        // Distance from the text's origin becomes an angle, measured clockwise from the top. With
        // radius 100, spaceCoff 1 and c.x 100, a is pi/2 - 1, so the quad turns by -1 radian and
        // lands near (84, 54). The centre's own height is not used.
        const float a = std::numbers::pi_v<float> / 2 - spaceCoff * c.x / r;
        // Turn by (a - 90 degrees) about z, so the character at the top stands upright.
        const float turn = a - std::numbers::pi_v<float> / 2;
        const float cs = std::cos(turn), sn = std::sin(turn);
        const Vec3 onArc{r * std::cos(a), r * std::sin(a), 0};
        for (int i = 0; i < 4; ++i) {
            const Vec3 p = quad[i] - c;
            quad[i] = Vec3{p.x * cs - p.y * sn, p.x * sn + p.y * cs, p.z} + onArc;
        }
    }
}

}  // namespace bingo
