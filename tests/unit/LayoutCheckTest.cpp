// Every screen and pop-up of the game, in the states a player reaches, laid out in English
// and in Russian on the 1080x1920 canvas with the renderer's own text measurement. A text
// must fit its box at a readable size without splitting a word; a window, at the scale it
// is shown at, stays on the canvas; titles keep clear of close buttons, a button's caption
// clear of its icon, labels clear of one another; paired buttons' captions read alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "core/GameManager.h"
#include "core/ui/PanelArguments.h"
#include "core/ui/UIBasePanel.h"
#include "core/ui/UIManager.h"
#include "engine/Clock.h"
#include "engine/Context.h"
#include "engine/Graphics.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextLayout.h"
#include "engine/TextRasterizer.h"
#include "panels/cashouttasks/CashOutTasksPanel.h"
#include "panels/giveaway/GiveawayPrizeArgs.h"

namespace {

using bingo::RewardID;
using bingo::UIPanelID;
using engine::Node;
using engine::Rect;
using engine::Vec2;

// Drives a headless game from state to state and measures the live scene tree after each step.
// Game builds and steps the app, the list of State entries says how to reach each screen, and
// CheckScene turns the nodes into laid-out texts and buttons and compares them. Findings gathers
// results across states under keys without numbers, LayoutReport prints them as lines, and the
// parameterised test matches those lines against the known list. States share one app and its
// data, so their order matters. The rules test at the end runs the same CheckScene over small
// hand-built scenes.
constexpr float kCanvasW = 1080, kCanvasH = 1920;
constexpr float kEdgeMargin = 12;      // windows and texts keep this far from the canvas edges
constexpr float kWindowMargin = 8;     // texts keep this far inside their window's edges
constexpr float kReadableFloor = 26;   // no text shrinks below this size (canvas units)
constexpr float kLabelGap = 8;         // side-by-side labels keep at least this apart
constexpr float kLineGap = 4;          // and texts one above the other this
constexpr float kPairedSizeSlack = 0.08f;  // paired captions may differ by this part of their size

// ------------------------------------------------------------------ geometry

Rect Bounds(const Node& node, const Rect& local) {
    // All four corners are transformed, since under a rotation the two opposite ones alone would
    // not give the full extent.
    const engine::Affine m = node.LocalToWorld();
    const Vec2 pts[4] = {m.Apply(local.Min()), m.Apply({local.x, local.y + local.h}), m.Apply(local.Max()),
                         m.Apply({local.x + local.w, local.y})};
    // The extremes start from a real corner, not from zero, so a box far from the origin is not
    // stretched back to it.
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Vec2& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// A negative `by` grows the rectangle. A box smaller than twice `by` gets a negative size: 3 wide
// inset by 2 becomes -1.
Rect Inset(Rect r, float by) { return {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by}; }

// The comparisons are strict, so boxes that just touch do not overlap: 0 to 10 and 10 to 20 are
// apart.
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Half a unit of slack absorbs rounding: with a margin of 12 the left edge may lie at 11.5 and the
// right edge at 1068.5.
bool Inside(const Rect& r, float margin) {
    return r.x >= margin - 0.5f && r.y >= margin - 0.5f && r.x + r.w <= kCanvasW - margin + 0.5f &&
           r.y + r.h <= kCanvasH - margin + 0.5f;
}

// Rounded numbers go into a finding's detail, which plays no part in matching it against the known
// list.
std::string Num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
std::string Box(const Rect& r) {
    return Num(r.x) + "," + Num(r.y) + " " + Num(r.w) + "x" + Num(r.h);
}

// The share of the spare width that lies left of the text block: 0 for left, 1 for right, and one
// half for the remaining alignments.
float HorizontalOf(engine::TextAlign a) {
    using A = engine::TextAlign;
    if (a == A::TopLeft || a == A::Left || a == A::BottomLeft) return 0;
    if (a == A::TopRight || a == A::Right || a == A::BottomRight) return 1;
    return 0.5f;
}
// The share of the spare height below the block. Y grows upwards here, so text aligned to the top
// has all the spare room beneath it and gives 1.
float VerticalOf(engine::TextAlign a) {
    using A = engine::TextAlign;
    if (a == A::TopLeft || a == A::Top || a == A::TopRight) return 1;
    if (a == A::BottomLeft || a == A::Bottom || a == A::BottomRight) return 0;
    return 0.5f;
}

// The search starts at the parent, so a node that carries a mask itself does not count as being
// under it.
bool UnderMask(const Node* n) {
    for (const Node* p = n->Parent(); p; p = p->Parent())
        if (p->GetComponent<engine::RectMask>()) return true;
    return false;
}

// The name of the panel a node belongs to and the node's path inside it.
std::string PathOf(const Node* n) {
    // Names are gathered from the node upwards and joined in reverse. The climb ends at the
    // nearest panel, whose ID stands in for the node's name; a node outside panels gets its path
    // from the root. Siblings with the same name share one path, and so one finding per kind.
    std::vector<std::string> names;
    for (const Node* p = n; p; p = p->Parent()) {
        if (auto* panel = p->GetComponent<bingo::UIBasePanel>()) {
            names.emplace_back(bingo::ToString(panel->PanelID()));
            break;
        }
        names.push_back(p->Name());
    }
    std::string out;
    for (auto it = names.rbegin(); it != names.rend(); ++it) out += (out.empty() ? "" : "/") + *it;
    return out;
}

// A text as the renderer lays it out: its lines, and where their letters sit on the canvas.
struct LaidText {
    // Both pointers refer into the scene and own nothing, so a LaidText is good only while the
    // scene stays as it was when measured.
    const engine::Text* text = nullptr;
    const Node* node = nullptr;
    engine::TextRasterizer::Layout layout;
    float scale = 1;  // pixels per local unit
    float screen = 1; // pixels per canvas unit
    Rect ink;         // world rectangle of the lines' letters

    // The size the text is drawn at, in canvas units.
    float Shown() const { return static_cast<float>(layout.style.pixelSize) / screen; }
};

// Lays the text out as the renderer does on a screen of `screen` pixels per canvas unit.
LaidText Lay(engine::TextRasterizer& rasterizer, const engine::Text& text, float screen) {
    // Works in three spaces: the layout comes back in pixels, the block is placed in the node's
    // local units, and the final ink is in canvas units so that texts of differently scaled nodes
    // can be compared.
    LaidText t;
    t.text = &text;
    t.node = text.GetNode();
    const engine::Affine m = t.node->LocalToWorld();
    t.screen = screen;
    // The node's own scale times the screen's. In a window scaled by 1.2 on a screen of 0.5 pixels
    // per unit this gives 0.6 pixels per local unit.
    t.scale = Vec2{m.c, m.d}.Length() * screen;
    const Rect r = t.node->LocalRect();
    t.layout = engine::ArrangeText(rasterizer, text, r, t.scale, 0);
    const auto& l = t.layout;
    // Pixels are divided by the scale to return to local units, the ones the node's rectangle is
    // in.
    const float bw = static_cast<float>(l.width) / t.scale, bh = static_cast<float>(l.height) / t.scale;
    // Alignment shares out the spare room. The room is negative when the text is larger than its
    // box, so a centred text then sticks out on both sides: 240 in a box of 200 starts at -20.
    Rect block{r.x + (r.w - bw) * HorizontalOf(text.alignment), r.y + (r.h - bh) * VerticalOf(text.alignment), bw, bh};
    // Trim the font's leading so that the box is the letters', not the line's.
    const float lead = static_cast<float>(l.fontHeight - l.style.pixelSize) / 2 / t.scale;
    // A font height of 60 for a size of 50 at scale 1 gives a lead of 5: the block's bottom rises
    // by 5 and its height drops by 10. The clamp keeps the height from going negative.
    block.y += lead;
    block.h = std::max(0.f, block.h - 2 * lead);
    t.ink = Bounds(*t.node, block);
    return t;
}

// ------------------------------------------------------------------ the checks

// What the check found, by kind and node; the first sighting's details are kept.
struct Findings {
    // Set by the caller before each check. It goes into the detail and not into the key, so one
    // fault seen in ten states stays one finding.
    std::string state;
    std::map<std::string, std::string> found;

    // The key reads "kind: path". The rules test cuts it at the first ": " to get the kind back,
    // so a kind must not contain that sequence itself.
    void Add(const std::string& kind, const Node* node, const std::string& detail) {
        const std::string key = kind + ": " + PathOf(node);
        if (!found.count(key)) found[key] = detail + "  [" + state + "]";
    }
};

// Group alphas multiply up the tree: a group at 0.5 inside another at 0.5 gives 0.25. A text's own
// colour alpha is tested separately in CheckAt.
float Alpha(const Node* n) {
    float a = 1;
    for (const Node* p = n; p; p = p->Parent())
        if (auto* g = p->GetComponent<engine::CanvasGroup>()) a *= g->alpha;
    return a;
}

// A determinant near zero means that some scale on the way up has flattened the node to nothing,
// as at the start of a scale-in animation. Active flags are not looked at here; callers test those
// themselves.
bool Shown(const Node* n) {
    const engine::Affine m = n->LocalToWorld();
    return std::abs(m.a * m.d - m.b * m.c) > 1e-6f && Alpha(n) > 0.01f;
}

// The same question as IsDescendantOf with the arguments the other way round.
bool IsAncestor(const Node* a, const Node* of) { return of->IsDescendantOf(a); }

// The panel a node is drawn with: what lies in another panel is above or below it, not beside it.
const Node* PanelOf(const Node* n) {
    // Starts at the node itself, so a panel's root belongs to its own panel, and the nearest panel
    // wins.
    for (const Node* p = n; p; p = p->Parent())
        if (p->GetComponent<bingo::UIBasePanel>()) return p;
    return nullptr;
}

// Both in one pop-up window; or, with `anyPart`, anywhere in one panel.
bool SameWindow(const Node* a, const Node* b, bool anyPart) {
    // A node outside panels shares a window with nothing, so the button checks pass over it.
    const Node* panel = PanelOf(a);
    if (!panel || panel != PanelOf(b)) return false;
    if (anyPart) return true;
    // Panels without a WindowRoot answer false here, which exempts full screens from the checks
    // that ask about one window.
    const Node* window = panel->GetComponent<bingo::UIBasePanel>()->WindowRoot;
    return window && a->IsDescendantOf(window) && b->IsDescendantOf(window);
}

// Looks at the off-diagonal terms, so plain scaling does not count as rotation, and neither does
// an exact half turn, which leaves both at zero.
bool Rotated(const Node* n) {
    const engine::Affine m = n->LocalToWorld();
    return std::abs(m.b) > 1e-3f || std::abs(m.c) > 1e-3f;
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, which is how Cyrillic is recognised;
// other non-ASCII signs count as letters too. The cast matters because std::isalpha is undefined
// for negative values.
bool HasLetters(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x80 || std::isalpha(u);
    });
}

// Sorts out texts lying wholly beyond the canvas, which CheckAt does not report as being at its
// edge.
bool OnCanvasAtAll(const Rect& r) { return Overlap(r, {0, 0, kCanvasW, kCanvasH}); }

// Takes one snapshot of the tree, lays out each visible text once, then runs the checks over those
// lists. The scene is only read, so its layout must be up to date before the call.
void CheckAt(engine::Scene& scene, engine::TextRasterizer& rasterizer, float screen, Findings& out) {
    std::vector<const Node*> nodes;
    // A std::function gives the lambda a name to call itself by. An inactive or destroyed node
    // cuts off its whole subtree, so testing ActiveSelf at each level is enough.
    std::function<void(const Node*)> walk = [&](const Node* n) {
        if (!n->ActiveSelf() || n->IsDestroyed()) return;
        nodes.push_back(n);
        for (const auto& ch : n->Children()) walk(ch.get());
    };
    walk(scene.Canvas());

    // The walk lists parents before children and earlier siblings before later ones. The position
    // in it stands for the drawing order: a higher number lies on top.
    std::map<const Node*, std::size_t> drawOrder;
    for (std::size_t i = 0; i < nodes.size(); ++i) drawOrder[nodes[i]] = i;
    std::vector<LaidText> texts;
    std::vector<const engine::Button*> buttons;
    for (const Node* n : nodes) {
        // A node that is faded out or scaled to nothing is left out of the lists, yet it stays in
        // `nodes` and keeps its place in the drawing order.
        if (!Shown(n)) continue;
        if (auto* b = n->GetComponent<engine::Button>(); b && b->enabled) buttons.push_back(b);
        auto* t = n->GetComponent<engine::Text>();
        // Texts with a mesh modifier are left out here, so none of the checks below speak for
        // them.
        if (!t || !t->enabled || t->text.empty() || t->meshModifier || t->color.a <= 0.01f) continue;
        // The list must be complete before the checks start, since the caption check keeps
        // pointers into it.
        texts.push_back(Lay(rasterizer, *t, screen));
    }

    // Each text fits its box, whole words, at a readable size, on the canvas.
    for (const LaidText& t : texts) {
        const Rect r = t.node->LocalRect();
        const auto& l = t.layout;
        const float s = t.scale;
        // Height from the top of the first line's letters to the bottom of the last one's, in
        // pixels. Three lines with a skip of 60, a size of 50 and an outline of 2 take 2 * 60 + 50
        // + 4 = 174. Leading above and below is not counted, so a tight box around one line still
        // passes.
        const float inkH = static_cast<float>((static_cast<int>(l.lines.size()) - 1) * l.lineSkip +
                                              l.style.pixelSize + 2 * l.style.outline);
        // The box is brought to pixels for the comparison, and a pixel and a half is allowed for
        // rounding.
        if (static_cast<float>(l.width) > r.w * s + 1.5f || inkH > r.h * s + 1.5f)
            out.Add("text overflows its box", t.node,
                    "\"" + t.text->text + "\": " + Num(l.width / s) + "x" + Num(inkH / s) + " in " + Num(r.w) + "x" +
                        Num(r.h));
        // On the 360-pixel screen a pixel is three canvas units, so a size of 9 pixels shows as 27
        // and passes, while 8 shows as 24 and is reported. The "designed" figure includes the
        // node's scale: 54 in a window scaled by 1.2 prints as 65.
        if (t.Shown() < kReadableFloor - 0.5f)
            out.Add("text below the readable size", t.node,
                    "\"" + t.text->text + "\": " + Num(t.Shown()) + " (designed " + Num(t.text->fontSize * s / screen) + ")");
        // The lines are joined with the report's own separator. That does no harm in the detail,
        // because the reader of the report looks for the first two separators of a line and the
        // detail comes after them.
        if (l.brokenWord) {
            std::string lines;
            for (const auto& line : l.lines) lines += (lines.empty() ? "" : " | ") + line;
            out.Add("text splits a word", t.node, lines);
        }
        // Masked texts are clipped by their list, so crossing the edge is normal for them.
        if (!UnderMask(t.node) && OnCanvasAtAll(t.ink) && !Inside(t.ink, kEdgeMargin))
            out.Add("text at the canvas edge", t.node, "\"" + t.text->text + "\" at " + Box(t.ink));
    }

    // Texts of a pop-up's window keep inside its frame (scrolled lists are clipped anyway).
    for (const LaidText& t : texts) {
        const Node* panelNode = PanelOf(t.node);
        auto* panel = panelNode ? panelNode->GetComponent<bingo::UIBasePanel>() : nullptr;
        if (!panel || !panel->WindowRoot || !t.node->IsDescendantOf(panel->WindowRoot) || UnderMask(t.node)) continue;
        // The window's world rectangle includes its display scale, like the ink, so the two
        // compare directly and the margin is in canvas units.
        const Rect w = Inset(panel->WindowRoot->WorldRect(), kWindowMargin);
        if (t.ink.x < w.x - 0.5f || t.ink.y < w.y - 0.5f || t.ink.x + t.ink.w > w.x + w.w + 0.5f ||
            t.ink.y + t.ink.h > w.y + w.h + 0.5f)
            out.Add("text leaves its window", t.node, "\"" + t.text->text + "\" at " + Box(t.ink) + " in " + Box(w));
    }

    // Windows at the scale they are shown at stay on the canvas.
    for (const Node* n : nodes) {
        auto* panel = n->GetComponent<bingo::UIBasePanel>();
        // The walk shows that the panel's node is active but says nothing of its window, which may
        // be switched off or still scaled to nothing, so that is tested here.
        if (!panel || !panel->WindowRoot || !panel->WindowRoot->ActiveInHierarchy() || !Shown(panel->WindowRoot))
            continue;
        const Rect w = panel->WindowRoot->WorldRect();
        if (!Inside(w, kEdgeMargin)) out.Add("window leaves the canvas", panel->WindowRoot, "at " + Box(w));
    }

    // Each button meets each text once. A text inside the button is its caption and is tested
    // against the icons; another text is tested against the button's rectangle.
    for (const engine::Button* b : buttons) {
        const Node* bn = b->GetNode();
        // Other texts may reach six units into this rectangle before they count as running onto
        // the button. A node named CloseButton is compared with texts of its whole panel, other
        // buttons with those of their window.
        const Rect br = bn->WorldRect();
        for (const LaidText& t : texts) {
            if (t.node->IsDescendantOf(bn)) {
                // A caption keeps clear of the icons drawn over it in its button.
                std::vector<engine::Image*> images;
                bn->GetComponentsInChildren<engine::Image>(images);
                for (const engine::Image* img : images) {
                    const Node* in = img->GetNode();
                    // The button's own background and images without a sprite are not icons.
                    // Activity is asked for again because this list comes from the button and not
                    // from the walk above.
                    if (in == bn || img->sprite.empty() || !Shown(in) || !in->ActiveInHierarchy()) continue;
                    // An image that contains the caption, or is drawn before it, lies beneath the
                    // letters and cannot hide them.
                    if (IsAncestor(in, t.node) || drawOrder[in] < drawOrder[t.node]) continue;
                    // The icon's box is cut by two units a side, so a slight graze is let through.
                    if (Overlap(Inset(in->WorldRect(), 2), t.ink))
                        out.Add("caption under an icon", t.node, "\"" + t.text->text + "\" and " + in->Name());
                }
            } else if (!IsAncestor(t.node, bn) && SameWindow(bn, t.node, bn->Name() == "CloseButton") &&
                       Overlap(Inset(br, 6), t.ink)) {
                // Titles and labels keep clear of buttons (a close button most of all).
                out.Add(bn->Name() == "CloseButton" ? "text under the close button" : "text runs onto a button", t.node,
                        "\"" + t.text->text + "\" and " + bn->Name());
            }
        }
    }

    // Buttons of one window keep apart.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Node* a = buttons[i]->GetNode();
            const Node* b = buttons[j]->GetNode();
            // A button nested in another overlaps it by design. SameWindow with `false` needs a
            // WindowRoot, so buttons of full screens are not compared.
            if (IsAncestor(a, b) || IsAncestor(b, a) || !SameWindow(a, b, false)) continue;
            // No slack here: touching edges pass, and any shared area is reported.
            if (Overlap(a->WorldRect(), b->WorldRect()))
                out.Add("buttons overlap", a, "with " + PathOf(b));
        }

