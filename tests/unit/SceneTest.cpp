// Scene graph: rectangles, activation callbacks, cloning, destruction, search, behaviours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Context.h"
#include "engine/FrameTime.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

void ExpectRect(Rect r, Rect want, float eps = 1e-3f) {
    EXPECT_NEAR(r.x, want.x, eps);
    EXPECT_NEAR(r.y, want.y, eps);
    EXPECT_NEAR(r.w, want.w, eps);
    EXPECT_NEAR(r.h, want.h, eps);
}

// Writes every callback it receives, with its node's name, to a shared journal.
struct Recorder : Component {
    std::vector<std::string>* journal;
    explicit Recorder(std::vector<std::string>* j) : journal(j) {}
    void Note(const char* what) { journal->push_back(GetNode()->Name() + ":" + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
    std::unique_ptr<Component> Clone(const CloneMap&) const override { return std::make_unique<Recorder>(journal); }
};

// Points at another node; cloning must redirect the pointer into the copy.
struct Link : Component {
    Node* target = nullptr;
    Node* targetSeenAtAwake = nullptr;
    void Awake() override { targetSeenAtAwake = target; }
    std::unique_ptr<Component> Clone(const CloneMap& m) const override {
        auto l = std::make_unique<Link>();
        l->target = m.Remap(target);
        return l;
    }
};

}  // namespace

TEST(SceneRect, CanvasRootMapsWorldToCanvasUnits) {
    Scene scene;
    Node* canvas = scene.Canvas();
    EXPECT_EQ(canvas->Name(), "Canvas");
    EXPECT_EQ(canvas->tag, "MainCanvas");
    ExpectRect(canvas->WorldRect(), {0, 0, 1080, 1920});
    // A centred child of the canvas sits in the middle of the design canvas.
    Node* n = canvas->AddChild("Box");
    n->SetSize({200, 100});
    ExpectRect(n->WorldRect(), {440, 910, 200, 100});
}

TEST(SceneRect, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect world;  // inside a 400x200 parent whose bottom-left is at (100, 50)
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 20}, {280, 140, 40, 20}},
        {"top-left corner, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {10, -5}, {40, 20}, {110, 225, 40, 20}},
        {"bottom-right, pivot centre", {1, 0}, {1, 0}, {0.5f, 0.5f}, {-20, 10}, {40, 20}, {460, 50, 40, 20}},
        {"stretch all, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {110, 55, 380, 190}},
        {"stretch width, top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {100, 220, 400, 30}},
        {"stretch with offset pivot", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0}, {105, 55, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Node* parent = scene.Canvas()->AddChild("Parent");
        parent->rect.anchorMin = parent->rect.anchorMax = {0, 0};
        parent->rect.pivot = {0, 0};
        parent->rect.anchoredPosition = {100, 50};
        parent->SetSize({400, 200});
        Node* n = parent->AddChild("N");
        n->rect.anchorMin = c.anchorMin;
        n->rect.anchorMax = c.anchorMax;
        n->rect.pivot = c.pivot;
        n->rect.anchoredPosition = c.anchoredPosition;
        n->rect.sizeDelta = c.sizeDelta;
        ExpectRect(n->WorldRect(), c.world);
    }
}

TEST(SceneRect, SetSizeAndLocalPositionRespectAnchors) {
    Node parent("P");
    parent.SetSize({300, 100});
    Node* n = parent.AddChild("N");
    n->SetAnchors({0, 0}, {1, 0});  // stretched horizontally
    n->SetSize({200, 40});
    EXPECT_EQ(n->rect.sizeDelta, Vec2(-100, 40));
    ExpectNear(n->Size(), {200, 40});
    n->SetLocalPosition({10, 20});
    ExpectNear(n->LocalPosition(), {10, 20});
    n->Stretch();
    ExpectNear(n->Size(), {300, 100});
    ExpectRect(n->LocalRect(), {-150, -50, 300, 100});
}

TEST(SceneRect, NestedScaleAndRotationGiveWorldCorners) {
    Scene scene;
    Node* a = scene.Canvas()->AddChild("A");
    a->rect.anchorMin = a->rect.anchorMax = {0, 0};
    a->rect.anchoredPosition = {500, 500};
    a->rect.localScale = {2, 2, 1};
    Node* b = a->AddChild("B");
    b->SetSize({100, 50});
    b->rect.rotationZ = 90;  // counter-clockwise
    b->rect.anchoredPosition = {10, 0};

    Vec2 c[4];
    b->WorldCorners(c);
    // B's pivot lands at (500 + 2*10, 500); a quarter turn maps local (x, y) to (-y, x),
    // then the parent's scale doubles it.
    ExpectNear(b->WorldPosition(), {520, 500});
    ExpectNear(c[0], {520 + 50, 500 - 100});  // local bottom-left (-50, -25)
    ExpectNear(c[1], {520 - 50, 500 - 100});  // top-left (-50, 25)
    ExpectNear(c[2], {520 - 50, 500 + 100});  // top-right (50, 25)
    ExpectNear(c[3], {520 + 50, 500 + 100});  // bottom-right (50, -25)
    ExpectRect(b->WorldRect(), {470, 400, 100, 200});

    b->SetWorldPosition({600, 600});
    ExpectNear(b->WorldPosition(), {600, 600});
    ExpectNear(b->WorldToLocal().Apply(b->WorldPosition()), {0, 0});
}

TEST(SceneRect, ReparentingKeepsTheLocalRectangle) {
    Scene scene;
    Node* a = scene.Canvas()->AddChild("A");
    Node* b = scene.Canvas()->AddChild("B");
    b->rect.anchoredPosition = {300, 0};
    Node* n = a->AddChild("N");
    n->rect.anchoredPosition = {5, 6};
    n->SetParent(b);
    EXPECT_EQ(n->Parent(), b);
    EXPECT_EQ(n->rect.anchoredPosition, Vec2(5, 6));
    EXPECT_EQ(a->ChildCount(), 0);
    EXPECT_THROW(b->SetParent(n), std::invalid_argument);
    EXPECT_THROW(n->SetParent(nullptr), std::invalid_argument);
}

TEST(SceneHierarchy, SiblingOrder) {
    Node root("R");
    Node* a = root.AddChild("A");
    Node* b = root.AddChild("B");
    Node* c = root.AddChild("C");
    auto order = [&] {
        std::string s;
        for (auto& ch : root.Children()) s += ch->Name();
        return s;
    };
    EXPECT_EQ(order(), "ABC");
    c->SetAsFirstSibling();
    EXPECT_EQ(order(), "CAB");
    c->SetAsLastSibling();
    EXPECT_EQ(order(), "ABC");
    a->SetSiblingIndex(1);
    EXPECT_EQ(order(), "BAC");
    a->SetSiblingIndex(99);  // past the end: last
    EXPECT_EQ(order(), "BCA");
    EXPECT_EQ(b->SiblingIndex(), 0);
    EXPECT_EQ(root.Child(2), a);
    EXPECT_THROW(root.Child(3), std::out_of_range);
}

TEST(SceneHierarchy, FindAndFindPathSearchDepthFirstAndRetryLaterMatches) {
    Node root("R");
    Node* card1 = root.AddChild("Card");
    card1->AddChild("Frame");
    Node* card2 = root.AddChild("Card");
    Node* deep = card2->AddChild("Box")->AddChild("Cell");
    Node* late = root.AddChild("Cell");

    EXPECT_EQ(root.Find("Card"), card1);
    EXPECT_EQ(root.Find("Cell"), deep);  // depth first: inside the second card before the late sibling
    EXPECT_EQ(root.FindPath("Card/Cell"), deep);  // the first Card has none: the second one is tried
    EXPECT_EQ(root.FindPath("Card/Box/Cell"), deep);
    EXPECT_EQ(root.FindPath("Card/Nope"), nullptr);
    EXPECT_EQ(root.FindPath(""), nullptr);
    EXPECT_EQ(root.Find("R"), nullptr);  // the node itself is not searched

    Scene scene;
    Node* gone = scene.Canvas()->AddChild("Gone");
    gone->Destroy();
    EXPECT_EQ(scene.Canvas()->Find("Gone"), nullptr);  // waiting for the end of the frame
    EXPECT_EQ(late->Parent(), &root);
}

TEST(SceneActivation, CallbacksRunDepthFirstOnlyWhereActivityChanges) {
    std::vector<std::string> j;
    Scene scene;
    Node* a = scene.Canvas()->AddChild("A");
    a->SetActive(false);
    a->AddComponent<Recorder>(&j);
    Node* b = a->AddChild("B");
    b->AddComponent<Recorder>(&j);
    Node* c = b->AddChild("C");
    c->AddComponent<Recorder>(&j);
    Node* off = a->AddChild("Off");
    off->SetActive(false);
    off->AddComponent<Recorder>(&j);
    Node* d = a->AddChild("D");
    d->AddComponent<Recorder>(&j);
    EXPECT_TRUE(j.empty());  // nothing runs under an inactive parent

    a->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "C:Awake", "C:OnEnable",
                                           "D:Awake", "D:OnEnable"}));
    j.clear();

    c->SetActive(false);
    EXPECT_EQ(j, (std::vector<std::string>{"C:OnDisable"}));
    j.clear();

    a->SetActive(false);  // C is already off: it hears nothing
    EXPECT_EQ(j, (std::vector<std::string>{"A:OnDisable", "B:OnDisable", "D:OnDisable"}));
    j.clear();

    a->SetActive(true);  // Awake only the first time
    EXPECT_EQ(j, (std::vector<std::string>{"A:OnEnable", "B:OnEnable", "D:OnEnable"}));
    j.clear();

    a->SetActive(true);  // no change, no calls
    off->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"Off:Awake", "Off:OnEnable"}));
    EXPECT_TRUE(off->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy());
}

