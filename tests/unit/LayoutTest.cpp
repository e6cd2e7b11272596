// Automatic layout (grids, rows, columns, fitters) and scroll views.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace engine;

namespace {

void ExpectRect(Rect r, Rect want, float eps = 1e-3f) {
    EXPECT_NEAR(r.x, want.x, eps);
    EXPECT_NEAR(r.y, want.y, eps);
    EXPECT_NEAR(r.w, want.w, eps);
    EXPECT_NEAR(r.h, want.h, eps);
}

// A node with its bottom-left corner at a canvas point and the given size.
Node* Box(Node* parent, const std::string& name, Rect r) {
    // Anchors on a single point make the size independent of the parent, and the corner pivot
    // makes the world position the bottom-left corner. A test that changes the pivot afterwards
    // has to place the node again.
    Node* n = parent->AddChild(name);
    n->rect.anchorMin = n->rect.anchorMax = {0, 0};
    n->rect.pivot = {0, 0};
    n->SetSize(r.Size());
    n->SetWorldPosition(r.Min());
    return n;
}

}  // namespace

TEST(GridLayout, FiveByFiveCardCellsFillRowsFromTheTopLeft) {
    Scene scene;
    // A card of 600x700 whose cells area is offset inside it, like a bingo card.
    Node* card = Box(scene.Canvas(), "Card", {100, 200, 600, 700});
    Node* cells = card->AddChild("CellsRoot");
    cells->rect.anchorMin = cells->rect.anchorMax = {0, 0};
    cells->rect.pivot = {0, 0};
    cells->rect.anchoredPosition = {600 * 0.1f, 700 * 0.05f};
    cells->SetSize({600 * 0.8f, 700 * 0.75f});
    auto* grid = cells->AddComponent<GridLayoutGroup>();
    // The area is 480x525, so cells are 96x105 and, with no spacing or padding set, five columns
    // and rows fill it exactly.
    const Vec2 cell = cells->Size() / 5;
    grid->cellSize = cell;
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 5;
    for (int i = 0; i < 25; ++i) cells->AddChild("Cell" + std::to_string(i));  // centre pivots

    scene.UpdateLayout();
    const Rect area = cells->WorldRect();
    ExpectRect(area, {160, 235, 480, 525});
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        const int x = i % 5, y = i / 5;  // column from the left, row from the top
        // y grows upwards while rows count from the top, hence the subtraction. Child 7 is in
        // column 2 of row 1, so it belongs at x = 160 + 2 * 96 = 352 and y = 235 + 525 - 2 * 105 =
        // 550.
        ExpectRect(cells->Child(i)->WorldRect(),
                   {area.x + x * cell.x, area.y + area.h - (y + 1) * cell.y, cell.x, cell.y});
    }
}