    // Labels side by side keep apart.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const LaidText& a = texts[i];
            const LaidText& b = texts[j];
            // A scrolled text can lie behind an outside one and still be clipped from view, so
            // masked and unmasked texts are not compared. A turned text's bounding box is larger
            // than its letters and would raise false alarms.
            if (UnderMask(a.node) != UnderMask(b.node) || PanelOf(a.node) != PanelOf(b.node) || Rotated(a.node) ||
                Rotated(b.node))
                continue;
            // Each box grows by half the gap on each side, so two of them meet when the space
            // between is under the full gap. At the same height, labels 6 apart are reported, as 4
            // + 4 is more than 6, and labels 8 apart just touch and pass. Both directions must be
            // too close at once.
            const Rect ga{a.ink.x - kLabelGap / 2, a.ink.y - kLineGap / 2, a.ink.w + kLabelGap, a.ink.h + kLineGap};
            const Rect gb{b.ink.x - kLabelGap / 2, b.ink.y - kLineGap / 2, b.ink.w + kLabelGap, b.ink.h + kLineGap};
            if (Overlap(ga, gb))
                out.Add("texts run together", a.node, "\"" + a.text->text + "\" and \"" + b.text->text + "\" (" +
                                                          PathOf(b.node) + ")");
        }

    // Paired buttons (siblings of one size) show their captions at one size.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Node* a = buttons[i]->GetNode();
            const Node* b = buttons[j]->GetNode();
            // Same parent and same size, to half a unit, is what makes two buttons a pair.
            if (a->Parent() != b->Parent() || std::abs(a->Size().x - b->Size().x) > 0.5f ||
                std::abs(a->Size().y - b->Size().y) > 0.5f)
                continue;
            // Points to an entry in `texts`. A caption must be a direct child of its button; if
            // several qualify, the last one in drawing order is taken.
            const LaidText* ca = nullptr;
            const LaidText* cb = nullptr;
            for (const LaidText& t : texts) {
                if (!HasLetters(t.text->text)) continue;  // numbers are not captions
                if (t.node->Parent() == a) ca = &t;
                if (t.node->Parent() == b) cb = &t;
            }
            // Captions designed at different sizes are meant to look different. What remains are
            // equal designs that shrinking has driven apart.
            if (!ca || !cb || std::abs(ca->text->fontSize - cb->text->fontSize) > 0.5f) continue;
            const float sa = ca->Shown(), sb = cb->Shown();
            // The slack is measured from the larger size: beside 54 the limit is 4.32, so 50
            // passes and 49 is reported.
            if (std::abs(sa - sb) > kPairedSizeSlack * std::max(sa, sb))
                out.Add("paired captions differ in size", a,
                        "\"" + ca->text->text + "\" " + Num(sa) + " beside \"" + cb->text->text + "\" " + Num(sb));
        }
}

