/*
 * Builds a bingo card as a tree of nodes and then runs it. The builder derives every measure from
 * the card's size, creates the panel, letters, grid and banner, and hands the grid and banner to
 * the component it adds last. When that component wakes it sizes the grid and fills it with cells,
 * so tap handlers can be attached only after that. A tap travels from a cell through a small
 * closure, which adds the coordinates, to one callback. Showing and hiding the banner share one
 * fade handle, so starting either stops the other.
 */
#include "game/bingo/BingoTicket.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/GameConfiguration.h"
#include "core/GameManager.h"
#include "core/ui/Palette.h"
#include "engine/Context.h"
#include "engine/Localization.h"
#include "engine/LocalizedText.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

// ---- look of a card, proportional to its smaller side so that one template fits 1, 2 or 4
constexpr float kFrameShare = 0.025f;   // the frame around the cells
constexpr float kHeaderShare = 0.11f;   // the letters band above the cells
constexpr float kBackPad = 0.4f;        // the light panel behind the cells reaches this far into the frame
constexpr float kLetterHeight = 0.8f;   // font size, of the band's height
constexpr float kBannerFontShare = 0.2f;
constexpr engine::Color kBannerShade = engine::Color::Rgb(0x07041c, 0.38f);
constexpr const char* kLettersKey = "Game.card_letters";
constexpr const char* kBannerKey = "Game.bingo_banner";

// The code points of a UTF-8 text, each as its own string.
std::vector<std::string> SplitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 shifted right by 5 is 0x6, so that character takes
        // two bytes. The text must be valid UTF-8, since continuation bytes are not checked.
        const std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : 4;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// Writes the column letters into the header's five texts.
class ColumnLettersView : public engine::Component {
public:
    std::array<engine::Text*, BingoTypes::CARD_SIZE> Letters{};
    // Asks for the letters at each enabling, so a changed language shows the next time the card is
    // enabled.
    void OnEnable() override {
        const std::vector<std::string> chars = BingoTicket::ColumnLetters();
        for (std::size_t i = 0; i < Letters.size(); ++i)
            if (Letters[i]) Letters[i]->text = i < chars.size() ? chars[i] : "";
    }
};

}  // namespace

std::vector<std::string> BingoTicket::ColumnLetters() {
    engine::Context* ctx = engine::TryCtx();
    engine::Localization* loc = ctx ? ctx->localization : nullptr;
    std::vector<std::string> letters = SplitCharacters(loc ? loc->Get(kLettersKey) : "BINGO");
    // Pads a short text with empty strings and cuts a long one, so callers can index one entry per
    // column.
    letters.resize(CARD_SIZE);
    return letters;
}

std::string BingoTicket::CellName(int x, int y) { return "Cell_" + std::to_string(x) + "_" + std::to_string(y); }

