// The giveaway screen: floating bubbles that hand out prize pieces, the lucky spin board,
// a one-time opening prize and the gift list that shows how far each prize has come.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfigurationRows.h"
#include "core/Types.h"
#include "core/ui/UIBasePanel.h"
#include "engine/DateTime.h"
#include "engine/LocalizedText.h"
#include "engine/Routine.h"

namespace bingo {

class BubbleItem;
class LuckySpinItem;
class GiveawayGiftListItem;

class GiveawayPanel : public UIBasePanel {
public:
    static constexpr const char* BubblesDataPrefsKey = "bubbles_data";
    static constexpr const char* LuckySpinDataPrefsKey = "lucky_spin_data";
    // Where a stored record that cannot be read is kept before the default replaces it.
    static constexpr const char* BubblesDataBackupKey = "bubbles_data_unreadable";
    static constexpr const char* LuckySpinDataBackupKey = "lucky_spin_data_unreadable";

    // One board entry: the prize of that item and whether it has been won.
    struct LuckySpinItemData {
        RewardID ID{};
        bool isLocked = false;

        template <class V>
        void Fields(V& v) {
            v("ID", ID);
            v("isLocked", isLocked);
        }
        bool operator==(const LuckySpinItemData&) const = default;
    };

    // Saved under "bubbles_data".
    struct BubblesSavableData {
        engine::DateTime LastClaimTime;   // the latest bubble claim
        engine::DateTime NextUnlockTime;  // the bubbles stay locked while this is not earlier than now
        int CurrentClaims = 0;            // claims counted since the last reset

        template <class V>
        void Fields(V& v) {
            v("LastClaimTime", LastClaimTime);
            v("NextUnlockTime", NextUnlockTime);
            v("CurrentClaims", CurrentClaims);
        }
    };

    // Saved under "lucky_spin_data".
    struct LuckySpinSavableData {
        engine::DateTime NextUnlockTime;  // end of the spin lock
        int CurrentSpins = 0;             // spins left
        std::vector<LuckySpinItemData> LuckySpinItemsData;  // the board, in board order

        template <class V>
        void Fields(V& v) {
            v("NextUnlockTime", NextUnlockTime);
            v("CurrentSpins", CurrentSpins);
            v("LuckySpinItemsData", LuckySpinItemsData);
        }
    };

    // Where a bubble floats, from the centre of the bubble area, and how long one bob takes.
    struct BubblePlace {
        float X = 0;
        float Y = 0;
        float Size = 220;
        float Duration = 1;  // seconds of one bob

        template <class V>
        void Fields(V& v) {
            v("X", X);
            v("Y", Y);
            v("Size", Size);
            v("Duration", Duration);
        }
    };

    // A button of the delivery form's service choice.
    struct DeliveryService {
        std::string Title;  // string-table key
        std::string Icon;

        template <class V>
        void Fields(V& v) {
            v("Title", Title);
            v("Icon", Icon);
        }
    };

    // A field of the delivery form.
    struct DeliveryField {
        std::string Placeholder;  // string-table key
        std::string ContentType;  // "text", "phone" or "email"

        template <class V>
        void Fields(V& v) {
            v("Placeholder", Placeholder);
            v("ContentType", ContentType);
        }
    };

    // The designer's values of the giveaway, read from assets/data/giveaway.json.
    struct DesignData {
        std::vector<BubblePlace> Bubbles;
        float BubbleBobHeight = 16;     // how far a bubble rises over one bob, canvas units
        float BubbleFadeTime = 0.5f;    // each half of a bubble's change of prize
        int BubbleClaimsPerDay = 5;     // claims that leave the bubbles open; the next one locks them
        double BubbleLockHours = 24;
        int BoardSize = 8;              // items on the lucky spin board
        int MaxSpins = 20;              // spins after a refill
        double SpinLockDays = 3;        // lock once the spins are used up
        float SpinStepDelay = 0.15f;    // seconds of game time between two flashes
        float SpinFlashTime = 0.3f;     // one flash of an item
        int SpinLoops = 2;              // times the run goes over the unlocked items
        std::vector<float> SelectedColor{1, 0.773f, 0.239f, 1};  // a won or flashing item
        std::vector<float> SpinButton{1, 0.478f, 0.102f, 1};       // the spin button ready to press
        std::vector<float> SpinButtonResting{0.49f, 0.478f, 0.6f, 1};  // ...and while it cannot spin
        std::vector<RewardID> GiftList;  // the gift-list rows, top to bottom
        std::vector<DeliveryService> Services;
        std::vector<DeliveryField> DeliveryFields;

