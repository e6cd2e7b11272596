// One item of the lucky spin board: a prize picture and title on a tile that flashes while
// the run passes over it and stays coloured once the prize has been won.
#pragma once

#include "core/Types.h"
#include "engine/LocalizedText.h"
#include "engine/Scene.h"
#include "engine/Tween.h"

namespace bingo {

class LuckySpinItem : public engine::Component {
public:
    engine::Color SelectedColor = engine::Color::Rgb(0xffc53d);
    engine::Image* Icon = nullptr;
    engine::LocalizedText* Title = nullptr;
    engine::Node* LockedMark = nullptr;  // the tick shown on a won item
    bool isLocked = false;

    // Builds board item `index` under `parent` at `position`, `size` across.
    static LuckySpinItem* Create(engine::Node* parent, int index, engine::Vec2 position, float size);

    void Awake() override;

    // Shows the prize `id`, won or not.
    void SetItem(RewardID id, bool locked);
    void RefreshItemStatus(bool locked);
    // One flash: to the selected colour over half of `duration`, back to white over the rest.
    void Select(float duration);
    RewardID Reward() const { return _reward; }
    engine::Color BackgroundColor() const;

private:
    RewardID _reward = RewardID::Empty;
    engine::Image* _background = nullptr;
    engine::Sequence _sequence;
};

}  // namespace bingo