TEST(SceneActivation, AddComponentOnActiveNodeAwakesAndEnables) {
    std::vector<std::string> j;
    Node root("R");
    root.AddComponent<Recorder>(&j);
    EXPECT_EQ(j, (std::vector<std::string>{"R:Awake", "R:OnEnable"}));
    j.clear();
    auto* r = root.AddChild("Q")->AddComponent<Recorder>(&j);
    r->GetNode()->SetActive(false);
    EXPECT_EQ(j, (std::vector<std::string>{"Q:Awake", "Q:OnEnable", "Q:OnDisable"}));
}

TEST(SceneActivation, ReparentingUnderInactiveParentDisables) {
    std::vector<std::string> j;
    Scene scene;
    Node* hidden = scene.Canvas()->AddChild("Hidden");
    hidden->SetActive(false);
    Node* n = scene.Canvas()->AddChild("N");
    n->AddComponent<Recorder>(&j);
    j.clear();
    n->SetParent(hidden);
    EXPECT_EQ(j, (std::vector<std::string>{"N:OnDisable"}));
    j.clear();
    n->SetParent(scene.Canvas());
    EXPECT_EQ(j, (std::vector<std::string>{"N:OnEnable"}));
}

TEST(SceneClone, CopiesSubtreeRemapsInnerReferencesAndKeepsOuterOnes) {
    std::vector<std::string> j;
    Scene scene;
    Node* outside = scene.Canvas()->AddChild("Outside");
    Node* templ = scene.Canvas()->AddChild("Template");
    templ->SetActive(false);
    templ->tag = "T";
    templ->rect.anchoredPosition = {7, 8};
    Node* icon = templ->AddChild("Icon");
    icon->AddComponent<Image>()->sprite = "art/coin.svg";
    Node* hiddenChild = templ->AddChild("Hidden");
    hiddenChild->SetActive(false);
    auto* inner = templ->AddComponent<Link>();
    inner->target = icon;
    auto* outer = icon->AddComponent<Link>();
    outer->target = outside;
    templ->AddComponent<Recorder>(&j);
    auto* b = templ->AddComponent<Button>();
    b->onClick += [] {};

    Node* copy = templ->Clone(scene.Canvas());
    EXPECT_EQ(copy->Parent(), scene.Canvas());
    EXPECT_EQ(copy->SiblingIndex(), 2);
    EXPECT_FALSE(copy->ActiveSelf());  // inactive state is copied
    EXPECT_TRUE(j.empty());            // so nothing woke yet
    EXPECT_EQ(copy->tag, "T");
    EXPECT_EQ(copy->rect.anchoredPosition, Vec2(7, 8));
    Node* copyIcon = copy->Find("Icon");
    ASSERT_NE(copyIcon, nullptr);
    EXPECT_NE(copyIcon, icon);
    EXPECT_EQ(copyIcon->GetComponent<Image>()->sprite, "art/coin.svg");
    EXPECT_EQ(copy->GetComponent<Link>()->target, copyIcon);     // inside: remapped
    EXPECT_EQ(copyIcon->GetComponent<Link>()->target, outside);  // outside: kept
    EXPECT_FALSE(copy->Find("Hidden")->ActiveSelf());
    EXPECT_EQ(copy->GetComponent<Button>()->onClick.ListenerCount(), 0u);  // listeners belong to the original

    copy->SetActive(true);
    EXPECT_EQ(j, (std::vector<std::string>{"Template:Awake", "Template:OnEnable"}));
    // Awake of a copy already sees the remapped references.
    EXPECT_EQ(copy->GetComponent<Link>()->targetSeenAtAwake, copyIcon);
}

