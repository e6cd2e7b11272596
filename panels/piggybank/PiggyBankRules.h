// How the piggy bank works: where its cash comes from and that its savings stay in it.
#pragma once
#include "core/ui/UIBasePanel.h"

namespace bingo {

class PiggyBankRules : public UIBasePanel {
public:
    static UIBasePanel* Template(engine::Node* root);
    void Awake() override;
};

}  // namespace bingo
