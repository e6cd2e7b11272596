// A selection marker: shows or hides one object (the highlight of the chosen tab,
// card count or payment method).
#pragma once
#include "engine/Scene.h"

namespace bingo {

class SimpleSelector : public engine::Component {
public:
    engine::Node* Selection = nullptr;

    void Select();
    void Deselect();

    std::unique_ptr<engine::Component> Clone(const engine::CloneMap& map) const override;
};

}  // namespace bingo