TEST(SceneClone, ActiveCopyAwakesWholeSubtreeAfterAllComponentsExist) {
    std::vector<std::string> j;
    Node templRoot("Holder");
    templRoot.SetActive(false);
    Node* t = templRoot.AddChild("Row");
    t->AddComponent<Recorder>(&j);
    t->AddChild("Label")->AddComponent<Recorder>(&j);
    Scene scene;
    t->Clone(scene.Canvas());
    EXPECT_EQ(j, (std::vector<std::string>{"Row:Awake", "Row:OnEnable", "Label:Awake", "Label:OnEnable"}));
    EXPECT_THROW(t->Clone(nullptr), std::invalid_argument);
}

TEST(SceneDestroy, InSceneIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> j;
    Scene scene;
    Node* a = scene.Canvas()->AddChild("A");
    a->AddComponent<Recorder>(&j);
    Node* b = a->AddChild("B");
    b->AddComponent<Recorder>(&j);
    scene.UpdateBehaviours();
    j.clear();

    int freed = 0;
    int id = Node::AddFreedListener([&](const Node* n) {
        if (n == a || n == b) ++freed;
    });
    a->Destroy();
    EXPECT_EQ(j, (std::vector<std::string>{"A:OnDisable", "B:OnDisable", "A:OnDestroy", "B:OnDestroy"}));
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_EQ(scene.Canvas()->ChildCount(), 1);  // still there until the frame ends
    EXPECT_EQ(freed, 0);
    j.clear();
    scene.UpdateBehaviours();
    EXPECT_TRUE(j.empty());  // a destroyed node runs no more
    a->Destroy();            // twice is harmless
    scene.ReapDestroyed();
    EXPECT_EQ(scene.Canvas()->ChildCount(), 0);
    EXPECT_EQ(freed, 2);
    Node::RemoveFreedListener(id);
    EXPECT_THROW(scene.Canvas()->Destroy(), std::logic_error);
}