TEST(GridLayout, CornerAxisSpacingPaddingAndAlignment) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        TextAlign align;
        Rect first, second, fifth;  // world rectangles of children 0, 1 and 4
    };
    // A 400x300 area at the origin, padding 10 all round, cells 100x50, spacing (20, 10),
    // three columns: the block is 340 wide and 110 tall (two rows for five children).
    using C = GridLayoutGroup::Corner;
    using A = GridLayoutGroup::Axis;
    // Padding leaves x 10 to 390 and y 10 to 290. Aligned top-left, child 0 starts at y = 290 - 50
    // = 240, and steps are 120 across and 60 down. The start corner changes the order inside the
    // block, not the block's place: from the upper right, child 0 takes the third column at 10 +
    // 240 = 250. Centring halves the slack of 40 by 170, moving the block 20 right and 85 down, so
    // child 0 is at (30, 155).
    const Case cases[] = {
        {"upper left, rows", C::UpperLeft, A::Horizontal, TextAlign::TopLeft,
         {10, 240, 100, 50}, {130, 240, 100, 50}, {130, 180, 100, 50}},
        {"upper right, rows", C::UpperRight, A::Horizontal, TextAlign::TopLeft,
         {250, 240, 100, 50}, {130, 240, 100, 50}, {130, 180, 100, 50}},
        {"lower left, rows", C::LowerLeft, A::Horizontal, TextAlign::TopLeft,
         {10, 180, 100, 50}, {130, 180, 100, 50}, {130, 240, 100, 50}},
        {"upper left, columns", C::UpperLeft, A::Vertical, TextAlign::TopLeft,
         {10, 240, 100, 50}, {10, 180, 100, 50}, {250, 240, 100, 50}},
        {"centred block", C::UpperLeft, A::Horizontal, TextAlign::Center,
         {30, 155, 100, 50}, {150, 155, 100, 50}, {150, 95, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Node* root = Box(scene.Canvas(), "Grid", {0, 0, 400, 300});
        auto* g = root->AddComponent<GridLayoutGroup>();
        g->padding = {10, 10, 10, 10};
        g->cellSize = {100, 50};
        g->spacing = {20, 10};
        g->startCorner = c.corner;
        g->startAxis = c.axis;
        g->childAlignment = c.align;
        // The fixed count follows the fill direction, three columns or two rows, so both give the
        // same three by two block. Filling by columns puts child 4 in the third column, at x = 10
        // + 2 * 120 = 250.
        g->constraint = c.axis == A::Horizontal ? GridLayoutGroup::Constraint::FixedColumnCount
                                                : GridLayoutGroup::Constraint::FixedRowCount;
        g->constraintCount = c.axis == A::Horizontal ? 3 : 2;
        for (int i = 0; i < 5; ++i) root->AddChild("C" + std::to_string(i));
        root->AddChild("Hidden")->SetActive(false);  // inactive children take no cell
        scene.UpdateLayout();
        ExpectRect(root->Child(0)->WorldRect(), c.first);
        ExpectRect(root->Child(1)->WorldRect(), c.second);
        ExpectRect(root->Child(4)->WorldRect(), c.fifth);
    }
}

TEST(GridLayout, FlexibleGridWrapsByWidthAndGrowsItsContent) {
    Scene scene;
    Node* list = Box(scene.Canvas(), "List", {0, 0, 330, 10});
    // The pivot is changed before the position is set again, because SetWorldPosition places the
    // pivot: the top-left corner lands on (0, 1000) and stays there as the height grows.
    list->rect.pivot = {0, 1};  // grows downwards from its top edge
    list->SetWorldPosition({0, 1000});
    auto* g = list->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->spacing = {10, 10};
    // Three columns need 320 of width and four would need 430. The fitter keeps the width of 330
    // and replaces the height of 10 with three rows and two gaps, 300 + 20 = 320.
    list->AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 7; ++i) list->AddChild("I");
    scene.UpdateLayout();
    // Three columns fit in 330; seven items make three rows.
    ExpectRect(list->WorldRect(), {0, 1000 - 320, 330, 320});
    ExpectRect(list->Child(6)->WorldRect(), {0, 1000 - 320, 100, 100});
}

