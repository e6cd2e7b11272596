// Touch input: who receives a touch, taps versus drags, fade groups, masks, scrolling by
// finger and wheel, and text entry.
#include <gtest/gtest.h>

#include <string>

#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Input.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// A canvas of 1080x1920 drawn into 540x960 pixels: one pixel is two canvas units.
class InputTest : public ::testing::Test {
protected:
    Scene scene;
    Input input{scene};

    void SetUp() override { scene.viewport.pixelRect = {0, 0, 540, 960}; }

    // A node covering the given canvas rectangle (bottom-left x, y; width, height).
    static Node* Box(Node* parent, const std::string& name, Rect r) {
        Node* n = parent->AddChild(name);
        n->rect.anchorMin = n->rect.anchorMax = {0, 0};
        n->rect.pivot = {0, 0};
        n->SetSize(r.Size());
        n->SetWorldPosition(r.Min());
        return n;
    }
    static Node* Picture(Node* parent, const std::string& name, Rect r) {
        Node* n = Box(parent, name, r);
        n->AddComponent<Image>();
        return n;
    }
    // A button with a counter of its clicks.
    Node* MakeButton(Node* parent, const std::string& name, Rect r, int* clicks) {
        Node* n = Picture(parent, name, r);
        n->AddComponent<Button>()->onClick += [clicks] { ++*clicks; };
        return n;
    }
    // Canvas point to screen pixels.
    Vec2 Px(Vec2 canvas) const { return scene.viewport.WorldToScreen(canvas); }
};

}  // namespace

TEST_F(InputTest, TopmostGraphicDecidesTheReceiver) {
    Node* root = scene.Canvas();
    Node* back = Picture(root, "Back", {0, 0, 1080, 1920});
    int clicks = 0;
    Node* button = MakeButton(root, "Button", {100, 100, 400, 200}, &clicks);
    Node* label = button->AddChild("Label");  // a text does not catch touches
    label->Stretch();
    label->AddComponent<Text>()->text = "Play";
    Node* icon = Picture(button, "Icon", {120, 120, 50, 50});  // a picture inside the button
    Node* cover = Picture(root, "Cover", {300, 100, 400, 200});  // later sibling: drawn above
    cover->GetComponent<Image>()->color.a = 0;                   // invisible still catches
    Node* ghost = Picture(root, "Ghost", {0, 0, 1080, 1920});
    ghost->GetComponent<Image>()->raycastTarget = false;  // drawn on top but lets touches through

    struct Case {
        Vec2 at;
        Node* receiver;
        Node* graphic;
    };
    const Case cases[] = {
        {{200, 200}, button, button},  // plain part of the button (label above it is ignored)
        {{130, 130}, button, icon},    // a child picture bubbles up to its button
        {{400, 200}, cover, cover},    // the overlap goes to the later sibling
        {{900, 1500}, back, back},     // background swallows the touch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver->Name());
        EXPECT_EQ(input.ReceiverAt(Px(c.at)), c.receiver);
        EXPECT_EQ(input.GraphicAt(Px(c.at)), c.graphic);
    }
    cover->SetAsFirstSibling();  // now beneath everything
    EXPECT_EQ(input.ReceiverAt(Px({400, 200})), button);
    back->SetActive(false);
    EXPECT_EQ(input.ReceiverAt(Px({900, 1500})), nullptr);
}