TEST(SceneDestroy, OutsideSceneFreesAtOnce) {
    Node root("R");
    Node* a = root.AddChild("A");
    root.AddChild("B");
    a->Destroy();
    ASSERT_EQ(root.ChildCount(), 1);
    EXPECT_EQ(root.Child(0)->Name(), "B");
}

TEST(SceneDestroy, EveryDestroyedNodeIsFreedWhereverItHasMoved) {
    // The end of the frame walks only towards destroyed nodes: one that moved after it was
    // destroyed, one below a subtree that moved, and one destroyed while others are freed
    // must all still be found.
    Scene scene;
    Node* left = scene.Canvas()->AddChild("Left");
    Node* right = scene.Canvas()->AddChild("Right");
    Node* deep = right->AddChild("Deep")->AddChild("Deeper");
    Node* moved = left->AddChild("Moved");
    Node* holder = left->AddChild("Holder");
    Node* inHolder = holder->AddChild("InHolder");
    Node* late = right->AddChild("Late");
    Node* other = scene.Canvas()->AddChild("Other");
    std::vector<std::string> freed;
    int id = Node::AddFreedListener([&](const Node* n) {
        freed.push_back(n->Name());
        if (n == moved) late->Destroy();  // destroyed while the frame's end is freeing
    });
    moved->Destroy();
    moved->SetParent(deep);
    inHolder->Destroy();
    holder->SetParent(other);
    scene.ReapDestroyed();
    EXPECT_EQ(freed, (std::vector<std::string>{"Moved", "InHolder"}));
    EXPECT_EQ(deep->ChildCount(), 0);
    EXPECT_EQ(holder->ChildCount(), 0);
    EXPECT_EQ(right->ChildCount(), 2);  // Late waits for the next frame's end
    scene.ReapDestroyed();
    EXPECT_EQ(freed.back(), "Late");
    EXPECT_EQ(right->ChildCount(), 1);
    Node::RemoveFreedListener(id);
}