TEST(GridLayout, AGridLaidOutAgainFollowsEveryChangeSinceItsLastLayout) {
    // A grid laid out every frame against one laid out once from scratch after each change:
    // whatever moved a cell, or changed the grid, its size or its children, the two place
    // every shown cell alike.
    struct Change {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and act only on the grid
        // they are handed. That allows the same list to be replayed on a second grid.
        void (*apply)(Node& grid, GridLayoutGroup& g);
    };
    // The order counts, since each change lands on top of the earlier ones: child 2 is hidden
    // before it is shown again, and the final count of 1 applies to rows because the entry before
    // it switched to FixedRowCount. The nudge of 7 must leave no trace, as the next layout puts
    // that cell back.
    const Change changes[] = {
        {"nothing", [](Node&, GridLayoutGroup&) {}},
        {"a cell moved by something else", [](Node& n, GridLayoutGroup&) { n.Child(3)->rect.anchoredPosition.x += 7; }},
        {"a cell resized", [](Node& n, GridLayoutGroup&) { n.Child(0)->rect.sizeDelta = {1, 2}; }},
        {"a cell's anchors", [](Node& n, GridLayoutGroup&) { n.Child(1)->rect.anchorMax = {1, 1}; }},
        {"a cell's pivot", [](Node& n, GridLayoutGroup&) { n.Child(4)->rect.pivot = {0, 0}; }},
        {"a cell hidden", [](Node& n, GridLayoutGroup&) { n.Child(2)->SetActive(false); }},
        {"a cell shown", [](Node& n, GridLayoutGroup&) { n.Child(2)->SetActive(true); }},
        {"a cell added", [](Node& n, GridLayoutGroup&) { n.AddChild("Extra"); }},
        {"cells swapped", [](Node& n, GridLayoutGroup&) { n.Child(0)->SetAsLastSibling(); }},
        {"the grid's size", [](Node& n, GridLayoutGroup&) { n.SetSize({500, 260}); }},
        {"cell size", [](Node&, GridLayoutGroup& g) { g.cellSize = {90, 40}; }},
        {"spacing", [](Node&, GridLayoutGroup& g) { g.spacing = {5, 15}; }},
        {"padding", [](Node&, GridLayoutGroup& g) { g.padding.top = 30; }},
        {"alignment", [](Node&, GridLayoutGroup& g) { g.childAlignment = TextAlign::BottomRight; }},
        {"corner", [](Node&, GridLayoutGroup& g) { g.startCorner = GridLayoutGroup::Corner::LowerRight; }},
        {"axis and constraint",
         [](Node&, GridLayoutGroup& g) {
             g.startAxis = GridLayoutGroup::Axis::Vertical;
             g.constraint = GridLayoutGroup::Constraint::FixedRowCount;
         }},
        {"constraint count", [](Node&, GridLayoutGroup& g) { g.constraintCount = 1; }},
    };
    const auto makeGrid = [](Scene& scene) {
        Node* n = Box(scene.Canvas(), "Grid", {0, 0, 400, 300});
        auto* g = n->AddComponent<GridLayoutGroup>();
        g->cellSize = {100, 50};
        g->spacing = {20, 10};
        g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        g->constraintCount = 3;
        for (int i = 0; i < 6; ++i) n->AddChild("C" + std::to_string(i));
        return n;
    };
    // The grid in live goes through a layout after each change, so a result wrongly reused from an
    // earlier pass shows up as a difference from fresh, whose grid is laid out just once.
    Scene live, fresh;
    Node* grid = makeGrid(live);
    live.UpdateLayout();
    std::vector<const Change*> done;
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(*grid, *grid->GetComponent<GridLayoutGroup>());
        live.UpdateLayout();
        done.push_back(&c);
        // The same changes made to a new grid that is laid out once, at the end.
        if (fresh.Canvas()->ChildCount() > 0) fresh.Canvas()->Child(0)->Destroy();
        // The old grid must be gone before the next one is added, because the following pass takes
        // the canvas's first child as the grid to destroy.
        fresh.ReapDestroyed();
        Node* other = makeGrid(fresh);
        for (const Change* d : done) d->apply(*other, *other->GetComponent<GridLayoutGroup>());
        fresh.UpdateLayout();
        ASSERT_EQ(grid->ChildCount(), other->ChildCount());
        for (int i = 0; i < grid->ChildCount(); ++i) {
            SCOPED_TRACE(i);
            // Two hidden cells need not agree: the live one may have been placed by earlier
            // layouts, the fresh one was hidden before its only layout.
            if (!grid->Child(i)->ActiveSelf()) continue;  // a hidden cell keeps where it last was
            const RectTransform &a = grid->Child(i)->rect, &b = other->Child(i)->rect;
            // Compared without a tolerance: the same arithmetic on the same inputs should give
            // identical floats, so even a rounding difference counts.
            EXPECT_EQ(a.anchoredPosition, b.anchoredPosition);
            EXPECT_EQ(a.sizeDelta, b.sizeDelta);
            EXPECT_EQ(a.anchorMin, b.anchorMin);
            EXPECT_EQ(a.anchorMax, b.anchorMax);
        }
    }
}

