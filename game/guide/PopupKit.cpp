/*
 * Builds the plain parts of a popup as scene nodes, and opens web links. Windows, labels, buttons
 * and pictures are placed from the centre of their parent, while the close button hangs from the
 * window's corner. Colours, corner radii and outline widths are mostly fixed here, so a change to
 * one shows in each popup built with these helpers.
 */
#include "game/guide/PopupKit.h"

#include <algorithm>

#include "core/ui/Palette.h"
#include "engine/Browser.h"
#include "engine/Context.h"
#include "engine/LocalizedText.h"
#include "engine/Log.h"

namespace bingo {

using engine::Node;
using engine::Vec2;

namespace {

constexpr float kCloseSize = 130;
constexpr float kCloseInset = 20;
constexpr float kButtonTextScale = 0.42f;  // caption size for the button's height

Node* Place(Node* parent, const char* name, Vec2 position, Vec2 size) {
    Node* n = parent->AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

}  // namespace

void PopupKit::Backdrop(Node* root) {
    // Alpha 0 keeps the popup unseen at first, so a root built here has to be faded in.
    root->AddComponent<engine::CanvasGroup>()->alpha = 0;
    Node* shade = root->AddChild("Shade");
    shade->Stretch();
    shade->AddComponent<engine::Image>()->color = Palette::Shade;
}

Node* PopupKit::Window(Node* parent, const char* name, Vec2 position, Vec2 size) {
    Node* window = Place(parent, name, position, size);
    auto* plate = window->AddComponent<engine::Image>();
    plate->color = Palette::Panel;
    plate->cornerRadius = kWindowCorner;
    plate->outlineWidth = 6;
    plate->outlineColor = Palette::PanelBorder;
    return window;
}

engine::Text* PopupKit::Label(Node* parent, const char* name, const std::string& key, Vec2 position, Vec2 size,
                              float fontSize, engine::Color color, bool bold) {
    Node* n = Place(parent, name, position, size);
    auto* text = n->AddComponent<engine::Text>();
    text->fontSize = fontSize;
    text->color = color;
    text->bold = bold;
    text->wrap = true;
    // An empty key leaves out the localizing component, so the caller has to set the text itself.
    if (!key.empty()) n->AddComponent<engine::LocalizedText>(key);
    return text;
}

engine::Button* PopupKit::Button(Node* parent, const char* name, const std::string& key, Vec2 position, Vec2 size,
                                 engine::Color fill) {
    Node* n = Place(parent, name, position, size);
    auto* plate = n->AddComponent<engine::Image>();
    plate->color = fill;
    // The radius is held to half the height, so a button 60 high gets at most 30 and its ends stay
    // round.
    plate->cornerRadius = std::min(kButtonCorner, size.y / 2);
    plate->outlineWidth = 5;
    plate->outlineColor = Palette::TextOutline;
    // The caption's size follows the height: a button 150 high gets text of size 63.
    auto* caption = Label(n, "Text", key, {0, 4}, {size.x - 40, size.y - 20}, size.y * kButtonTextScale,
                          Palette::TextLight, true);
    caption->wrap = false;
    caption->outlineWidth = 3;
    caption->outlineColor = Palette::TextOutline;
    return n->AddComponent<engine::Button>();
}

engine::Button* PopupKit::CloseButton(Node* window) {
    Node* n = window->AddChild("CloseButton");
    n->SetAnchors({1, 1}, {1, 1});
    // Half the size plus the inset, 65 + 20, puts it 85 units in from the corner on both axes.
    n->rect.anchoredPosition = {-kCloseSize / 2 - kCloseInset, -kCloseSize / 2 - kCloseInset};
    n->SetSize({kCloseSize, kCloseSize});
    auto* image = n->AddComponent<engine::Image>();
    image->sprite = "art/close.svg";
    image->preserveAspect = true;
    return n->AddComponent<engine::Button>();
}

engine::Image* PopupKit::Picture(Node* parent, const char* name, const std::string& sprite, Vec2 position, Vec2 size) {
    Node* n = Place(parent, name, position, size);
    auto* image = n->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->preserveAspect = true;
    // A picture takes no touches, so one laid over a button does not block it.
    image->raycastTarget = false;
    return image;
}

void PopupKit::OpenLink(const std::string& url) {
    engine::Browser* browser = engine::Ctx().browser;
    // Neither failure is returned to the caller; both end as a warning in the log.
    if (!browser) {
        engine::Log::Warning("No browser to open " + url);
        return;
    }
    if (!browser->Open(url)) engine::Log::Warning("The browser did not open [" + url + "]");
}

}  // namespace bingo