TEST(SceneBehaviours, StartOnceBeforeUpdateAndSafeAgainstChangesDuringTheFrame) {
    std::vector<std::string> j;
    Scene scene;
    Node* a = scene.Canvas()->AddChild("A");
    a->AddComponent<Recorder>(&j);

    // A behaviour that destroys A and adds a new node while the frame runs.
    struct Meddler : Component {
        Node* victim;
        std::vector<std::string>* j;
        bool done = false;
        void Update() override {
            if (done) return;
            done = true;
            victim->Destroy();
            GetNode()->AddChild("New")->AddComponent<Recorder>(j);
        }
    };
    Node* m = scene.Canvas()->AddChild("M");
    m->SetAsFirstSibling();
    auto* meddler = m->AddComponent<Meddler>();
    meddler->victim = a;
    meddler->j = &j;
    j.clear();

    scene.UpdateBehaviours();
    // A started, then was destroyed by M's Update before its own; New waits for the next frame.
    EXPECT_EQ(j, (std::vector<std::string>{"A:Start", "A:OnDisable", "A:OnDestroy", "New:Awake", "New:OnEnable"}));
    j.clear();
    scene.ReapDestroyed();
    scene.UpdateBehaviours();
    EXPECT_EQ(j, (std::vector<std::string>{"New:Start", "New:Update"}));
    j.clear();

    // A component switched off by its field stops updating and hears OnDisable.
    auto* rec = m->Find("New")->GetComponent<Recorder>();
    rec->enabled = false;
    scene.UpdateBehaviours();
    EXPECT_EQ(j, (std::vector<std::string>{"New:OnDisable"}));
    j.clear();
    rec->enabled = true;
    scene.UpdateBehaviours();
    EXPECT_EQ(j, (std::vector<std::string>{"New:OnEnable", "New:Update"}));
}

TEST(SceneBehaviours, WhatIsAddedCopiedMovedOrLeftAfterAFreeingKeepsRunningAndLayingOut) {
    // The frame's lists are made without looking into subtrees that hold nothing for them:
    // every way a component or a subtree comes or goes must keep that knowledge right.
    std::vector<std::string> j;
    Scene scene;
    Node* a = scene.Canvas()->AddChild("A");
    Node* b = scene.Canvas()->AddChild("B");
    Node* added = a->AddChild("Mid")->AddChild("Added");
    added->AddComponent<Recorder>(&j);  // added to a node already in place
    Node outside("Outside");            // a template outside the scene
    Node* tpl = outside.AddChild("Tpl");
    tpl->AddChild("Inner")->AddComponent<Recorder>(&j);
    Node* grid = tpl->AddChild("Grid");
    grid->AddComponent<GridLayoutGroup>()->cellSize = {10, 20};
    grid->AddChild("Cell");
    tpl->Clone(b)->SetName("Copy");
    Node* moved = outside.AddChild("Moved");
    moved->AddChild("Deep")->AddComponent<Recorder>(&j);
    moved->SetParent(a);  // from outside the scene into it
    Node* doomed = b->AddChild("Doomed");
    doomed->AddComponent<Recorder>(&j);
    doomed->Destroy();
    scene.ReapDestroyed();
    added->Parent()->SetParent(b);  // Mid and Added move from A to B
    b->AddChild("Late")->AddComponent<Recorder>(&j);

    scene.UpdateBehaviours();
    j.clear();
    scene.UpdateBehaviours();
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (std::vector<std::string>{"Added:Update", "Deep:Update", "Inner:Update", "Late:Update"}));
    scene.UpdateLayout();
    EXPECT_EQ(b->Find("Copy")->Find("Cell")->rect.sizeDelta, (Vec2{10, 20}));  // the copy's grid is laid out
    EXPECT_NE(grid->Child(0)->rect.sizeDelta, (Vec2{10, 20}));                 // the template's is not
}

TEST(SceneBehaviours, AKindLeftOutOfTheFrameLoopIsNeverStartedNorUpdatedButAwakesAndHearsItsEnd) {
    // A kind with nothing to do each frame says so; were the frame loop to visit it after
    // all, its Start and Update would show in the journal.
    struct Quiet : Recorder {
        explicit Quiet(std::vector<std::string>* j) : Recorder(j) { LeaveOutOfFrameLoop(); }
    };
    std::vector<std::string> j;
    Scene scene;
    Node* q = scene.Canvas()->AddChild("Q");
    q->AddComponent<Quiet>(&j);
    Node* r = scene.Canvas()->AddChild("R");
    r->AddComponent<Recorder>(&j);
    for (int i = 0; i < 3; ++i) scene.UpdateBehaviours();
    q->Destroy();
    scene.ReapDestroyed();
    scene.UpdateBehaviours();
    EXPECT_EQ(j, (std::vector<std::string>{"Q:Awake", "Q:OnEnable", "R:Awake", "R:OnEnable", "R:Start", "R:Update",
                                           "R:Update", "R:Update", "Q:OnDisable", "Q:OnDestroy", "R:Update"}));
}