TEST_F(InputTest, TapClicksOnlyWhenDownAndUpLandOnTheSameButtonWithoutDragging) {
    int a = 0, b = 0;
    Node* ba = MakeButton(scene.Canvas(), "A", {0, 0, 400, 400}, &a);
    MakeButton(scene.Canvas(), "B", {600, 0, 400, 400}, &b);

    input.PointerDown(Px({100, 100}));
    EXPECT_EQ(ba->rect.localScale, Vec3(0.95f, 0.95f, 0.95f));  // shrinks while held
    input.PointerUp(Px({100, 100}));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(ba->rect.localScale, Vec3(1, 1, 1));

    input.PointerDown(Px({100, 100}));  // a small wobble is still a tap
    input.PointerMove(Px({100, 100}) + Vec2{4, 3});
    input.PointerUp(Px({100, 100}) + Vec2{4, 3});
    EXPECT_EQ(a, 2);

    input.PointerDown(Px({100, 100}));  // a drag is not a tap
    input.PointerMove(Px({100, 100}) + Vec2{30, 0});
    EXPECT_EQ(ba->rect.localScale, Vec3(1, 1, 1));
    input.PointerUp(Px({100, 100}) + Vec2{30, 0});
    EXPECT_EQ(a, 2);

    input.PointerDown(Px({300, 100}));  // slid off onto the other button
    input.PointerUp(Px({700, 100}));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);

    EXPECT_TRUE(input.TapNode(ba));
    EXPECT_EQ(a, 3);
}