// The inner area is x 10 to 480 and y 40 to 270, that is 470x230. Centred, the row is 100 + 5 + 60
// = 165 wide, and half of the spare 305 puts its start at 10 + 152.5 = 162.5. At the bottom right,
// the column's last child rests on y = 40 and the first on 40 + 80 + 5 = 125.
TEST(LineLayout, RowsAndColumnsWithPaddingSpacingAlignmentAndExpansion) {
    struct Case {
        const char* name;
        // Along is the direction in which the group places its children, and across is the other:
        // for a row, along means width; for a column, height.
        bool vertical, controlAlong, expandAlong, controlAcross, expandAcross;
        TextAlign align;
        Rect first, second;
    };
    // Parent 500x300 at the origin, padding left 10 right 20 top 30 bottom 40, spacing 5;
    // children 100x50 and 60x80 when not controlled.
    const Case cases[] = {
        {"row, top-left", false, false, false, false, false, TextAlign::TopLeft,
         {10, 220, 100, 50}, {115, 190, 60, 80}},
        {"row, centred", false, false, false, false, false, TextAlign::Center,
         {162.5f, 130, 100, 50}, {267.5f, 115, 60, 80}},
        {"row, controlled and expanded both ways", false, true, true, true, true, TextAlign::TopLeft,
         {10, 40, 232.5f, 230}, {247.5f, 40, 232.5f, 230}},
        {"row, expanded slots but sizes kept", false, false, true, false, false, TextAlign::TopLeft,
         {10, 220, 100, 50}, {267.5f, 190, 60, 80}},
        {"column, top-left", true, false, false, false, false, TextAlign::TopLeft,
         {10, 220, 100, 50}, {10, 135, 60, 80}},
        {"column, right, width forced", true, false, false, true, true, TextAlign::TopRight,
         {10, 220, 470, 50}, {10, 135, 470, 80}},
        {"column, bottom-right", true, false, false, false, false, TextAlign::BottomRight,
         {380, 125, 100, 50}, {420, 40, 60, 80}},
    };
    // Expansion shares the spare width equally on top of what each child already has. With sizes
    // kept, 305 is spare, so the first slot is 100 + 152.5 = 252.5 wide and the second child
    // starts at 10 + 252.5 + 5 = 267.5. When widths are controlled too, these empty children ask
    // for nothing, so each gets half of 465, that is 232.5, and the second starts at 247.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        Node* root = Box(scene.Canvas(), "Line", {0, 0, 500, 300});
        HorizontalOrVerticalLayoutGroup* g;
        if (c.vertical) g = root->AddComponent<VerticalLayoutGroup>();
        else g = root->AddComponent<HorizontalLayoutGroup>();
        g->padding = {10, 20, 30, 40};
        g->spacing = 5;
        g->childAlignment = c.align;
        bool& ctlW = g->childControlWidth;
        bool& ctlH = g->childControlHeight;
        bool& expW = g->childForceExpandWidth;
        bool& expH = g->childForceExpandHeight;
        (c.vertical ? ctlH : ctlW) = c.controlAlong;
        (c.vertical ? expH : expW) = c.expandAlong;
        (c.vertical ? ctlW : ctlH) = c.controlAcross;
        (c.vertical ? expW : expH) = c.expandAcross;
        root->AddChild("A")->SetSize({100, 50});
        root->AddChild("B")->SetSize({60, 80});
        scene.UpdateLayout();
        ExpectRect(root->Child(0)->WorldRect(), c.first);
        ExpectRect(root->Child(1)->WorldRect(), c.second);
    }
}

TEST(LineLayout, ContentSizeFitterGrowsAListOfNestedRows) {
    Scene scene;
    Node* content = Box(scene.Canvas(), "Content", {0, 0, 400, 0});
    content->rect.pivot = {0, 1};
    content->SetWorldPosition({0, 1500});
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->spacing = 10;
    v->padding = {0, 0, 20, 20};
    content->AddComponent<ContentSizeFitter>();
    for (int i = 0; i < 3; ++i) content->AddChild("Row")->SetSize({400, 100});
    // A row that is itself a horizontal group of two 150-high items.
    Node* nested = content->AddChild("Nested");
    nested->AddComponent<HorizontalLayoutGroup>();
    // The items are far taller than the height of 1 given to their row below, so a list that sized
    // rows by their content would miss the expected total.
    nested->AddChild("X")->SetSize({50, 150});
    nested->AddChild("Y")->SetSize({50, 120});
    nested->SetSize({400, 1});

    // Rows filled in the same frame as the panel opens: an immediate rebuild.
    ForceRebuildLayoutImmediate(content);
    // Padding, three rows, the nested row at its own height of 1, and three gaps: the list
    // does not control its rows' heights, so each keeps its size.
    EXPECT_NEAR(content->Size().y, 20 + 300 + 1 + 30 + 20, 1e-3f);
    ExpectRect(content->Child(2)->WorldRect(), {0, 1500 - 20 - 200 - 20 - 100, 400, 100});
    // Y stands right of X, at x = 50, and hangs from the row's top edge at its full height,
    // reaching 119 below the row's bottom.
    ExpectRect(nested->Child(1)->WorldRect(), {50, nested->WorldRect().y + 1 - 120, 50, 120});

    content->Child(0)->SetActive(false);  // a hidden row gives its place up
    scene.UpdateLayout();
    EXPECT_NEAR(content->Size().y, 20 + 200 + 1 + 20 + 20, 1e-3f);
    EXPECT_THROW(ForceRebuildLayoutImmediate(nullptr), std::invalid_argument);
}

