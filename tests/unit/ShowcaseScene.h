// A showcase screen built from the scene's own parts (pictures, fills, texts in both
// languages, a clipped strip, a button), for the renderer's whole-screen test.
#pragma once

#include <string>

#include "core/ui/Palette.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace showcase {

namespace Palette = bingo::Palette;

using engine::Color;
using engine::Node;
using engine::Vec2;

// A node centred on its parent's centre, moved by `pos`, of the given size.
inline Node* Box(Node* parent, const std::string& name, Vec2 pos, Vec2 size) {
    // Both anchors and the pivot sit at the centre, so the anchors span no area: sizeDelta is then
    // the full size of the box, and anchoredPosition is the offset between the two centres.
    Node* n = parent->AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->rect.pivot = {0.5f, 0.5f};
    n->rect.sizeDelta = size;
    n->rect.anchoredPosition = pos;
    return n;
}

// Keeps the sprite's proportions by default. Callers that want a frame stretched over its whole
// box switch this off through the returned pointer.
inline engine::Image* Picture(Node* n, const std::string& sprite, Color color = Color::White()) {
    auto* img = n->AddComponent<engine::Image>();
    img->sprite = sprite;
    img->color = color;
    img->preserveAspect = true;
    return img;
}

// Sets no sprite, so the shape comes from the colour, corner radius and outline alone. A radius of
// half the height gives fully rounded ends, and on a square box a circle.
inline engine::Image* Plate(Node* n, Color color, float corner, float outline = 0, Color outlineColor = Color::Black()) {
    auto* img = n->AddComponent<engine::Image>();
    img->color = color;
    img->cornerRadius = corner;
    img->outlineWidth = outline;
    img->outlineColor = outlineColor;
    return img;
}