TEST_F(InputTest, FadeGroupsBlockPassOrDisableWhatTheyHold) {
    struct Case {
        const char* name;
        bool outerBlocks, outerInteractable, innerIgnoresParents, innerBlocks;
        bool popupGetsTap;  // otherwise the hub button below gets it
        int popupClicks;
    };
    const Case cases[] = {
        {"open pop-up", true, true, false, true, true, 1},
        {"pop-up passing touches through", false, true, false, true, false, 0},
        {"inner group passing touches through", true, true, false, false, false, 0},
        {"pop-up not interactable: swallowed, no click", true, false, false, true, true, 0},
        {"inner group ignoring a passing parent", false, true, true, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.viewport.pixelRect = {0, 0, 540, 960};
        Input in(s);
        int hub = 0, popup = 0;
        Node* hubButton = MakeButton(s.Canvas(), "Hub", {0, 0, 1080, 1920}, &hub);
        Node* panel = Box(s.Canvas(), "Panel", {100, 100, 800, 800});
        auto* outer = panel->AddComponent<CanvasGroup>();
        outer->blocksRaycasts = c.outerBlocks;
        outer->interactable = c.outerInteractable;
        Node* window = Picture(panel, "Window", {100, 100, 800, 800});
        auto* inner = window->AddComponent<CanvasGroup>();
        inner->ignoreParentGroups = c.innerIgnoresParents;
        inner->blocksRaycasts = c.innerBlocks;
        Node* ok = MakeButton(window, "Ok", {200, 200, 200, 100}, &popup);

        EXPECT_EQ(in.TapNode(ok), c.popupGetsTap);
        EXPECT_EQ(popup, c.popupClicks);
        EXPECT_EQ(hub, c.popupGetsTap ? 0 : 1);
        EXPECT_EQ(in.WouldReceive(hubButton, s.viewport.WorldToScreen({300, 250})), !c.popupGetsTap);
    }
}

TEST_F(InputTest, ClosingPanelStopsTouchesAtOnce) {
    int hub = 0, close = 0;
    MakeButton(scene.Canvas(), "Play", {0, 0, 1080, 1920}, &hub);
    Node* panel = Box(scene.Canvas(), "Panel", {0, 0, 1080, 1920});
    auto* group = panel->AddComponent<CanvasGroup>();
    Node* closeButton = MakeButton(panel, "CloseButton", {400, 800, 200, 200}, &close);

    // What a panel does the moment its close begins; it is still fully visible.
    group->blocksRaycasts = false;
    group->interactable = false;
    EXPECT_FALSE(closeButton->GetComponent<Button>()->IsInteractable());
    EXPECT_FALSE(input.TapNode(closeButton));
    EXPECT_EQ(close, 0);
    EXPECT_EQ(hub, 1);  // the touch reached the hub beneath
}

TEST_F(InputTest, NonInteractableButtonSwallowsTheTouchWithoutShrinking) {
    int below = 0, self = 0;
    MakeButton(scene.Canvas(), "Below", {0, 0, 1080, 1920}, &below);
    Node* b = MakeButton(scene.Canvas(), "Locked", {100, 100, 200, 200}, &self);
    b->GetComponent<Button>()->interactable = false;
    input.PointerDown(Px({150, 150}));
    EXPECT_EQ(b->rect.localScale, Vec3(1, 1, 1));
    input.PointerUp(Px({150, 150}));
    EXPECT_EQ(self, 0);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(input.ReceiverAt(Px({150, 150})), b);
}

TEST_F(InputTest, MaskClipsTouchesOfWhatItHolds) {
    int inside = 0, outside = 0;
    Node* viewport = Box(scene.Canvas(), "Viewport", {0, 0, 500, 500});
    viewport->AddComponent<RectMask>();
    MakeButton(viewport, "Visible", {0, 0, 200, 200}, &inside);
    Node* clipped = MakeButton(viewport, "Clipped", {600, 0, 200, 200}, &outside);  // outside the mask
    EXPECT_EQ(input.ReceiverAt(Px({700, 100})), nullptr);
    EXPECT_FALSE(input.TapNode(clipped));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(input.ReceiverAt(Px({100, 100}))->Name(), "Visible");
}

TEST_F(InputTest, ACopyOfAPanelTakesTouchesLikeItsTemplate) {
    // The template lies outside the canvas; its copy must catch, stop and clip touches
    // with the copies of its graphics, fade groups and masks.
    Node templates("Templates");
    int clicks = 0;
    Node* panel = Box(&templates, "Panel", {0, 0, 500, 500});
    panel->AddComponent<RectMask>();
    MakeButton(panel, "Inside", {0, 0, 200, 200}, &clicks);
    MakeButton(panel, "Clipped", {600, 0, 200, 200}, &clicks);
    Node* shield = Picture(panel, "Shield", {300, 0, 200, 200});
    shield->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    MakeButton(shield, "Shielded", {300, 0, 100, 100}, &clicks);
    Node* copy = panel->Clone(scene.Canvas());
    int copyClicks = 0;  // a copied button starts with no listeners of its own
    copy->Find("Inside")->GetComponent<Button>()->onClick += [&] { ++copyClicks; };

    EXPECT_EQ(input.ReceiverAt(Px({100, 100})), copy->Find("Inside"));
    EXPECT_EQ(input.ReceiverAt(Px({700, 100})), nullptr);  // clipped by the copied mask
    EXPECT_EQ(input.ReceiverAt(Px({350, 50})), nullptr);   // stopped by the copied fade group
    EXPECT_TRUE(input.TapNode(copy->Find("Inside")));
    EXPECT_EQ(copyClicks, 1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, ATapWhileAFingerIsDownLiftsItFirst) {
    // The lifted finger's click hides the button under the tap: the tap then finds what
    // lies beneath it, not what was there before.
    int first = 0, under = 0, over = 0;
    MakeButton(scene.Canvas(), "Under", {0, 0, 400, 400}, &under);
    Node* cover = MakeButton(scene.Canvas(), "Over", {0, 0, 400, 400}, &over);
    Node* closer = MakeButton(scene.Canvas(), "Closer", {500, 0, 200, 200}, &first);
    closer->GetComponent<Button>()->onClick += [cover] { cover->SetActive(false); };
    input.PointerDown(Px({600, 100}));
    EXPECT_TRUE(input.TapNode(cover));  // aimed at Over; the finger lifts on Closer, which hides it
    EXPECT_EQ(first, 1);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(under, 1);
}

TEST_F(InputTest, DragScrollsTheListInsteadOfClickingItsRow) {
    Node* view = Picture(scene.Canvas(), "Scroll", {0, 0, 1000, 1000});
    view->AddComponent<RectMask>();
    Node* content = Box(view, "Content", {0, -1000, 1000, 2000});  // top aligned, 1000 hidden below
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    int rowClicks = 0;
    MakeButton(content, "Row", {0, 500, 1000, 200}, &rowClicks);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1);

    Vec2 moved;
    scroll->onValueChanged += [&](Vec2 p) { moved = p; };
    input.PointerDown(Px({500, 600}));
    input.PointerMove(Px({500, 800}));  // 100 px up = 200 canvas units
    input.PointerUp(Px({500, 800}));
    EXPECT_EQ(rowClicks, 0);
    EXPECT_NEAR(content->WorldRect().y, -800, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.8f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.8f, 1e-4f);

    input.PointerDown(Px({500, 100}));  // far past the bottom: clamped
    input.PointerMove(Px({500, 900}));
    input.PointerUp(Px({500, 900}));
    EXPECT_NEAR(content->WorldRect().y, 0, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0, 1e-4f);

    input.Wheel(2, Px({500, 500}));  // towards the top by two steps
    EXPECT_NEAR(content->WorldRect().y, -2 * scroll->scrollSensitivity, 1e-3f);
    input.Wheel(100, Px({500, 500}));
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4f);

    EXPECT_TRUE(input.TapNode(content->Find("Row")));  // back in place, the row takes taps
    EXPECT_EQ(rowClicks, 1);
}