TEST(SceneViewport, ConversionsAndScreenSizeOfRect) {
    Scene scene;
    scene.viewport.canvasSize = {1080, 1920};
    scene.viewport.pixelRect = {20, 0, 540, 960};  // letterboxed, half size
    ExpectNear(scene.viewport.WorldToScreen({1080, 1920}), {560, 960});
    ExpectNear(scene.viewport.ScreenToWorld({290, 480}), {540, 960});
    ExpectNear(scene.viewport.CanvasPerPixel(), {2, 2});

    Node* target = scene.Canvas()->AddChild("Target");
    target->rect.anchorMin = target->rect.anchorMax = {0, 0};
    target->rect.anchoredPosition = {300, 400};
    target->SetSize({200, 80});  // canvas units: 100 x 40 pixels on screen
    ExpectNear(WorldToScreenPoint(*target, target->WorldPosition()), {20 + 150, 200});
    ExpectNear(ScreenPointToLocalPointInRectangle(*target, {20 + 150 + 10, 200 + 5}), {20, 10});

    // The masked guide's hole: pixel size x canvas units per pixel x 0.6.
    Vec2 px = ScreenSizeOfRect(*target);
    ExpectNear(px, {100, 40});
    EXPECT_NEAR(px.x * scene.viewport.CanvasPerPixel().x * 0.6f, 120.f, 1e-3f);
}

TEST(SceneButton, InteractableThroughFadeGroupsUpToOneIgnoringItsParents) {
    struct Case {
        const char* name;
        bool button, outer, inner, innerIgnoresParents;
        bool interactable;
    };
    const Case cases[] = {
        {"all on", true, true, true, false, true},
        {"button off", false, true, true, false, false},
        {"outer group off", true, false, true, false, false},
        {"inner group off", true, true, false, false, false},
        {"outer off but inner ignores it", true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node root("Panel");
        root.AddComponent<CanvasGroup>()->interactable = c.outer;
        Node* window = root.AddChild("Window");
        auto* g = window->AddComponent<CanvasGroup>();
        g->interactable = c.inner;
        g->ignoreParentGroups = c.innerIgnoresParents;
        auto* b = window->AddChild("Ok")->AddComponent<Button>();
        b->interactable = c.button;
        int clicks = 0;
        b->onClick += [&] { ++clicks; };
        EXPECT_EQ(b->IsInteractable(), c.interactable);
        b->Click();
        EXPECT_EQ(clicks, c.interactable ? 1 : 0);
    }
}

namespace {
// A frame clock and a scene in one context, advanced frame by frame.
struct TimedScene {
    FrameTime time;
    Scene scene;
    Context ctx;
    TimedScene() {
        ctx.time = &time;
        ctx.scene = &scene;
        SetContext(&ctx);
    }
    ~TimedScene() { SetContext(nullptr); }
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            time.BeginFrame(dt);
            scene.UpdateBehaviours();
        }
    }
};
}  // namespace