BingoTicket* BingoTicket::Template(Node* parent, const std::string& name, Vec2 size) {
    Node* card = parent->AddChild(name);
    // The card stays inactive while it is built, because Awake needs CellsRoot and CellPrefab and
    // throws without them. The former state comes back once they are set.
    const bool wasActive = card->ActiveSelf();
    card->SetActive(false);
    card->SetSize(size);
    auto* picture = card->AddComponent<engine::Image>();
    picture->raycastTarget = true;  // a tap between cells lands on the card, not behind it

    const float side = std::min(size.x, size.y);
    const float frame = side * kFrameShare, bandHeight = side * kHeaderShare;
    // Fractions of the card, not units. A 400 by 400 card has a frame of 10 and a band of 44, so
    // the cells start at 0.025 and take 380/400 = 0.95 of the width and 336/400 = 0.84 of the
    // height.
    const engine::Rect cellsArea{frame / size.x, frame / size.y, (size.x - 2 * frame) / size.x,
                                 (size.y - 2 * frame - bandHeight) / size.y};

    // The light panel the cells sit on.
    Node* back = card->AddChild("CellsBack");
    back->SetAnchors({0, 0}, {0, 0});
    back->rect.pivot = {0, 0};
    // On the 400 card the panel starts at 10 * 0.6 = 6 and is 380 + 8 = 388 wide, which leaves 6
    // on the far side too.
    back->rect.anchoredPosition = {frame * (1 - kBackPad), frame * (1 - kBackPad)};
    back->SetSize({size.x * cellsArea.w + 2 * frame * kBackPad, size.y * cellsArea.h + 2 * frame * kBackPad});
    auto* backImage = back->AddComponent<engine::Image>();
    backImage->color = Palette::Card;
    backImage->cornerRadius = side * 0.035f;
    backImage->raycastTarget = false;

    // The column letters, one above each column of cells.
    Node* header = card->AddChild("Header");
    // Uses the same x range as the cells, so each letter stays centred over its column. The band
    // ends half a frame below the card's top edge.
    header->SetAnchors({cellsArea.x, cellsArea.y + cellsArea.h}, {cellsArea.x + cellsArea.w, 1 - frame * 0.5f / size.y});
    header->rect.sizeDelta = {0, 0};
    auto* letters = header->AddComponent<ColumnLettersView>();
    for (int i = 0; i < CARD_SIZE; ++i) {
        Node* letter = header->AddChild("Letter" + std::to_string(i));
        letter->SetAnchors({i / 5.f, 0}, {(i + 1) / 5.f, 1});
        letter->rect.sizeDelta = {0, 0};
        auto* text = letter->AddComponent<engine::Text>();
        text->fontSize = bandHeight * kLetterHeight;
        text->bold = true;
        text->wrap = false;
        text->color = Palette::TextLight;
        text->outlineWidth = std::max(2.f, bandHeight * 0.06f);
        text->outlineColor = Palette::TextOutline;
        letters->Letters[i] = text;
    }

    // The cells area: placed by the card itself when it wakes.
    Node* cells = card->AddChild("CellsRoot");
    // Filling by rows from the upper left puts child i in column i % CARD_SIZE and row i /
    // CARD_SIZE. Awake names and stores the cells by the same rule, so the two must change
    // together.
    auto* grid = cells->AddComponent<engine::GridLayoutGroup>();
    grid->startCorner = engine::GridLayoutGroup::Corner::UpperLeft;
    grid->startAxis = engine::GridLayoutGroup::Axis::Horizontal;
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = CARD_SIZE;
    grid->childAlignment = engine::TextAlign::TopLeft;

    // The bingo banner over the whole card, invisible until a bingo.
    Node* banner = card->AddChild("BingoRootView");
    banner->Stretch();
    auto* bannerGroup = banner->AddComponent<engine::CanvasGroup>();
    bannerGroup->alpha = 0;
    bannerGroup->interactable = false;
    // Lets taps through to the cells while the banner is invisible, as it covers the whole card.
    bannerGroup->blocksRaycasts = false;
    auto* shade = banner->AddComponent<engine::Image>();
    shade->color = kBannerShade;  // light, so the winning line's glow shows through
    shade->cornerRadius = side * 0.06f;
    // Must stay the banner's first child: Awake finds the text to bounce as Child(0).
    Node* bannerText = banner->AddChild("BingoText");
    bannerText->Stretch();
    auto* bannerLabel = bannerText->AddComponent<engine::Text>();
    bannerLabel->fontSize = side * kBannerFontShare;
    bannerLabel->bold = true;
    bannerLabel->wrap = false;
    bannerLabel->color = Palette::Gold;
    bannerLabel->outlineWidth = std::max(3.f, bannerLabel->fontSize * 0.06f);
    bannerLabel->outlineColor = Palette::TextOutline;
    bannerText->AddComponent<engine::LocalizedText>(kBannerKey);

    auto* ticket = card->AddComponent<BingoTicket>();
    ticket->CellPrefab = [](Node* p) { return BingoCell::Template(p); };
    ticket->CellsRoot = cells;
    ticket->BingoRootView = banner;
    ticket->OffsetPercent = cellsArea;
    card->SetActive(wasActive);
    return ticket;
}

