/*
 * Select and Deselect switch one node on and off, and do nothing while Selection is null.
 */
#include "core/utils/SimpleSelector.h"

namespace bingo {

void SimpleSelector::Select() {
    if (Selection) Selection->SetActive(true);
}

void SimpleSelector::Deselect() {
    if (Selection) Selection->SetActive(false);
}

std::unique_ptr<engine::Component> SimpleSelector::Clone(const engine::CloneMap& map) const {
    auto copy = std::make_unique<SimpleSelector>();
    // Remapped, not copied, because Selection points into the node tree.
    copy->Selection = map.Remap(Selection);
    copy->enabled = enabled;
    return copy;
}

}  // namespace bingo
