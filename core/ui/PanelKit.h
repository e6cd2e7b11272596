// The one kit every panel template builds its node tree with.
//
// Two kinds of helpers:
//  - AddImage / AddPlate / AddText put a component on a node you already have;
//  - AddNode, Picture, Label, Button, Window, CloseButton make a new named child and
//    return what you most likely touch next (the node, the image, the text, the button).
// Positions are from the parent's centre unless an anchor is given; sizes are in canvas
// units (the canvas is 1080 wide).
//
// Most pop-ups share one shape: a dimmed backdrop, a rounded window, a title at its top,
// the round close button in its top-right corner and the panel component on the root.
// `Popup` builds that shape, so a template only adds what is its own:
//
//   UIBasePanel* RateUsPanel::Template(engine::Node* root) {
//       kit::Popup popup(root, {.size = {800, 1000}, .title = "RateUs.title"});
//       engine::Button* accept = kit::Button(popup.window, "AcceptButton", "RateUs.accept",
//                                            {0, -220}, {600, 160}, Palette::Accent);
//       auto* panel = popup.Finish<RateUsPanel>();  // close button, WindowRoot, CloseButton
//       panel->AcceptButton = accept;
//       return panel;
//   }
//
// The close button is added by Finish, after everything else, so it draws on top and
// takes touches first. A pop-up whose title is not at the top (or comes after art that
// should lie below it) leaves `title` empty and adds its own with `kit::Title`.
#pragma once
#include <initializer_list>
#include <string>

#include "core/ui/Palette.h"
#include "core/ui/UIBasePanel.h"
#include "engine/Math.h"
#include "engine/Scene.h"

namespace bingo::kit {

inline constexpr float kWindowCorner = 56;
inline constexpr float kButtonCorner = 60;
inline constexpr float kCloseButtonSize = 130;
inline constexpr float kCloseButtonInset = 20;  // from the window's top and right edges
// Pop-ups are shown at 1.2 times their size (UIBasePanel::WindowAnimationScale): a window
// of at most 880x1580, centred, keeps a margin inside the 1080x1920 canvas once shown.
// Labels and captions shrink to fit their box down to this size, and no further.
inline constexpr float kMinTextSize = 30;

// --- components on an existing node ---------------------------------------------------

// A picture that lets touches through (keeps its aspect when it has a sprite).
engine::Image* AddImage(engine::Node* node, const std::string& sprite, engine::Color color = engine::Color::White());
// A rounded plate of one colour, with the panel border unless `outline` is false.
engine::Image* AddPlate(engine::Node* node, engine::Color color, float corner, bool outline = true);
// A one-line text, outlined in the palette's outline colour when `outline` > 0.
engine::Text* AddText(engine::Node* node, float size, engine::Color color, bool bold, float outline = 0);
// Gives `text` the palette's dark outline of `width`; returns it.
engine::Text* Outline(engine::Text* text, float width = 4);

// --- new children ---------------------------------------------------------------------

// A child anchored at one point of its parent, at `position` from it, of `size`.
engine::Node* AddNode(engine::Node* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                      engine::Vec2 size);
// A child centred at `position` from the centre of its parent.
engine::Node* Place(engine::Node* parent, const std::string& name, engine::Vec2 position, engine::Vec2 size);
// A picture from assets/art that does not catch touches.
engine::Image* Picture(engine::Node* parent, const std::string& name, const std::string& sprite,
                       engine::Vec2 position, engine::Vec2 size);
// A wrapping text bound to the string `key` (no key: plain text set by the panel).
engine::Text* Label(engine::Node* parent, const std::string& name, const std::string& key, engine::Vec2 position,
                    engine::Vec2 size, float fontSize, engine::Color color, bool bold = false);
// A gold, outlined, bold title bound to `key`, named "Title" unless told otherwise.
engine::Text* Title(engine::Node* parent, const std::string& key, engine::Vec2 position, engine::Vec2 size,
                    float fontSize, float outline = 4, const std::string& name = "Title");
// A rounded button with a one-line localized caption (child "Text"); `fill` is its colour.
engine::Button* Button(engine::Node* parent, const std::string& name, const std::string& key, engine::Vec2 position,
                       engine::Vec2 size, engine::Color fill);
// The same button with the video icon (child "AdIcon") at its left and the caption in the
// room to the icon's right.
engine::Button* AdButton(engine::Node* parent, const std::string& name, const std::string& key,
                         engine::Vec2 position, engine::Vec2 size, engine::Color fill, float iconSize = 90);
// Lays the given texts out at one size, the largest at which all of them fit (buttons side
// by side read alike). They must lie below `group`.
void ShareTextSize(engine::Node* group, std::initializer_list<engine::Text*> texts);
// The caption of a button made by Button.
engine::Text* Caption(engine::Button* button);
// How wide a title may be at the top of a window of `windowWidth` with a close button, kept
// clear of the button on both sides so that it stays centred.
float TitleRoom(float windowWidth);

// --- pop-up pieces --------------------------------------------------------------------

// Makes `root` a full-screen panel: a fade group (starting transparent) and a shade over
// everything below that swallows touches.
void Backdrop(engine::Node* root);
// A rounded, bordered plate centred at `position` (from the centre of its parent).
engine::Node* Window(engine::Node* parent, const std::string& name, engine::Vec2 position, engine::Vec2 size);
// The round close button in the top-right corner of a window, named "CloseButton".
engine::Button* CloseButton(engine::Node* window);

// What differs between pop-ups of the common shape. Leave a field alone for the usual look.
struct PopupShape {
    engine::Vec2 size{};               // the window's size
    engine::Vec2 position{0, 0};       // the window's centre, from the screen centre
    std::string title{};               // string key of the title; empty: no title
    float titleDrop = 140;             // from the window's top edge to the title's centre
    engine::Vec2 titleSize{0, 110};    // a width of 0 means the window's width less 100
    float titleFont = 68;
    float titleOutline = 4;
    bool closeButton = true;           // the round close button in the top-right corner
};

// The common pop-up shape under construction. The constructor builds the backdrop, the
// window (child "Window") and the title; Finish adds the close button and the panel.
class Popup {
public:
    Popup(engine::Node* root, const PopupShape& shape);

    engine::Node* root;
    engine::Node* window;
    engine::Text* title = nullptr;

    // Adds the close button (when the shape has one), then the panel component `P` on the
    // root with its WindowRoot and CloseButton set. Call it once, last.
    template <class P>
    P* Finish() {
        engine::Button* close = _closeButton ? CloseButton(window) : nullptr;
        auto* panel = root->AddComponent<P>();
        UIBasePanel* base = panel;
        base->WindowRoot = window;
        base->CloseButton = close;
        return panel;
    }

private:
    bool _closeButton;
};

}  // namespace bingo::kit