// Screens of 1080, 720, 540 and 360 pixels across: rounding to whole pixels moves line breaks.
void CheckScene(engine::Scene& scene, engine::TextRasterizer& rasterizer, Findings& out) {
    // The largest screen comes first, and Findings keeps first sightings, so a fault present on
    // several screens is described with its numbers at full size.
    for (float screen : {1.f, 2.f / 3.f, 0.5f, 1.f / 3.f}) CheckAt(scene, rasterizer, screen, out);
}

// ------------------------------------------------------------------ the game, driven

class Game {
public:
    // The first app starts within the constructor. The same folder serves later restarts, which is
    // how saved data carries over from one run to the next.
    Game(std::string locale, std::filesystem::path dir) : _locale(std::move(locale)), _dir(std::move(dir)) { Start(); }
    ~Game() { _app.reset(); }

    void Start() {
        // The old app must be gone before the new one is built, because the managers are reached
        // through static instances. Assigning to `_app` alone would build the second while the
        // first still lived.
        _app.reset();
        bingo::GameApp::Setup setup;
        setup.options.cliDataDir = _dir.string();
        setup.options.locale = _locale;
        // A fixed seed and a virtual clock keep the states repeatable from run to run.
        setup.options.seed = 7;
        setup.headless = true;
        setup.virtualClock = &_clock;
        _app = std::make_unique<bingo::GameApp>(setup);
        _app->Start();
    }
    void Seconds(double s) {
        // Time passes in whole frames at sixty a second, so 0.6 seconds is 36 frames. Adding one
        // half rounds the product instead of cutting it off.
        const int n = static_cast<int>(s * 60 + 0.5);
        for (int i = 0; i < n; ++i) _app->Frame(_app->FixedDelta());
    }
    bingo::GameApp& App() { return *_app; }
    engine::Scene& Scene() { return _app->Scene(); }
    // Looked up afresh on each call, since Start replaces the app. Do not hold the returned
    // reference across a restart.
    bingo::GameData& Data() { return bingo::GameManager::Instance->GameData; }
    bingo::UIManager& Ui() { return *bingo::UIManager::Instance; }
    void Show(UIPanelID id, const bingo::PanelArgs& args = {}) { Ui().ShowPanel(id, args); }
    // The path runs from the canvas, panel name first. The button is clicked directly, without a
    // touch position. A failed ASSERT leaves only this function, so the steps after it in the
    // caller still run.
    void Tap(const std::string& path) {
        Node* n = Scene().Canvas()->FindPath(path);
        ASSERT_NE(n, nullptr) << path;
        auto* b = n->GetComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << path;
        b->Click();
    }
    void HideSingleReward() {
        // Does nothing when the panel is absent, so it can be called after a card whether or not a
        // reward opened.
        if (!Ui().IsPanelShowing(UIPanelID::SingleReward)) return;
        Ui().HidePanel(UIPanelID::SingleReward);
        Seconds(0.6);
    }
    // Hides every pop-up that is showing and lets the close animations end.
    void HidePopups() {
        // Hiding one pop-up may bring up the next, so the loop looks again after each round. The
        // limit of eight rounds stops it if pop-ups keep coming.
        for (int guard = 0; guard < 8 && !Ui().VisiblePopups().empty(); ++guard) {
            // Iterates over a copy, because hiding panels changes the set of visible ones.
            const auto visible = Ui().VisiblePopups();
            for (UIPanelID id : visible) Ui().HidePanel(id);
            Seconds(0.6);
        }
    }
    // A player past the first run, with every feature unlocked, on a fresh app run.
    void BecomeRegular() {
        // The data is changed in the running app, saved, and read back by a new run, so the game
        // comes up the way it does for a returning player. The save has to come before Start,
        // which destroys the app that holds these values.
        bingo::GameData& d = Data();
        d.IsTermsOuUseAccepted = true;
        d.GuideStep = bingo::GuideStep::Completed;
        d.IsGuideExtraReward = true;
        d.IsFirstTimeRewarded = true;
        d.IsRateUs = true;
        d.Level = 40;
        d.Gold = 123450;
        d.Cash = 98765;
        d.Keys = 2;
        d.BingoTickets = 30;
        bingo::GameManager::Instance->SaveGameData();
        Start();
        // Lets loading finish and the pop-ups that greet the player appear, so that the next line
        // can clear them.
        Seconds(5);
        HidePopups();
    }

private:
    std::string _locale;
    std::filesystem::path _dir;
    // Declared before `_app`, which holds a pointer to it: members are destroyed in reverse order,
    // so the clock outlives the app. It also runs on across restarts.
    engine::VirtualClock _clock;
    std::unique_ptr<bingo::GameApp> _app;
};