TEST(SceneAnimator, BoolParametersDriveTransitionsAndClipsFollowTheirClock) {
    TimedScene ts;
    Node* balloon = ts.scene.Canvas()->AddChild("Balloon");
    auto* anim = balloon->AddComponent<Animator>();
    std::vector<std::string> ended;
    anim->onClipEnd += [&](const std::string& n) { ended.push_back(n); };
    // Idle holds still; Fly moves the balloon up 100 units a second for 1 s.
    anim->clips = {
        {"Idle", 1, true, [](Node& n, float) { n.rect.anchoredPosition.y = 0; }},
        {"Fly", 1, false, [](Node& n, float t) { n.rect.anchoredPosition.y = 100 * t; }},
    };
    anim->transitions = {{"Idle", "Fly", "is_fly", true}, {"", "Idle", "is_fly", false}};
    anim->useUnscaledTime = true;

    ts.Frames(3);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    anim->SetBool("is_fly", true);
    EXPECT_TRUE(anim->GetBool("is_fly"));
    EXPECT_FALSE(anim->GetBool("unknown"));
    ts.time.timeScale = 0;  // a paused game does not stop a real-time animator
    ts.Frames(4);
    EXPECT_EQ(anim->CurrentState(), "Fly");
    EXPECT_NEAR(balloon->rect.anchoredPosition.y, 40, 1e-3f);

    anim->enabled = false;  // stopped where it is
    ts.Frames(3);
    EXPECT_NEAR(balloon->rect.anchoredPosition.y, 40, 1e-3f);
    anim->enabled = true;  // resumes from there
    ts.Frames(10);
    EXPECT_NEAR(balloon->rect.anchoredPosition.y, 100, 1e-3f);
    EXPECT_EQ(ended, std::vector<std::string>{"Fly"});  // once, at its end

    anim->useUnscaledTime = false;  // on game time a paused game freezes it
    anim->Play("Fly");
    ts.Frames(3);
    EXPECT_NEAR(balloon->rect.anchoredPosition.y, 0, 1e-3f);
    ts.time.timeScale = 1;
    ts.Frames(2);
    EXPECT_NEAR(balloon->rect.anchoredPosition.y, 20, 1e-3f);

    anim->SetBool("is_fly", false);  // the any-state transition back to Idle
    ts.Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_NEAR(anim->ClipLength("Fly"), 1, 1e-6f);
    EXPECT_EQ(anim->ClipLength("Nope"), 0);

    LogCapture log;
    anim->Play("ClickEffect");
    EXPECT_EQ(anim->CurrentState(), "Idle");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

namespace {
// Counts how it is switched; with no Update of its own the frame loop passes it by.
struct Switched : Component {
    int on = 0, off = 0;
    void OnEnable() override { ++on; }
    void OnDisable() override { ++off; }
};
// Sets a parameter of an animator from its own Update, as game code does.
struct ParameterSetter : Component {
    Animator* animator = nullptr;
    bool value = false;
    void Update() override { animator->SetBool("go", value); }
};
}  // namespace

TEST(SceneAnimator, AnEndedClipSleepsUntilWokenAndSleepersAreStillSwitched) {
    TimedScene ts;
    // The setter's node comes first, so it runs before the animator in a frame.
    auto* setter = ts.scene.Canvas()->AddChild("Setter")->AddComponent<ParameterSetter>();
    Node* node = ts.scene.Canvas()->AddChild("Animated");
    auto* anim = node->AddComponent<Animator>();
    auto* switched = node->AddComponent<Switched>();
    int samples = 0;
    anim->clips = {
        {"Idle", 0.2f, false, [&samples](Node&, float) { ++samples; }},
        {"Go", 1, false, [&samples](Node& n, float t) { ++samples, n.rect.anchoredPosition.x = 100 * t; }},
    };
    anim->transitions = {{"Idle", "Go", "go", true}, {"Go", "Idle", "go", false}};
    anim->useUnscaledTime = true;
    setter->animator = anim;

    ts.Frames(4);
    const int ended = samples;
    ts.Frames(5);
    EXPECT_EQ(samples, ended) << "an ended clip holds its look";
    EXPECT_EQ(anim->CurrentState(), "Idle");

    // Woken by a component that runs before it, it plays in that same frame.
    setter->value = true;
    ts.Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Go");
    EXPECT_NEAR(node->rect.anchoredPosition.x, 10, 1e-3f);

    // A component without an Update is still told at the next frame when switched.
    EXPECT_EQ(switched->on, 1);
    switched->enabled = false;
    ts.Frames(1);
    EXPECT_EQ(switched->off, 1);
    switched->enabled = true;
    ts.Frames(1);
    EXPECT_EQ(switched->on, 2);
    // So is a sleeping animator: switched off and on, it wakes for a parameter as before.
    ts.Frames(10);
    anim->enabled = false;
    ts.Frames(1);
    anim->enabled = true;
    setter->value = false;
    ts.Frames(1);
    EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST(SceneMaterial, MissingParametersReadAsZero) {
    Material m;
    m.SetVector("_Center", {1, 2, 0, 0});
    m.SetFloat("_Width", 120);
    EXPECT_EQ(m.GetVector("_Center"), (Vec4{1, 2, 0, 0}));
    EXPECT_EQ(m.GetFloat("_Width"), 120);
    EXPECT_EQ(m.GetVector("_Size"), Vec4{});
    EXPECT_EQ(m.GetFloat("_Height"), 0);
}
