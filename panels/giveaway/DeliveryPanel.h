// The giveaway's redeem form: a few fields and a choice of service. It checks that every
// field is filled and then refuses; nothing typed is kept, logged or sent anywhere.
#pragma once
#include <vector>

#include "core/ui/UIBasePanel.h"
#include "engine/LocalizedText.h"

namespace bingo {

class DeliveryPanel : public UIBasePanel {
public:
    static constexpr const char* TipFieldsKey = "Delivery.tip_fields";  // "Please complete all required fields!"
    static constexpr const char* TipPuzzlesKey = "Delivery.tip_puzzles";  // "Not enough puzzles!"
    // For a prize whose pieces are all collected: the form still sends nothing.
    static constexpr const char* TipNotSentKey = "Delivery.tip_not_sent";
    static constexpr float TipDuration = 1;

    std::vector<engine::Button*> Services;  // each button's first child is its selection mark
    engine::Button* OkButton = nullptr;
    engine::LocalizedText* Title = nullptr;  // variable "puzzle_name"
    std::vector<engine::InputField*> Fields;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    // Argument: GiveawayPrizeArgs.
    void BeforeShowAnimation(const PanelArgs& args) override;
    // What was typed is dropped with the form.
    void AfterCloseAnimation(const PanelArgs& args) override;

    // Marks the service at sibling position `index` and unmarks the others.
    void SelectDelivery(int index);
    void Validate();

private:
    bool _servicesWired = false;
    RewardID _prize = RewardID::Empty;
};

}  // namespace bingo