// One state of the game to look at: how to reach it from the hub of a regular player.
struct State {
    // Used in the finding's detail and in screenshot names. It is not part of the key, so several
    // states may share a name.
    const char* name;
    std::function<void(Game&)> reach;
    double settle = 3;  // seconds for animations to end
    bool thenHide = true;  // the pop-ups it opened are hidden before the next state
};

// A snapshot of the balances by reward, to be taken before a state changes them.
std::map<RewardID, int> Balances(bingo::GameData& d) {
    return {{RewardID::Gold, d.Gold}, {RewardID::Cash, d.Cash}, {RewardID::Key, d.Keys},
            {RewardID::BingoTicket, d.BingoTickets}, {RewardID::Level, d.Level}};
}

std::vector<State> RegularStates() {
    using namespace bingo;
    // The states run in this order on one app, and what they change stays changed: the coins added
    // for the summary are still there later, and the single rewards begin at the level the last
    // level info set. A state that depends on a value should set it itself.
    std::vector<State> states = {
        {"hub", [](Game&) {}},
        {"settings", [](Game& g) { g.Show(UIPanelID::Settings); }},
        {"rate us", [](Game& g) { g.Show(UIPanelID::RateUs); }},
        {"terms of use", [](Game& g) { g.Show(UIPanelID::TermsOfUse); }},
        {"help", [](Game& g) { g.Show(UIPanelID::Guide); }},
        {"extra reward guide", [](Game& g) { g.Show(UIPanelID::GuideExtraReward); }},
        {"welcome gift", [](Game& g) { g.Show(UIPanelID::FirstTimeReward); }},
        {"more tickets", [](Game& g) { g.Show(UIPanelID::GetMoreTickets, GetMoreTicketsArgs{UIPanelID::Main, TicketsCountMode::Four}.ToArgs()); }},
        {"double reward, coins", [](Game& g) { g.Show(UIPanelID::DoubleReward, DoubleRewardArgs{RewardID::Gold, 99999, true, true}.ToArgs()); }},
        {"double reward, cash", [](Game& g) { g.Show(UIPanelID::DoubleReward, DoubleRewardArgs{RewardID::Cash, 1250, false, true}.ToArgs()); }},
        {"lucky chest", [](Game& g) { g.Show(UIPanelID::LuckyChest); }},
        {"lucky chest, cards open", [](Game& g) {
             // The panel needs time to open before its cards can be tapped, and the reward that a
             // card brings up is put away before the next card.
             g.Show(UIPanelID::LuckyChest);
             g.Seconds(1.5);
             for (const char* card : {"LuckyChest/Card0", "LuckyChest/Card1", "LuckyChest/Card2"}) {
                 g.Tap(card);
                 g.Seconds(1.5);
                 g.HideSingleReward();
             }
         }, 4},
        {"rewards summary", [](Game& g) {
             // The balances are copied before the additions, so that the panel has a difference to
             // show.
             auto start = Balances(g.Data());
             g.Data().Gold += 21000;
             g.Data().Cash += 250;
             g.Data().Keys += 1;
             g.Data().BingoTickets += 3;
             g.Show(UIPanelID::RewardsSummary, RewardsSummaryArgs{start}.ToArgs());
         }},
        {"daily rewards", [](Game& g) { g.Show(UIPanelID::DailyReward); }},
        {"missions", [](Game& g) { g.Show(UIPanelID::Missions); }},
        {"giveaway", [](Game& g) { g.Show(UIPanelID::Giveaway); }},
        {"giveaway rules", [](Game& g) { g.Show(UIPanelID::GiveawayRules); }},
        {"giveaway, not enough", [](Game& g) { g.Show(UIPanelID::GiveawayNotEnough, GiveawayPrizeArgs{RewardID::PhilipsCoffeeMachine}.ToArgs()); }},
        {"delivery form", [](Game& g) { g.Show(UIPanelID::Delivery, GiveawayPrizeArgs{RewardID::DysonHairDryer}.ToArgs()); }},
        {"cash out", [](Game& g) { g.Show(UIPanelID::CashOut); }},
        {"cash out info", [](Game& g) { g.Show(UIPanelID::CashOutInfo); }},
        {"cash out tasks", [](Game& g) { g.Show(UIPanelID::CashOutTasks, CashOutTasksArgs{false}.ToArgs()); }},
        {"cash out tasks, from coins", [](Game& g) { g.Show(UIPanelID::CashOutTasks, CashOutTasksArgs{true}.ToArgs()); }},
        {"piggy bank", [](Game& g) { g.Show(UIPanelID::PiggyBank, PiggyBankArgs{UIPanelID::Main, 0, false}.ToArgs()); }},
        {"piggy bank after a game, locked", [](Game& g) {
             // Sets the saved value to zero, and the next state sets it to the unlock value, so
             // the two show both sides of the threshold whatever earlier states left behind.
             g.Data().PiggyValue = 0;
             g.Show(UIPanelID::PiggyBank, PiggyBankArgs{UIPanelID::Game, 1250, false}.ToArgs());
         }},
        {"piggy bank after a game, unlocked", [](Game& g) {
             g.Data().PiggyValue = g.Data().PiggyUnlockValue;
             g.Show(UIPanelID::PiggyBank, PiggyBankArgs{UIPanelID::Game, 1250, false}.ToArgs());
         }},
        {"piggy bank rules", [](Game& g) { g.Show(UIPanelID::PiggyBankRules); }},
        {"shop", [](Game& g) { g.Show(UIPanelID::Shop); }},
        {"shop, themes", [](Game& g) {
             g.Show(UIPanelID::Shop);
             // A second for the shop to open before its tab is tapped.
             g.Seconds(1);
             g.Tap("Shop/TabThemeButton");
         }},
        {"ad placeholder, video", [](Game& g) { g.Show(UIPanelID::DebugRewardedAd); }},
        {"ad placeholder, interstitial", [](Game& g) { g.Show(UIPanelID::DebugInterstitialAd); }},
    };
    for (int level : {1, 4, 100}) {
        // The names are literals because State keeps a bare pointer; a string built here would be
        // gone by the time the name is read.
        states.push_back({level == 1 ? "level info, 1" : level == 4 ? "level info, 4" : "level info, 100",
                          [level](Game& g) {
                              // `level` is captured by value, since these functions run long after
                              // the loop has ended.
                              g.Data().Level = level;
                              g.Show(UIPanelID::LevelInfo);
                          }});
    }
    // Every prize the single reward hands out.
    for (RewardID id : {RewardID::Macbook, RewardID::LVBag, RewardID::SamsungPhone, RewardID::IPad,
                        RewardID::DysonHairDryer, RewardID::NintendoSwitch, RewardID::PhilipsCoffeeMachine,
                        RewardID::GucciPerfume, RewardID::ChanelLipstick, RewardID::TV, RewardID::Key,
                        RewardID::BingoTicket, RewardID::MoreGold, RewardID::MoreCash}) {
        // The amount is 500 for MoreCash and 3 for the other prizes.
        states.push_back({"single reward", [id](Game& g) {
                              g.Show(UIPanelID::SingleReward, SingleRewardArgs{id, id == RewardID::MoreCash ? 500 : 3,
                                                                               UIPanelID::Main, false}.ToArgs());
                          }});
    }
    for (TicketsCountMode mode : {TicketsCountMode::One, TicketsCountMode::Two, TicketsCountMode::Four}) {
        // Together with the next two entries this forms a chain for each ticket mode: play, ask to
        // leave, return to the hub. They depend on each other and must stay in this order.
        states.push_back({"game", [mode](Game& g) {
                              GameManager::Instance->PlayGame(mode);
                              // Twelve seconds of play, and three more of settling from the
                              // default, so that the round is well under way when it is measured.
                              g.Seconds(12);
                          }});
        // `thenHide` is false because the next state taps a button in the pop-up this one opens;
        // hiding it would leave nothing to tap.
        states.push_back({"leave game", [](Game& g) { g.Tap("Main/CloseButton"); }, 3, false});
        states.push_back({"back at the hub", [](Game& g) {
                              g.Tap("LeaveGame/LeaveButton");
                              g.Seconds(8);  // the interstitial, then the way back
                              g.HidePopups();
                          }});
    }
    // Every tip the game shows, held up long enough to be looked at.
    for (const char* key : {"Main.tip_finish_game", "Main.tip_need_more_tickets", "Other.tip_need_more",
                            "PiggyBank.tip_locked", "PiggyBank.tip_not_enough", "Shop.tip_not_enough",
                            "Shop.tip_tickets_full", "Ads.tip_wait", "CashOutTasks.tip", "CashOut.incorrect_input",
                            "Delivery.tip_fields", "Delivery.tip_puzzles", "Delivery.tip_not_sent",
                            "Store.tip_not_saved"}) {
        // The tip is asked to stay for ten seconds and looked at after one, when it is still up.
        states.push_back({"tip", [key](Game& g) {
                              g.Ui().ShowTip(engine::Ctx().localization->Get(key), 10);
                          }, 1});
    }
    // Last: the wheel turns on its own and opens the prize it lands on.
    auto wheel = [](Game& g) { g.Show(UIPanelID::LuckyWheel, LuckyWheelArgs{1, false}.ToArgs()); };
    // The same opening is measured twice: after 1.5 seconds with the wheel, and then, reopened,
    // after 9 seconds with the prize it brings.
    states.push_back({"lucky wheel", wheel, 1.5});
    states.push_back({"lucky wheel's prize", wheel, 9});
    return states;
}

