// What a node draws: pictures, sub-rectangles of textures, texts, and the parameters of
// the renderer's named effects.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// Anything drawn: pictures and texts. `raycastTarget` makes it catch touches.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

protected:
    Graphic() {
        LeaveOutOfFrameLoop();  // drawn as it stands, nothing to do each frame
        SetHitKind(kHitGraphic);
    }
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

// A picture: an SVG from assets/art ("art/coin.svg"), drawn at the size it is shown.
// Without a sprite it is a plain rectangle of its colour with rounded corners when
// cornerRadius > 0.
class Image : public Graphic {
public:
    std::string sprite;
    float cornerRadius = 0;
    bool preserveAspect = false;
    // Filled pictures show only part of themselves.
    bool filled = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3 left
    bool fillClockwise = true;
    // Outline drawn around a plain rectangle (0 = none).
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<Image>(*this); }
};

// A picture showing a sub-rectangle (uvRect, 0..1) of its texture.
class RawImage : public Graphic {
public:
    std::string texture;
    Rect uvRect{0, 0, 1, 1};
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<RawImage>(*this); }
};

// A text drawn with the game font. `bold` picks the bold face.
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 48;
    bool bold = false;
    TextAlign alignment = TextAlign::Center;
    bool wrap = true;        // wrap at the rectangle's width
    bool autoShrink = true;  // shrink to fit the rectangle
    // Shrinking stops at this size (canvas units), so a label stays readable; 0: no floor.
    float minFontSize = 0;
    // Texts below this node that name it here are laid out at one size, the largest at
    // which all of them fit (the captions of a pair of buttons read alike); null: none.
    Node* sizeGroup = nullptr;
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // Per-character quads may be bent (a circle text); receives the quads' vertex
    // positions (4 per glyph, in local units) before drawing.
    std::function<void(std::vector<Vec3>&)> meshModifier;
    std::unique_ptr<Component> Clone(const CloneMap& map) const override {
        auto t = std::make_unique<Text>(*this);
        t->meshModifier = nullptr;
        t->sizeGroup = map.Remap(sizeGroup);
        return t;
    }
};

// Custom drawing parameters for an Image, read by the renderer's named effect.
// "HoleCover": a cover everywhere except a rounded hole at "_Center" (x, y relative to
// the canvas centre, canvas units) of size "_Width" x "_Height".
class Material : public Component {
public:
    Material() { LeaveOutOfFrameLoop(); }
    std::string shader;
    std::map<std::string, Vec4> vectors;
    std::map<std::string, float> floats;
    void SetVector(const std::string& name, Vec4 v) { vectors[name] = v; }
    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    Vec4 GetVector(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<Material>(*this); }
};

}  // namespace engine