TEST(AspectRatioFitter, ModesAndSwitchingOff) {
    using M = AspectRatioFitter::Mode;
    struct Case {
        M mode;
        Vec2 size;  // the node's size after fitting, inside a 400x300 parent, ratio 2
    };
    // From 100x80 at ratio 2, the width gives a height of 50 and the height a width of 160. In the
    // 400x300 parent the width is the tighter limit, so fitting inside gives 400x200, while
    // covering the parent needs its full height and so 300 * 2 = 600 of width.
    const Case cases[] = {
        {M::WidthControlsHeight, {100, 50}},
        {M::HeightControlsWidth, {160, 80}},
        {M::FitInParent, {400, 200}},
        {M::EnvelopeParent, {600, 300}},
        {M::None, {100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Scene scene;
        Node* parent = Box(scene.Canvas(), "P", {0, 0, 400, 300});
        Node* n = parent->AddChild("N");
        n->SetSize({100, 80});
        auto* f = n->AddComponent<AspectRatioFitter>();
        f->mode = c.mode;
        f->aspectRatio = 2;
        scene.UpdateLayout();
        EXPECT_NEAR(n->Size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(n->Size().y, c.size.y, 1e-3f);
        if (c.mode == M::FitInParent) {
            EXPECT_NEAR(n->WorldRect().Center().y, 150, 1e-3f);
        }
    }

    // Switched off, the fitter leaves the layout it produced in place.
    Scene scene;
    Node* parent = Box(scene.Canvas(), "P", {0, 0, 400, 300});
    Node* n = parent->AddChild("N");
    auto* f = n->AddComponent<AspectRatioFitter>();
    f->aspectRatio = 2;
    scene.UpdateLayout();
    f->enabled = false;
    // Only the width changes. The expected 800x200 has a ratio of 4, so it can come from the
    // anchors but not from a fitter still at work.
    parent->SetSize({800, 300});
    scene.UpdateLayout();
    // Stretched anchors follow the parent, but the ratio is no longer enforced.
    EXPECT_NEAR(n->Size().x, 800, 1e-3f);
    EXPECT_NEAR(n->Size().y, 200, 1e-3f);
}

// ------------------------------------------------------------------ scroll views

namespace {
// A 500x1000 view at the origin with content hung from its top edge. The nodes belong to the
// scene, so the raw pointers hold while the fixture lives. At rest the content's top is at 1000,
// and scrolling towards the end of the list raises it.
struct ScrollFixture {
    Scene scene;
    Node* view;
    Node* content;
    ScrollRect* scroll;
    explicit ScrollFixture(float contentHeight) {
        view = Box(scene.Canvas(), "Scroll", {0, 0, 500, 1000});
        content = view->AddChild("Content");
        content->SetAnchors({0, 1}, {1, 1});
        content->rect.pivot = {0.5f, 1};
        // The anchors span the parent's width but meet at its top edge, so 0 means the full width
        // while the second number is the height itself.
        content->rect.sizeDelta = {0, contentHeight};
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
    }
    float Top() const { return content->WorldRect().y + content->WorldRect().h; }
};
}  // namespace

TEST(ScrollView, NormalizedPositionMapsBottomToZeroAndTopToOne) {
    ScrollFixture f(3000);  // 2000 of travel
    EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 1);
    struct Case {
        float set, contentTop;
    };
    // The top is at 1000 + (1 - position) * 2000, so 0.25 gives 2500. Values outside 0 to 1 are
    // clamped, both in where the content lands and in what is read back.
    for (Case c : {Case{0, 3000}, Case{0.25f, 2500}, Case{1, 1000}, Case{-3, 3000}, Case{7, 1000}}) {
        SCOPED_TRACE(c.set);
        f.scroll->SetVerticalNormalizedPosition(c.set);
        EXPECT_NEAR(f.Top(), c.contentTop, 1e-2f);
        EXPECT_NEAR(f.scroll->VerticalNormalizedPosition(), std::clamp(c.set, 0.f, 1.f), 1e-5f);
    }
}

TEST(ScrollView, ShortContentStaysPinnedToTheTopAndReadsOne) {
    // Content of 400 in a view of 1000 has no travel, so offset over travel would divide by zero.
    // The position reads 1 instead, and no kind of input may move the content.
    ScrollFixture f(400);
    EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 1);
    f.scroll->Drag({0, 300});
    EXPECT_NEAR(f.Top(), 1000, 1e-3f);
    f.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(f.Top(), 1000, 1e-3f);
    f.scroll->Scroll(-5);
    EXPECT_NEAR(f.Top(), 1000, 1e-3f);
    EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 1);
}