std::string LayoutReport(const std::string& locale) {
    // The locale is part of the folder's name, so the runs for different languages do not share a
    // saved game.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("bingo-layout-" + locale + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an interrupted run may have left, since the walk below has to begin as a new
    // player.
    std::filesystem::remove_all(dir);
    engine::TextRasterizer rasterizer;
    Findings findings;
    std::string report;
    // With BINGO_LAYOUT_SHOTS set to a folder, every state checked is also saved as a picture.
    const char* shots = std::getenv("BINGO_LAYOUT_SHOTS");
    int shot = 0;
    // Reads `findings.state` for the details and the file name, so the state has to be set before
    // each call.
    auto check = [&](Game& g) {
        CheckScene(g.Scene(), rasterizer, findings);
        if (!shots) return;
        // Makes the name fit for a file: "lucky chest, cards open" becomes
        // "lucky_chest_cards_open".
        std::string name = findings.state;
        std::replace(name.begin(), name.end(), ' ', '_');
        std::erase(name, ',');
        char prefix[16];
        // The running number keeps the pictures in the order of the walk and tells apart states
        // that share a name, such as the tips.
        std::snprintf(prefix, sizeof prefix, "%02d_", ++shot);
        g.App().SaveScreenshot((std::filesystem::path(shots) / (locale + "_" + prefix + name + ".png")).string(), 540, 960);
    };
    {
        // The inner scope ends the app before its folder is removed below.
        Game g(locale, dir);
        // A new player: loading, the terms, the first-run guide and its game.
        g.Seconds(1);
        // The first-run steps hang on timing: after one second loading is still showing, after
        // four more the terms are up. Each tap needs its panel to be there already.
        findings.state = "loading";
        check(g);
        g.Seconds(4);
        findings.state = "terms acceptance";
        check(g);
        g.Tap("TermsOfUseAccept/CloseButton");
        g.Seconds(1);
        findings.state = "first-run guide";
        check(g);
        g.Tap("GuideMasked/TouchArea");
        g.Seconds(8);
        findings.state = "first game";
        check(g);

        // Restarts the app, so nothing of the first game's screens carries over into the regular
        // states.
        g.BecomeRegular();
        for (const State& state : RegularStates()) {
            // Name the state, reach it, let the animations end, then measure. Measuring sooner
            // would catch windows part-way through their opening.
            findings.state = state.name;
            state.reach(g);
            g.Seconds(state.settle);
            check(g);
            if (state.thenHide) g.HidePopups();
        }
    }
    std::filesystem::remove_all(dir);
    // The map is sorted by key, so the same findings come out in the same order. The test below
    // splits these lines at " | ", and both sides must keep to that format.
    for (const auto& [key, detail] : findings.found) report += locale + " | " + key + " | " + detail + "\n";
    return report;
}

}  // namespace