        template <class V>
        void Fields(V& v) {
            v("Bubbles", Bubbles);
            v("BubbleBobHeight", BubbleBobHeight);
            v("BubbleFadeTime", BubbleFadeTime);
            v("BubbleClaimsPerDay", BubbleClaimsPerDay);
            v("BubbleLockHours", BubbleLockHours);
            v("BoardSize", BoardSize);
            v("MaxSpins", MaxSpins);
            v("SpinLockDays", SpinLockDays);
            v("SpinStepDelay", SpinStepDelay);
            v("SpinFlashTime", SpinFlashTime);
            v("SpinLoops", SpinLoops);
            v("SelectedColor", SelectedColor);
            v("SpinButton", SpinButton);
            v("SpinButtonResting", SpinButtonResting);
            v("GiftList", GiftList);
            v("Services", Services);
            v("DeliveryFields", DeliveryFields);
        }
        engine::Color Selected() const;
        engine::Color SpinButtonColor() const;
        engine::Color SpinButtonRestingColor() const;
        // The design data of assets/data/giveaway.json; the built-in values when it cannot be read.
        static DesignData Read();
    };

    DesignData Design;

    // --- set by the template
    engine::Node* BubbleLockedPanel = nullptr;  // covers the bubbles while they are locked
    engine::Text* BubbleLockedTimer = nullptr;
    engine::LocalizedText* LuckySpinLockedTimer = nullptr;
    engine::Text* SpinsCountText = nullptr;
    engine::Button* SpinButton = nullptr;
    engine::Button* RefreshButton = nullptr;
    engine::Button* BackButton = nullptr;
    engine::Button* HelpButton = nullptr;
    std::vector<engine::Node*> LuckySpinTimerHiddable;  // hidden while the spin is locked
    engine::Node* SpinLockedIcon = nullptr;             // shown while the spin is locked
    engine::ScrollRect* ContentScroll = nullptr;
    std::vector<GiveawayGiftListItem*> AllGiftListItems;
    std::vector<BubbleItem*> AllBubblesItems;  // a slot is null once its bubble has gone for the app run
    std::vector<LuckySpinItem*> AllLuckySpinItems;

    static UIBasePanel* Template(engine::Node* root);

    void Awake() override;
    void BeforeShowAnimation(const PanelArgs& args) override;
    void AfterShowAnimation(const PanelArgs& args) override;
    // Leaving during a spin ends the run without a result.
    void BeforeCloseAnimation(const PanelArgs& args) override;
    void AfterCloseAnimation(const PanelArgs& args) override;
    // Any message refreshes the gift list (the single reward sends one after a piece is granted).
    void OnReceiveArgs(UIPanelID sender, const PanelArgs& args) override;

    // The bubble of slot `index` was claimed: it shows a new prize and the claim is counted.
    void ClaimBubble(int index);
    // The spin button: a flashing run over the items not yet won, landing on one of them.
    void SpinLuckySpin();
    // The refresh button: a rewarded video deals a fresh board.
    void RefreshLuckySpin();

    const BubblesSavableData& BubblesData() const { return _bubblesSavableData; }
    const LuckySpinSavableData& LuckySpinData() const { return _luckySpinSavableData; }
    bool IsSpinning() const { return _isSpinning; }
    bool IsSpinLocked() const { return _isSpinLockActive; }
    bool IsBubbleLocked() const;

private:
    void LoadData();
    void SaveData();
    // The prize rows in a new random order (the fragments; never the empty reward).
    std::vector<BalanceConfig> RandomPrizes() const;
    std::vector<LuckySpinItemData> FreshBoard() const;
    // A bubble's next prize: a random row below its limit, or none.
    std::optional<BalanceConfig> NextBubblePrize() const;

    void RefreshBubbles();
    void UpdateLuckySpinItems();
    void UpdateProgressAll();
    void UpdateSpinsCountText();
    void UpdateSpinButton();
    void SetSpinButtonInteractable(bool interactable);
    void DisableAspectRatioFitters();

    void CheckBubbleLockedStatus();
    void StartBubbleTimer();
    void DisableBubbleTimer();
    engine::Routine BubbleCountdown();

    void StartLuckySpinTimer();
    void DisableLuckySpinTimer();
    engine::Routine LuckySpinCountdown();
    void ShowSpinTimeLeft();

    engine::Routine LuckySpinSpinner(std::vector<int> indexes, int loops);
    void FinishSpin(int wonIndex);
    void TakeSpinPrize(int wonIndex);
    void StopSpinAnimation();

    void OpenRandomReward();

    BubblesSavableData _bubblesSavableData;
    LuckySpinSavableData _luckySpinSavableData;
    engine::RoutineHandle _bubbleTimer;
    engine::RoutineHandle _spinTimer;
    engine::RoutineHandle _spinAnimation;
    bool _isSpinning = false;
    bool _prizeOffered = false;  // a won slot's offer is up and not answered yet
    bool _isSpinLockActive = false;
    bool _isAspectRatioFittersDisabled = false;
};

}  // namespace bingo