TEST(ScrollView, DragClampsAndInertiaCarriesOnAndSlowsDown) {
    ScrollFixture f(3000);
    f.scroll->Drag({40, 500});  // horizontal movement is ignored by a vertical list
    EXPECT_NEAR(f.Top(), 1500, 1e-3f);
    EXPECT_NEAR(f.content->WorldRect().x, 0, 1e-3f);
    f.scroll->Drag({0, 5000});
    EXPECT_NEAR(f.Top(), 3000, 1e-3f);  // bottom edge reached: no further
    f.scroll->Drag({0, -1500});
    EXPECT_NEAR(f.Top(), 1500, 1e-3f);

    f.scroll->EndDrag({0, 1000});  // flung upwards at 1000 units a second
    float last = f.Top();
    float lastStep = 1e9f;
    // Half a second at up to 1000 units a second covers at most 500 of the 1500 left, so the end
    // of the list cannot cut a step to zero here.
    for (int i = 0; i < 30; ++i) {
        f.scroll->Advance(1.f / 60);
        const float step = f.Top() - last;
        EXPECT_GT(step, 0);
        EXPECT_LT(step, lastStep);  // slows down
        last = f.Top();
        lastStep = step;
    }
    for (int i = 0; i < 600; ++i) f.scroll->Advance(1.f / 60);
    EXPECT_EQ(f.scroll->Velocity(), Vec2(0, 0));
    EXPECT_LE(f.Top(), 3000 + 1e-3f);

    f.scroll->inertia = false;
    // Halfway, the content is free to move both ways, so standing still after the release is due
    // to inertia being off, not to an edge.
    f.scroll->SetVerticalNormalizedPosition(0.5f);
    const float before = f.Top();
    f.scroll->EndDrag({0, 1000});
    f.scroll->Advance(0.1f);
    EXPECT_NEAR(f.Top(), before, 1e-3f);
}

TEST(ScrollView, ReportsChangesAndGrowingContentIsKeptInside) {
    ScrollFixture f(3000);
    int changes = 0;
    Vec2 last;
    f.scroll->onValueChanged += [&](Vec2 p) {
        ++changes;
        last = p;
    };
    f.scroll->Advance(0.016f);  // nothing moved
    EXPECT_EQ(changes, 0);
    f.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(last.y, 0, 1e-5f);
    // The list loses rows: the content shrinks below the viewport's bottom and is pulled back.
    f.content->rect.sizeDelta.y = 1500;
    // The top stood at 3000 and the pivot is at the top, so the shorter content now spans 1500 to
    // 3000, above the whole view. Advance brings its bottom back to 0, with the top at 1500.
    f.scroll->Advance(0.016f);
    EXPECT_NEAR(f.content->WorldRect().y, 0, 1e-3f);
    EXPECT_NEAR(f.scroll->VerticalNormalizedPosition(), 0, 1e-5f);
}

TEST(ScrollView, CloneKeepsTheListWiredToItsOwnContent) {
    ScrollFixture f(3000);
    Node* copy = f.view->Clone(f.scene.Canvas());
    auto* s = copy->GetComponent<ScrollRect>();
    ASSERT_NE(s, nullptr);
    // A pointer copied as it was would still name the original's content, and scrolling the copy
    // would then move the original list.
    EXPECT_EQ(s->content, copy->Find("Content"));
    s->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(f.Top(), 1000, 1e-3f);  // the original did not move
}