namespace {

// Findings known and left open for now, each with its reason. A finding listed here that no
// longer shows up fails the check too, so the list stays true.
struct KnownFinding {
    // An empty locale makes the entry hold for each language; an entry with an empty key is
    // ignored.
    const char* locale;
    const char* key;  // "kind: Panel/path" as reported
    const char* reason;
};
// While the list is empty, a single finding is enough to fail the check.
const std::vector<KnownFinding> kKnownOpen = {
};

class LayoutCheck : public ::testing::TestWithParam<const char*> {
protected:
    // The fixture is built and destroyed around each test, so printing comes back on even when an
    // assertion has failed.
    LayoutCheck() { engine::Log::SetPrinting(false); }
    ~LayoutCheck() override { engine::Log::SetPrinting(true); }
};

TEST_P(LayoutCheck, EveryScreenFitsTheCanvasInEachState) {
    const std::string locale = GetParam();
    // The build tree's art, data and sounds, as the executable finds them.
    const auto build = std::filesystem::path(BINGO_BINARY).parent_path();
    // The last argument, 0, leaves a value already set in the environment alone. Both variables
    // are set before LayoutReport starts the app.
    setenv("BINGO_ASSETS_DIR", (build / "assets").c_str(), 0);
    setenv("BINGO_SOUNDS_DIR", (build / "sounds").c_str(), 0);
    const std::string report = LayoutReport(locale);
    // Appends, so that the runs for both languages end up in one file.
    if (const char* path = std::getenv("BINGO_LAYOUT_REPORT")) std::ofstream(path, std::ios::app) << report;

    std::set<std::string> known;
    // Narrows the list to this run's language; an entry meant for another one would otherwise be
    // reported as no longer found.
    for (const KnownFinding& k : kKnownOpen)
        if (k.key[0] && (!k.locale[0] || locale == k.locale)) known.insert(k.key);
    std::string unexpected;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        // The key lies between the first two separators: "en | text splits a word: Shop/Title |
        // ..." gives "text splits a word: Shop/Title".
        const auto a = line.find(" | ") + 3, b = line.find(" | ", a);
        const std::string key = line.substr(a, b - a);
        // erase returns 0 for a key that is not on the list. A known key is taken out as it is
        // met, so what is left in `known` at the end was not seen in this run.
        if (known.erase(key) == 0) unexpected += line + "\n";
    }
    EXPECT_TRUE(unexpected.empty()) << "layout faults:\n" << unexpected;
    for (const std::string& k : known) ADD_FAILURE() << "no longer found, take it off the known list: " << k;
}