void BingoTicket::Awake() {
    _ticketImage = GetNode()->GetComponent<engine::Image>();
    _rectTransform = GetNode();
    if (BingoRootView) {
        _cgBingoWin = BingoRootView->GetComponent<engine::CanvasGroup>();
        if (BingoRootView->ChildCount() > 0) _bingoText = BingoRootView->Child(0);
    }
    if (!CellsRoot) throw std::logic_error("BingoTicket '" + GetNode()->Name() + "' has no cells area");

    const Vec2 size = _rectTransform->Size();
    // With anchors and pivot in the bottom-left corner, the position below is simply the offset
    // from that corner.
    CellsRoot->SetAnchors({0, 0}, {0, 0});
    CellsRoot->rect.pivot = {0, 0};
    CellsRoot->rect.anchoredPosition = {size.x * OffsetPercent.x, size.y * OffsetPercent.y};
    CellsRoot->SetSize({size.x * OffsetPercent.w, size.y * OffsetPercent.h});
    // Cells need not be square: the 400 card gives 380/5 = 76 by 336/5 = 67.2.
    _cellWidth = CellsRoot->Size().x / CARD_SIZE;
    _cellHeight = CellsRoot->Size().y / CARD_SIZE;

    auto* grid = CellsRoot->GetComponent<engine::GridLayoutGroup>();
    if (grid) grid->cellSize = {_cellWidth, _cellHeight};
    for (int i = 0; i < CARD_SIZE * CARD_SIZE; ++i) {
        BingoCell* cell = CellPrefab ? CellPrefab(CellsRoot) : nullptr;
        if (!cell) throw std::logic_error("BingoTicket '" + GetNode()->Name() + "': the cell template made no cell");
        // Child 7 becomes x = 2, y = 1; row 0 is the top one.
        const int x = i % CARD_SIZE, y = i / CARD_SIZE;
        cell->GetNode()->SetName(CellName(x, y));
        _allCells[x][y] = cell;
    }
    // Places the cells at once, so their positions are valid when Awake returns.
    engine::ForceRebuildLayoutImmediate(CellsRoot);
}

void BingoTicket::OnEnable() {
    if (!_ticketImage || !GameConfiguration::Instance || !GameManager::Instance) return;
    _ticketImage->sprite =
        GameConfiguration::Instance->GetThemeConfig(GameManager::Instance->GameData.SelectedThemeID).TicketCard;
}

// Replaces the handler of each existing cell, so call it after Awake; earlier there are no cells
// and nothing is attached. An empty callback makes taps do nothing.
void BingoTicket::SetOnCellClicked(std::function<void(int x, int y)> onCellClicked) {
    for (int x = 0; x < CARD_SIZE; ++x)
        for (int y = 0; y < CARD_SIZE; ++y)
            if (BingoCell* cell = _allCells[x][y])
                cell->OnCellClicked = [onCellClicked, x, y](BingoCell*) {
                    if (onCellClicked) onCellClicked(x, y);
                };
}

// Throws for coordinates off the card; before Awake a valid pair gives null.
BingoCell* BingoTicket::GetBingoCell(int x, int y) const {
    if (x < 0 || x >= CARD_SIZE || y < 0 || y >= CARD_SIZE)
        throw std::out_of_range("BingoTicket::GetBingoCell: no cell (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    return _allCells[x][y];
}

// Restarts from invisible even when a fade is running. The banner takes input only once fully
// shown; with isHide the fade-out follows directly, 0.75 + 0.75 = 1.5 seconds in all.
void BingoTicket::ShowBingoWin(bool isHide) {
    if (!_cgBingoWin) return;
    _bingoTween.Kill();
    _cgBingoWin->alpha = 0;
    _cgBingoWin->interactable = false;
    _cgBingoWin->blocksRaycasts = false;
    if (_bingoText) {  // "BINGO!" bounces in as the banner appears
        // Back to full size first, so that repeated bingos don't build one bounce on another's
        // scale.
        _bingoText->rect.localScale = {1, 1, 1};
        _bounceTween.Kill(true);
        _bounceTween = engine::tween::PunchScale(_bingoText, {0.45f, 0.45f, 0}, BINGO_ANIMATION_DURATION, 5, 0.7f);
    }
    _bingoTween = engine::tween::Fade(_cgBingoWin, 1, BINGO_ANIMATION_DURATION).OnComplete([this, isHide] {
        _cgBingoWin->alpha = 1;
        _cgBingoWin->interactable = true;
        _cgBingoWin->blocksRaycasts = true;
        if (isHide) HideBingoWin();
    });
}

// Jumps to fully shown first, so the fade-out has its full length even when it interrupts a
// fade-in. The banner keeps blocking taps until the fade ends.
void BingoTicket::HideBingoWin() {
    if (!_cgBingoWin) return;
    _bingoTween.Kill();
    _cgBingoWin->alpha = 1;
    _cgBingoWin->interactable = true;
    _cgBingoWin->blocksRaycasts = true;
    _bingoTween = engine::tween::Fade(_cgBingoWin, 0, BINGO_ANIMATION_DURATION).OnComplete([this] {
        _cgBingoWin->alpha = 0;
        _cgBingoWin->interactable = false;
        _cgBingoWin->blocksRaycasts = false;
    });
}

}  // namespace bingo
