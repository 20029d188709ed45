/*
 * Checks where layout groups, grids and size fitters put their children, by building small trees
 * of rectangles, running a frame and comparing rectangles. The fixture makes groups at the screen
 * origin and children with optional size wishes. Most tests configure a group, add children and
 * call IdleFrame, since the layout is brought up to date during a frame; one test forces the
 * rebuild instead. Table tests run many settings through one body and destroy each group before
 * the next. Expected values follow from padding, spacing and the minimum and preferred sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/text.h"
#include "platform/ui/widgets/content_size_fitter.h"
#include "platform/ui/widgets/grid_layout_group.h"
#include "platform/ui/widgets/layout_element.h"
#include "platform/ui/widgets/layout_group.h"
#include "platform/ui/widgets/layout_rebuilder.h"
#include "widget_test_support.h"

namespace {

using engine::GridLayoutGroup;
using engine::HorizontalLayoutGroup;
using engine::LayoutElement;
using engine::Rect;
using engine::RectTransform;
using engine::TextAnchor;
using engine::Vec2;
using engine::VerticalLayoutGroup;

// Screen y grows upwards in these tests, so the first child of a column has the largest y: in a
// group 100 high, a child 20 high at the top lies at y 80.
class LayoutTest : public widget_test::WidgetFixture {
protected:
    // A group rectangle of w x h at the screen origin.
    RectTransform& Group(float w, float h) { return MakeRect(canvas, "Group", 0, 0, w, h); }
    // A child with its own size 40 x 20 and, when given, a layout element.
    RectTransform& Child(RectTransform& parent, float min_w = -1, float pref_w = -1,
                         float pref_h = -1) {
        RectTransform& r = MakeRect(parent, "Child", 0, 0, 40, 20);
        // A negative value means no wish. With all three negative no LayoutElement is added, so a
        // test that fetches the element from a child must have passed at least one value.
        if (min_w >= 0 || pref_w >= 0 || pref_h >= 0) {
            auto& e = r.gameObject().AddComponent<LayoutElement>();
            // Values left at -1 are passed on too, and the layout treats them as not given.
            e.SetMinWidth(min_w);
            e.SetPreferredWidth(pref_w);
            e.SetPreferredHeight(pref_h);
        }
        return r;
    }
    // Compares with a small tolerance, because positions come out of float sums and divisions.
    static void ExpectRect(const RectTransform& r, Rect expected) {
        const Rect got = r.WorldRect();
        EXPECT_NEAR(got.x, expected.x, 1e-3f);
        EXPECT_NEAR(got.y, expected.y, 1e-3f);
        EXPECT_NEAR(got.width, expected.width, 1e-3f);
        EXPECT_NEAR(got.height, expected.height, 1e-3f);
    }
};

// One set of group settings with the expected result. The padding is used on all four sides, and
// control and expand each apply to width and height alike. The three sizes go to each child
// unchanged, with -1 for not given.
struct RowCase {
    const char* what;
    bool vertical;
    float width, height;
    int padding;
    float spacing;
    bool control, expand;
    TextAnchor alignment;
    float min_w, pref_w, pref_h;
    Rect first, second;  // screen rectangles of the first two of three children
};

TEST_F(LayoutTest, RowsAndColumnsPlaceTheirChildren) {
    // How the positions follow: in the centred row the block is 3 x 50 + 2 x 5 = 160 wide in an
    // inner 280, so 60 is left on each side and the first child starts at 10 + 60 = 70. In the
    // squeezed row 210 lies halfway between 3 x 40 and 3 x 100, giving 70 each. In the expanding
    // column the first child ends 10 below the top, so its y is 220 - 10 - 60 = 150, and the next
    // is 60 + 10 lower, at 80.
    const RowCase cases[] = {
        // Inner 280 x 80; preferred 180 leaves 120 shared by three flexible children.
        {"expanding row",
         false,
         300,
         100,
         10,
         5,
         true,
         true,
         TextAnchor::UpperLeft,
         -1,
         50,
         30,
         {10, 10, 90, 80},
         {105, 10, 90, 80}},
        // Preferred sizes only, the block centred both ways.
        {"centred row",
         false,
         300,
         100,
         10,
         5,
         true,
         false,
         TextAnchor::MiddleCenter,
         -1,
         50,
         30,
         {70, 35, 50, 30},
         {125, 35, 50, 30}},
        // Too narrow for preferred sizes: halfway between minimum (40) and preferred (100).
        {"squeezed row",
         false,
         210,
         100,
         0,
         0,
         true,
         false,
         TextAnchor::UpperLeft,
         40,
         100,
         30,
         {0, 70, 70, 30},
         {70, 70, 70, 30}},
        // Children keep their own 40 x 20, stacked from the top, against the right edge.
        {"column of own sizes",
         true,
         300,
         100,
         0,
         5,
         false,
         false,
         TextAnchor::UpperRight,
         -1,
         -1,
         -1,
         {260, 80, 40, 20},
         {260, 55, 40, 20}},
        // A column: widths fill the inner width, heights share the surplus.
        // Preferred 130 (padding, three 30s, spacing) of 220: 30 more each.
        {"expanding column",
         true,
         200,
         220,
         10,
         10,
         true,
         true,
         TextAnchor::UpperLeft,
         -1,
         50,
         30,
         {10, 150, 180, 60},
         {10, 80, 180, 60}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& group = Group(c.width, c.height);
        // Both group kinds are configured through their common base, so one set of calls serves
        // rows and columns.
        engine::HorizontalOrVerticalLayoutGroup* layout;
        if (c.vertical) {
            layout = &group.gameObject().AddComponent<VerticalLayoutGroup>();
        } else {
            layout = &group.gameObject().AddComponent<HorizontalLayoutGroup>();
        }
        layout->SetPadding({c.padding, c.padding, c.padding, c.padding});
        layout->SetSpacing(c.spacing);
        layout->SetChildControlWidth(c.control);
        layout->SetChildControlHeight(c.control);
        layout->SetChildForceExpandWidth(c.expand);
        layout->SetChildForceExpandHeight(c.expand);
        layout->SetChildAlignment(c.alignment);
        RectTransform& a = Child(group, c.min_w, c.pref_w, c.pref_h);
        RectTransform& b = Child(group, c.min_w, c.pref_w, c.pref_h);
        // The third child is not checked itself, but it takes its share of the space and so shifts
        // the results of the other two.
        Child(group, c.min_w, c.pref_w, c.pref_h);
        IdleFrame();
        ExpectRect(a, c.first);
        ExpectRect(b, c.second);
        // Takes the children with it, so a and b must not be used after this. Each case then
        // starts without the previous group at the same origin.
        engine.DestroyImmediate(group.gameObject());
    }
}

TEST_F(LayoutTest, IgnoredAndInactiveChildrenAreLeftOut) {
    RectTransform& group = Group(300, 100);
    auto& row = group.gameObject().AddComponent<HorizontalLayoutGroup>();
    // Without this the surplus width would be shared out: two counted children of 50 in 300 would
    // become 150 wide each. Height expansion keeps its default, which is why the children come out
    // 100 high.
    row.SetChildForceExpandWidth(false);
    RectTransform& a = Child(group, -1, 50, -1);
    // The preferred width is what gives this child the LayoutElement that the next line fetches.
    RectTransform& ignored = Child(group, -1, 50, -1);
    ignored.gameObject().GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    ignored.SetAnchoredPosition({200, 10});
    RectTransform& hidden = Child(group, -1, 50, -1);
    hidden.gameObject().SetActive(false);
    RectTransform& b = Child(group, -1, 50, -1);
    IdleFrame();
    ExpectRect(a, {0, 0, 50, 100});
    // Starts right where a ends, so neither the ignored nor the hidden child between them takes
    // any room.
    ExpectRect(b, {50, 0, 50, 100});
    // An ignored child keeps the position set by hand and its own 40 x 20 size.
    ExpectRect(ignored, {200, 10, 40, 20});
}

TEST_F(LayoutTest, ChangesArePickedUpOnTheNextFrame) {
    RectTransform& group = Group(300, 100);
    auto& row = group.gameObject().AddComponent<HorizontalLayoutGroup>();
    row.SetChildForceExpandWidth(false);
    RectTransform& a = Child(group, -1, 50, -1);
    IdleFrame();
    ExpectRect(a, {0, 0, 50, 100});
    RectTransform& first = Child(group, -1, 30, -1);
    // Placement follows the sibling order, not the order of creation: the newer child moves to the
    // front and pushes the other to x 30.
    first.transform().SetSiblingIndex(0);
    // Changed on a child after a finished layout, with no rebuild asked for. The next frame alone
    // has to notice it, along with the added child and the new order.
    a.gameObject().GetComponent<LayoutElement>()->SetPreferredWidth(70);
    IdleFrame();
    ExpectRect(first, {0, 0, 30, 100});
    ExpectRect(a, {30, 0, 70, 100});
}

struct GridCase {
    const char* what;
    engine::GridConstraint constraint;
    // Plays no part in the flexible case, which passes 1 and still expects three columns.
    int count;
    engine::GridCorner corner;
    engine::GridAxis axis;
    Vec2 cells[5];  // top-left of each cell, from the group's top-left, y down
};

TEST_F(LayoutTest, GridFillsCellsInOrder) {
    // The start corner turns the filling order round inside the block of cells; it does not move
    // the block. Five cells in two columns make a block 110 x 170, so from the lower right the
    // first cell is at {60, 120}, while the block stays at the group's upper left. In the flexible
    // case three cells need 3 x 50 + 2 x 10 = 170 of 200, and a fourth would need 230.
    const GridCase cases[] = {
        {"two columns",
         engine::GridConstraint::FixedColumnCount,
         2,
         engine::GridCorner::UpperLeft,
         engine::GridAxis::Horizontal,
         {{0, 0}, {60, 0}, {0, 60}, {60, 60}, {0, 120}}},
        {"two rows, columns first",
         engine::GridConstraint::FixedRowCount,
         2,
         engine::GridCorner::UpperLeft,
         engine::GridAxis::Vertical,
         {{0, 0}, {0, 60}, {60, 0}, {60, 60}, {120, 0}}},
        {"two columns from the lower right",
         engine::GridConstraint::FixedColumnCount,
         2,
         engine::GridCorner::LowerRight,
         engine::GridAxis::Horizontal,
         {{60, 120}, {0, 120}, {60, 60}, {0, 60}, {60, 0}}},
        // 200 wide fits three 50 px cells with 10 px spacing.
        {"as many as fit",
         engine::GridConstraint::Flexible,
         1,
         engine::GridCorner::UpperLeft,
         engine::GridAxis::Horizontal,
         {{0, 0}, {60, 0}, {120, 0}, {0, 60}, {60, 60}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& group = Group(200, 400);
        auto& grid = group.gameObject().AddComponent<GridLayoutGroup>();
        // The cell size overrides the children's own 40 x 20, so each one is expected to be 50 x
        // 50.
        grid.SetCellSize({50, 50});
        grid.SetSpacing({10, 10});
        grid.SetConstraint(c.constraint);
        grid.SetConstraintCount(c.count);
        grid.SetStartCorner(c.corner);
        grid.SetStartAxis(c.axis);
        std::vector<RectTransform*> children;
        for (int i = 0; i < 5; ++i)
            children.push_back(&Child(group));
        IdleFrame();
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // Turns the table's y down into screen y up: the bottom of a cell is the group height
            // less the cell's top less its height. A cell at y 60 ends up at 400 - 60 - 50 = 290.
            ExpectRect(*children[static_cast<std::size_t>(i)],
                       {c.cells[i].x, 400 - c.cells[i].y - 50, 50, 50});
        }
        engine.DestroyImmediate(group.gameObject());
    }
}

TEST_F(LayoutTest, GridReportsTheSpaceItsRowsNeed) {
    // The starting height of 10 is far too small, so the expected height can only come from the
    // fitter.
    RectTransform& group = Group(200, 10);
    auto& grid = group.gameObject().AddComponent<GridLayoutGroup>();
    grid.SetCellSize({50, 50});
    grid.SetSpacing({10, 10});
    grid.SetConstraint(engine::GridConstraint::FixedColumnCount);
    grid.SetConstraintCount(0);  // refused: one column at least
    EXPECT_EQ(grid.constraintCount(), 1);
    grid.SetConstraintCount(2);
    // The grid only reports how much room it wants; the fitter is what makes that the group's real
    // height.
    group.gameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
        engine::FitMode::PreferredSize);
    for (int i = 0; i < 5; ++i)
        Child(group);
    IdleFrame();
    // Three rows: 3 x 50 + 2 x 10.
    EXPECT_FLOAT_EQ(group.rect().height, 170);
    // Two columns: 2 x 50 + 10. The width is only reported here, as the fitter was set for the
    // vertical axis alone.
    EXPECT_FLOAT_EQ(grid.preferredWidth(), 110);
}

TEST_F(LayoutTest, FitterSizesAColumnToItsChildren) {
    RectTransform& column = Group(100, 10);
    auto& layout = column.gameObject().AddComponent<VerticalLayoutGroup>();
    layout.SetPadding({5, 5, 5, 5});
    layout.SetSpacing(4);
    layout.SetChildForceExpandHeight(false);
    auto& fitter = column.gameObject().AddComponent<engine::ContentSizeFitter>();
    fitter.SetVerticalFit(engine::FitMode::PreferredSize);
    Child(column, -1, -1, 30);
    Child(column, -1, -1, 50);
    IdleFrame();
    // Top padding, first child, spacing, second child and bottom padding: 94 in all. The
    // children's own height of 20 does not count once a preferred height is given.
    EXPECT_FLOAT_EQ(column.rect().height, 5 + 30 + 4 + 50 + 5);
    EXPECT_FLOAT_EQ(column.rect().width, 100);  // horizontal left alone
    fitter.SetHorizontalFit(engine::FitMode::MinSize);
    IdleFrame();
    EXPECT_FLOAT_EQ(column.rect().width, 10);  // padding only: no minimum widths
}

TEST_F(LayoutTest, NestedGroupsSizeFromTheInside) {
    RectTransform& column = Group(200, 300);
    auto& outer = column.gameObject().AddComponent<VerticalLayoutGroup>();
    outer.SetChildForceExpandHeight(false);
    // Made without size wishes, so the row has no LayoutElement and the column learns its size
    // from the row's own layout group.
    RectTransform& row = Child(column);
    auto& inner = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    inner.SetChildForceExpandWidth(false);
    // Expanding children would make the row flexible, and the column would stretch it.
    inner.SetChildForceExpandHeight(false);
    RectTransform& a = Child(row, -1, 60, 45);
    RectTransform& b = Child(row, -1, 60, 45);
    IdleFrame();
    // The row is as tall as its tallest child and as wide as the column.
    ExpectRect(row, {0, 255, 200, 45});
    // Inside the wider row the children keep their preferred 60, because the row's own width
    // expansion is off.
    ExpectRect(a, {0, 255, 60, 45});
    ExpectRect(b, {60, 255, 60, 45});
}

TEST_F(LayoutTest, TextReportsItsPreferredSize) {
    // Measuring text needs a real font, so the test is skipped where none is available.
    if (!engine::TextEngine::Get().FontAvailable(engine::FontStyle::Normal))
        GTEST_SKIP() << "no font";
    RectTransform& column = Group(400, 10);
    column.gameObject().AddComponent<VerticalLayoutGroup>().SetChildForceExpandHeight(false);
    column.gameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
        engine::FitMode::PreferredSize);
    RectTransform& label_rect = Child(column);
    auto& label = label_rect.gameObject().AddComponent<engine::Text>();
    label.SetFontSize(20);
    label.SetText("one line");
    IdleFrame();
    // Kept as the yardstick, since exact line heights depend on the font. Three lines must then
    // exceed 2.5 times one line, which leaves some room for how lines are spaced.
    const float one_line = column.rect().height;
    EXPECT_GT(one_line, 15);
    label.SetText("one line\nand another\nand a third");
    IdleFrame();
    EXPECT_GT(column.rect().height, 2.5f * one_line);
}

// A component of a type without a registration still reports through the slower path.
class FixedWidth : public engine::Component, public engine::LayoutSource {
public:
    // A negative answer leaves that size to other sources on the same object. Only the preferred
    // width is given, so the component has no say in the heights.
    float minWidth() const override { return -1; }
    float preferredWidth() const override { return 70; }
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return -1; }
    float preferredHeight() const override { return -1; }
    float flexibleHeight() const override { return -1; }
    // Higher than the priority of the LayoutElement beside it, so this component's preferred width
    // is the one used.
    int layoutPriority() const override { return 2; }
};

TEST_F(LayoutTest, UnregisteredSourcesAndDerivedElementsCount) {
    // A type derived from LayoutElement that asks to be ignored from its constructor. The group
    // must find it through its base type, or the child would be laid out like the others.
    struct Ignoring : LayoutElement {
        Ignoring() { SetIgnoreLayout(true); }
    };
    RectTransform& group = Group(300, 100);
    group.gameObject().AddComponent<HorizontalLayoutGroup>().SetChildForceExpandWidth(false);
    RectTransform& a = Child(group, -1, 50, -1);  // priority 1 says 50, the custom 2 says 70
    a.gameObject().AddComponent<FixedWidth>();
    RectTransform& skipped = Child(group);
    skipped.gameObject().AddComponent<Ignoring>();
    RectTransform& b = Child(group, -1, 50, -1);
    IdleFrame();
    ExpectRect(a, {0, 0, 70, 100});
    // Begins where the 70 wide child ends, which shows both that the 70 was used and that the
    // skipped child took no room.
    ExpectRect(b, {70, 0, 50, 100});
}

TEST_F(LayoutTest, ForcedRebuildAppliesAtOnce) {
    RectTransform& group = Group(300, 100);
    group.gameObject().AddComponent<HorizontalLayoutGroup>().SetChildForceExpandWidth(false);
    // Lets the empty group finish its layout first, so the later positions come from the forced
    // rebuild.
    IdleFrame();
    RectTransform& a = Child(group, -1, 50, -1);
    RectTransform& b = Child(group, -1, 50, -1);
    // Called after both children are added and with no frame before the checks, so the rectangles
    // have to be right when the call returns.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    ExpectRect(a, {0, 0, 50, 100});
    ExpectRect(b, {50, 0, 50, 100});
    // Addresses are compared because the root must be this very object. From a child the search
    // goes up to the group; from the group, with no layout group above it, it stays there.
    EXPECT_EQ(&engine::LayoutRebuilder::FindLayoutRoot(b), &group);
    EXPECT_EQ(&engine::LayoutRebuilder::FindLayoutRoot(group), &group);
}

}  // namespace