// Text outlines are not parameters; callers that want one set its width and colour on the returned
// component.
inline engine::Text* Label(Node* n, const std::string& text, float size, Color color, bool bold = false) {
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

// Builds the showcase under the scene's canvas.
inline void BuildTestScene(engine::Scene& scene) {
    // Everything hangs from one root stretched over the canvas, so the offsets given to Box()
    // below count from the canvas centre. The two full-size layers are added first, to lie beneath
    // the rest.
    Node* root = scene.Canvas()->AddChild("TestScene");
    root->Stretch();

    Node* bg = root->AddChild("Background");
    bg->Stretch();
    Plate(bg, Palette::Background, 0);
    Node* pattern = root->AddChild("Pattern");
    pattern->Stretch();
    auto* raw = pattern->AddComponent<engine::RawImage>();
    raw->texture = "art/bg_pattern.svg";
    // Repeats the pattern 1080 / 256 = 4.21875 times across and 1920 / 256 = 7.5 times down, which
    // keeps each tile 256 units square on a 1080 by 1920 canvas.
    raw->uvRect = {0, 0, 1080.f / 256.f, 1920.f / 256.f};
    // The pattern covers the whole canvas and is only decoration, so it is kept out of hit
    // testing.
    raw->raycastTarget = false;

    auto* title = Label(Box(root, "Title", {0, 790}, {900, 200}), "Bingo", 150, Palette::Gold, true);
    title->outlineWidth = 7;
    title->outlineColor = Palette::TextOutline;
    Label(Box(root, "Subtitle", {0, 660}, {960, 80}), "Привет! Сыграем в бинго?", 54, Palette::TextMuted);

    struct Balance {
        const char* name;
        const char* icon;
        const char* amount;
        Color color;
    };
    const Balance balances[] = {{"Coins", "art/coin.svg", "12 500", Palette::Gold},
                                {"Cash", "art/cash.svg", "35.20", Palette::Cash},
                                {"Tickets", "art/ticket.svg", "8", Palette::Ticket}};
    for (int i = 0; i < 3; ++i) {
        // Centres fall at -340, 0 and 340; with a width of 310 that leaves gaps of 30 between the
        // plates.
        Node* plate = Box(root, balances[i].name, {-340.f + 340.f * i, 530}, {310, 100});
        Plate(plate, Palette::Panel, 50, 4, Palette::PanelBorder);
        // Deliberately larger than its plate: at 110 high on a plate of 100 it sticks out by 5
        // above and below. It spans -165 to -55, passing the plate's left edge at -155 by 10, and
        // the amount's box starts at -55, just where the icon ends.
        Picture(Box(plate, "Icon", {-110, 0}, {110, 110}), balances[i].icon);
        auto* t = Label(Box(plate, "Amount", {40, 0}, {190, 80}), balances[i].amount, 52, balances[i].color, true);
        t->outlineWidth = 3;
        t->outlineColor = Palette::TextOutline;
    }

    const char* balls[] = {"art/ball_red.svg", "art/ball_orange.svg", "art/ball_green.svg", "art/ball_blue.svg",
                           "art/ball_purple.svg"};
    // Paired with the sprites above by index; the loop's limit of 5 has to match the length of
    // both arrays.
    const int numbers[] = {7, 23, 38, 52, 71};
    for (int i = 0; i < 5; ++i) {
        Node* ball = Box(root, "Ball" + std::to_string(i), {-400.f + 200.f * i, 350}, {170, 170});
        Picture(ball, balls[i]);
        // Only the middle ball is turned. Its number is a child node, so the picture and the text
        // should tilt together.
        if (i == 2) ball->rect.rotationZ = 20;
        Label(Box(ball, "Number", {0, -2}, {100, 80}), std::to_string(numbers[i]), 62, Palette::TextDark, true);
    }

    Node* wheel = Box(root, "Wheel", {-240, 60}, {420, 420});
    Picture(wheel, "art/wheel.svg");
    wheel->rect.rotationZ = 15;

    Node* timer = Box(root, "Timer", {260, 60}, {320, 320});
    // 160 is half of 320, which makes the plate a circle.
    Plate(timer, Palette::PanelLight, 160, 6, Palette::PanelBorder);
    auto* ring = Picture(Box(timer, "Ring", {0, 0}, {280, 280}), "art/coin.svg");
    ring->filled = true;
    ring->fillMethod = engine::FillMethod::Radial360;
    ring->fillOrigin = 2;
    // Shows 0.7 of a full turn, or 252 degrees, of the coin picture. The "70%" caption is separate
    // text, so the two have to be changed together.
    ring->fillAmount = 0.7f;
    auto* pct = Label(Box(timer, "Percent", {0, 0}, {200, 100}), "70%", 64, Palette::TextLight, true);
    pct->outlineWidth = 5;
    pct->outlineColor = Palette::TextOutline;

    Node* bar = Box(root, "Progress", {0, -260}, {820, 64});
    Plate(bar, Palette::Panel, 32, 4, Palette::PanelBorder);
    Node* fill = bar->AddChild("Fill");
    // The fill keeps the bar's full 820 units and is cut by fillAmount instead of being resized:
    // 0.65 shows 533 of them. The caption repeats the 65% by hand.
    fill->Stretch();
    auto* fillImg = Plate(fill, Palette::Cash, 32);
    fillImg->filled = true;
    fillImg->fillMethod = engine::FillMethod::Horizontal;
    fillImg->fillAmount = 0.65f;
    Label(Box(bar, "Label", {0, 0}, {800, 56}), "Уровень 7 · 65%", 40, Palette::TextLight, true);

    Node* notice = Box(root, "Notice", {0, -450}, {940, 250});
    // The frame has to cover the full 940 by 250 box, whatever the picture's own proportions.
    Picture(notice, "art/panel_frame.svg")->preserveAspect = false;
    auto* text = Label(Box(notice, "Text", {0, 0}, {840, 190}),
                       "Tap the numbers on your cards as the balls are drawn. Fill a line, a column, a diagonal "
                       "or the four corners to call Bingo!",
                       46, Palette::TextLight);
    text->alignment = engine::TextAlign::Left;
    Node* ghost = Box(notice, "Ghost", {380, 80}, {120, 120});
    // The star is half transparent and reaches over the notice's text box and 15 units past its
    // frame (80 + 60 against 125), so blending shows against different backgrounds.
    ghost->AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Picture(ghost, "art/star.svg");

    Node* strip = Box(root, "Strip", {0, -660}, {900, 124});
    Plate(strip, Palette::BackgroundDeep, 0);
    // Clips the row of icons to the strip; without it the outer ones would stick out at both ends.
    strip->AddComponent<engine::RectMask>();
    const char* icons[] = {"art/key.svg", "art/gift.svg", "art/chest.svg", "art/piggy.svg", "art/lock.svg",
                           "art/balloon.svg", "art/star.svg", "art/gear.svg"};
    // Centres run from -490 to 490 in steps of 140. The first icon spans -555 to -425 and the
    // strip begins at -450, so only 25 of its 130 units show; the last one mirrors this at the
    // other end.
    for (int i = 0; i < 8; ++i) Picture(Box(strip, "Item" + std::to_string(i), {-490.f + 140.f * i, 0}, {130, 130}), icons[i]);

    Node* play = Box(root, "PlayButton", {0, -830}, {520, 170});
    Picture(play, "art/button_orange.svg")->preserveAspect = false;
    // The handler captures nothing, so it stays valid after this function's local pointers are
    // gone.
    play->AddComponent<engine::Button>()->onClick += [] { engine::Log::Info("Play tapped"); };
    auto* playText = Label(Box(play, "Label", {0, 6}, {440, 120}), "PLAY", 84, Palette::TextLight, true);
    playText->outlineWidth = 5;
    playText->outlineColor = Palette::AccentDark;
}

}  // namespace showcase