INSTANTIATE_TEST_SUITE_P(Locales, LayoutCheck, ::testing::Values("en", "ru"));

}  // namespace

namespace {

// The rules on small scenes: each fault is found, and a tidy window passes.
Node* At(Node* parent, const std::string& name, Vec2 position, Vec2 size) {
    // The parent owns the new child; the pointer returned is for setting it up.
    Node* n = parent->AddChild(name);
    n->rect.anchoredPosition = position;
    n->SetSize(size);
    return n;
}

// Shrinking is on by default, so a tight label gets smaller instead of overflowing. The overflow
// and split-word cases switch it off to reach their fault.
engine::Text* Write(Node* n, const std::string& text, float size, bool wrap = false, bool shrink = true) {
    auto* t = n->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->wrap = wrap;
    t->autoShrink = shrink;
    return t;
}

engine::Button* MakeButton(Node* parent, const std::string& name, Vec2 position, Vec2 size, const std::string& caption,
                           float font) {
    Node* b = At(parent, name, position, size);
    b->AddComponent<engine::Image>();
    // The caption's box is 40 narrower and 20 lower than the button: 300x130 leaves 260x110. It is
    // a direct child, as the check of paired captions requires.
    Write(At(b, "Text", {0, 0}, {size.x - 40, size.y - 20}), caption, font);
    return b->AddComponent<engine::Button>();
}

// A pop-up's window of `size` at the scale pop-ups are shown at, with a close button.
Node* Window(engine::Scene& scene, Vec2 size) {
    // The window checks act on panels with a WindowRoot, so the scene needs a UIBasePanel with its
    // window set, as in the game.
    Node* root = scene.Canvas()->AddChild("Panel");
    root->Stretch();
    auto* panel = root->AddComponent<bingo::UIBasePanel>();
    Node* window = At(root, "Window", {0, 0}, size);
    window->AddComponent<engine::Image>();
    // At this scale the default width of 800 becomes 960 and fits the canvas, while the 940 of the
    // second case becomes 1128 and does not.
    window->rect.localScale = {1.2f, 1.2f, 1.2f};
    panel->WindowRoot = window;
    // The name matters: CheckAt applies its stricter rule to nodes called CloseButton.
    Node* close = window->AddChild("CloseButton");
    close->SetAnchors({1, 1}, {1, 1});
    close->rect.anchoredPosition = {-85, -85};
    close->SetSize({130, 130});
    close->AddComponent<engine::Image>()->sprite = "art/close.svg";
    close->AddComponent<engine::Button>();
    return window;
}

TEST(LayoutCheckRules, EachFaultIsFoundAndATidyWindowPasses) {
    struct Case {
        const char* name;
        std::function<void(Node* window)> build;
        const char* kind;  // the one kind of finding expected; empty: none
        Vec2 windowSize{800, 1000};
    };
    const Case cases[] = {
        {"tidy", [](Node* w) {
             Write(At(w, "Title", {0, 380}, {500, 110}), "Your Reward", 68);
             Write(At(w, "Body", {0, 0}, {640, 300}), "Collect a line and win a prize!", 44, true);
             MakeButton(w, "A", {-170, -300}, {300, 130}, "Terms", 54);
             MakeButton(w, "B", {170, -300}, {300, 130}, "Privacy", 54);
         }, ""},
        {"window wider than the canvas once scaled", [](Node*) {}, "window leaves the canvas", {940, 1000}},
        {"a box too small for its one line", [](Node* w) {
             Write(At(w, "Label", {0, 0}, {200, 60}), "Play again right now", 44, false, false);
         }, "text overflows its box"},
        {"a label shrunk to tiny type", [](Node* w) {
             // Shrinking stays on here. With the window's scale of 1.2, the text is reported once
             // its local size falls below about 21, which shows as 25.5 on the canvas.
             Write(At(w, "Label", {0, 0}, {200, 60}), "Конфиденциальность", 54);
         }, "text below the readable size"},
        {"a long word in a narrow box", [](Node* w) {
             // Wrapping without shrinking leaves breaking the word as the way to fit it into the
             // narrow box.
             Write(At(w, "Label", {0, 0}, {150, 400}), "Осталось", 60, true, false);
         }, "text splits a word"},
        {"a title running under the close button", [](Node* w) {
             Write(At(w, "Title", {0, 415}, {700, 110}), "Добро пожаловать", 68);
         }, "text under the close button"},
        {"an icon on the caption", [](Node* w) {
             engine::Button* b = MakeButton(w, "Claim", {0, 0}, {600, 170}, "Умножить", 72);
             // Added after the caption, so it is drawn over it. An icon placed before the text
             // would count as lying beneath and raise nothing.
             At(b->GetNode(), "AdIcon", {-120, 0}, {90, 90})->AddComponent<engine::Image>()->sprite = "art/ad_play.svg";
         }, "caption under an icon"},
        {"two labels side by side without a gap", [](Node* w) {
             Write(At(w, "Left", {-90, 0}, {180, 60}), "Копилка", 40);
             Write(At(w, "Right", {90, 0}, {180, 60}), "Розыгрыш", 40);
         }, "texts run together"},
        {"two buttons on top of one another", [](Node* w) {
             // The buttons are 130 high and 100 apart, so they share 30 units. They carry no
             // captions, which keeps text findings out of this case.
             for (float y : {-200.f, -300.f}) {
                 Node* b = At(w, "Button", {0, y}, {500, 130});
                 b->AddComponent<engine::Image>();
                 b->AddComponent<engine::Button>();
             }
         }, "buttons overlap"},
        {"paired buttons with unlike captions", [](Node* w) {
             // The centres are 390 apart and the buttons 380 wide, so they do not overlap. Both
             // captions are designed at 54, and just the long one has to shrink.
             MakeButton(w, "A", {-195, -300}, {380, 130}, "Условия", 54);
             MakeButton(w, "B", {195, -300}, {380, 130}, "Конфиденциальность", 54);
         }, "paired captions differ in size"},
        {"a line running to the window's side", [](Node* w) {
             Write(At(w, "Line", {90, 0}, {620, 200}), "A new ball is drawn every few seconds.", 42, true)->alignment =
                 engine::TextAlign::Left;
         }, "text leaves its window"},
    };
    engine::TextRasterizer rasterizer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that no window or finding carries over.
        engine::Scene scene;
        Node* window = Window(scene, c.windowSize);
        c.build(window);
        // The positions and anchors set above have to be resolved before CheckScene reads world
        // rectangles.
        scene.UpdateLayout();
        Findings findings;
        CheckScene(scene, rasterizer, findings);
        std::set<std::string> kinds;
        std::string all;
        for (const auto& [key, detail] : findings.found) {
            kinds.insert(key.substr(0, key.find(": ")));
            all += key + " " + detail + "\n";
        }
        if (c.kind[0]) {
            // The sets must be equal, so a case that also sets off a second kind of finding fails.
            // This shows that each rule reacts to its own fault and leaves the others quiet.
            EXPECT_EQ(kinds, std::set<std::string>{c.kind}) << all;
        } else {
            EXPECT_TRUE(kinds.empty()) << all;
        }
    }
}

}  // namespace