TEST_F(InputTest, ReceiverFreedWhilePressedIsForgotten) {
    int clicks = 0;
    Node* b = MakeButton(scene.Canvas(), "B", {0, 0, 500, 500}, &clicks);
    input.PointerDown(Px({100, 100}));
    b->Destroy();
    scene.ReapDestroyed();
    input.PointerUp(Px({100, 100}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(input.IsPressed());
}

TEST_F(InputTest, TapNodeOnInactiveNodeDoesNothing) {
    int clicks = 0;
    Node* b = MakeButton(scene.Canvas(), "B", {0, 0, 500, 500}, &clicks);
    b->SetActive(false);
    EXPECT_FALSE(input.TapNode(b));
    EXPECT_EQ(clicks, 0);
    EXPECT_THROW(input.TapNode(nullptr), std::invalid_argument);
}

TEST_F(InputTest, BackRaisesTheBackEvent) {
    int backs = 0;
    input.onBack += [&] { ++backs; };
    input.Back();
    EXPECT_EQ(backs, 1);
}

TEST_F(InputTest, TappedFieldTakesTypingUntilReturnOrATapElsewhere) {
    Node* fieldNode = Picture(scene.Canvas(), "Name", {0, 0, 600, 100});
    auto* field = fieldNode->AddComponent<InputField>();
    Node* shown = fieldNode->AddChild("Text");
    shown->AddComponent<Text>();
    Node* placeholder = fieldNode->AddChild("Placeholder");
    placeholder->AddComponent<Text>()->text = "Your name";
    field->textNode = shown;
    field->placeholderNode = placeholder;
    field->characterLimit = 5;
    Picture(scene.Canvas(), "Elsewhere", {0, 500, 600, 100});
    std::string ended;
    field->onEndEdit += [&](const std::string& t) { ended = t; };

    input.TextInput("ignored");  // nothing focused yet
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(input.TapNode(fieldNode));
    EXPECT_TRUE(field->IsFocused());
    input.TextInput("Ёжик");
    EXPECT_EQ(shown->GetComponent<Text>()->text, "Ёжик");
    EXPECT_FALSE(placeholder->ActiveSelf());
    input.Backspace();  // one whole Cyrillic letter, two bytes
    EXPECT_EQ(field->text, "Ёжи");
    input.Return();
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ended, "Ёжи");

    input.TapNode(fieldNode);
    input.TapNode(scene.Canvas()->Find("Elsewhere"));
    EXPECT_FALSE(field->IsFocused());
    input.TextInput("x");
    EXPECT_EQ(field->text, "Ёжи");
    while (!field->text.empty()) field->Backspace();
    EXPECT_TRUE(placeholder->ActiveSelf());
}

TEST(InputFieldTyping, ContentTypeAndLimitFilterWhatIsTyped) {
    using CT = InputField::ContentType;
    struct Case {
        CT type;
        int limit;
        const char* start;
        const char* typed;
        const char* result;
    };
    const Case cases[] = {
        {CT::Standard, 0, "", "Hi there!", "Hi there!"},
        {CT::Standard, 4, "", "Привет", "Прив"},          // the limit counts letters, not bytes
        {CT::Standard, 0, "", "a\tb\nc\x7f", "abc"},      // control characters are dropped
        {CT::Standard, 0, "", "ok\xff\xc3", "ok"},        // broken UTF-8 never reaches the text
        {CT::Standard, 0, "", "\xc0\xaf", ""},            // overlong form of '/'
        {CT::Integer, 0, "", "-12a3-4", "-1234"},         // minus only in front
        {CT::Integer, 0, "7", "-", "7"},
        {CT::Decimal, 0, "", "3.1.4,5", "3.145"},         // one separator
        {CT::Phone, 0, "", "+1 (555) 12-34x", "+1 (555) 12-34"},
        {CT::Email, 0, "", "@john..doe@mail.com", "john.doe@mail.com"},
        {CT::Integer, 3, "12", "345", "123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        InputField f;
        f.contentType = c.type;
        f.characterLimit = c.limit;
        f.text = c.start;
        int changes = 0;
        f.onValueChanged += [&](const std::string&) { ++changes; };
        f.TypeText(c.typed);
        EXPECT_EQ(f.text, c.result);
        EXPECT_EQ(changes, std::string(c.start) == c.result ? 0 : 1);
    }
}

TEST(InputFieldTyping, BackspaceRemovesWholeCharacters) {
    InputField f;
    f.TypeText("a€😀");  // 1, 3 and 4 bytes
    EXPECT_EQ(f.CharacterCount(), 3);
    f.Backspace();
    EXPECT_EQ(f.text, "a€");
    f.Backspace();
    EXPECT_EQ(f.text, "a");
    f.Backspace();
    f.Backspace();  // empty: nothing happens
    EXPECT_EQ(f.text, "");
    f.multiLine = true;
    f.TypeText("1\n2");
    EXPECT_EQ(f.text, "1\n2");
}

TEST(InputFling, ReleasedListKeepsScrollingOnRealTime) {
    FrameTime time;
    Scene scene;
    Context ctx;
    ctx.time = &time;
    ctx.scene = &scene;
    SetContext(&ctx);
    Input input(scene);  // canvas and screen the same size here
    Node* view = scene.Canvas()->AddChild("Scroll");
    view->rect.anchorMin = view->rect.anchorMax = view->rect.pivot = {0, 0};
    view->SetSize({1000, 1000});
    view->AddComponent<Image>();
    Node* content = view->AddChild("Content");
    content->SetAnchors({0, 1}, {1, 1});
    content->rect.pivot = {0.5f, 1};
    content->rect.sizeDelta = {0, 10000};
    view->AddComponent<ScrollRect>()->content = content;
    auto top = [&] { return content->WorldRect().y + content->WorldRect().h; };

    auto frame = [&] {
        time.BeginFrame(1.0 / 60);
        scene.UpdateBehaviours();
    };
    input.PointerDown({500, 200});
    for (int i = 1; i <= 6; ++i) {  // 20 units a frame: 1200 units a second
        frame();
        input.PointerMove({500, 200.f + 20 * i});
    }
    input.PointerUp({500, 320});
    const float released = top();
    EXPECT_NEAR(released, 1120, 1e-2f);
    time.timeScale = 0;  // a paused game does not stop a list from gliding
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_GT(top(), released + 100);

    // Holding still before lifting the finger leaves nothing to glide with.
    for (int i = 0; i < 600; ++i) frame();
    input.PointerDown({500, 500});
    frame();
    input.PointerMove({500, 540});
    for (int i = 0; i < 30; ++i) frame();
    input.PointerUp({500, 540});
    const float held = top();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NEAR(top(), held, 1e-3f);
    SetContext(nullptr);
}
