// Colour markup, array helpers, child searches, layers and the small records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/utils/extensions.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using com::kestrune::utils::ArrayExtensions;
using com::kestrune::utils::ColorExtensions;
using com::kestrune::utils::IntRange;
using com::kestrune::utils::LayerMaskExtensions;
using com::kestrune::utils::SceneObjectExtensions;
using com::kestrune::utils::TransformExtensions;
using engine::GameObject;
using engine::LogLevel;
using testing_support::LogCapture;

// Channels are clamped to 0..1 before scaling, so 2.5 becomes FF and -1 becomes 00, while 0.5 *
// 255 = 127.5 rounds up to 128, or 80 in hex. Alpha is left out of the markup.
TEST(UtilsColors, MarkupCarriesSixHexDigitsHeldToAByte) {
    EXPECT_EQ(ColorExtensions::ToColoredString({1, 0, 0, 1}, "5"), "<color=#FF0000>5</color>");
    EXPECT_EQ(ColorExtensions::ToColoredString({2.5f, -1, 0.5f, 1}, "x"),
              "<color=#FF0080>x</color>");
    EXPECT_EQ(ColorExtensions::ModifyApha({0.1f, 0.2f, 0.3f, 1}, 0.5f).a, 0.5f);
}

// Two policies for a bad index. The clamped getter moves it to the nearer end, so 7 reads the last
// entry and -4 the first. The tail getter counts back from the last entry, so 2 of three reads
// index 0, and it refuses an offset that leaves the array.
TEST(UtilsArrays, IndexesOutsideTheArrayAreHeldOrRefused) {
    const std::vector<int> three = {10, 20, 30};
    const std::span<const int> view(three);
    EXPECT_EQ(*ArrayExtensions::GetIndexClamped(view, 7), 30);
    EXPECT_EQ(*ArrayExtensions::GetIndexClamped(view, -4), 10);
    EXPECT_EQ(*ArrayExtensions::GetTailElement(view, 0), 30);
    EXPECT_EQ(*ArrayExtensions::GetTailElement(view, 2), 10);
    LogCapture log;
    EXPECT_EQ(ArrayExtensions::GetTailElement(view, 3), nullptr);
    EXPECT_EQ(ArrayExtensions::GetTailElement(view, -1), nullptr);
    // Clamping can't help an empty array, as there is no nearest entry to return.
    EXPECT_EQ(ArrayExtensions::GetIndexClamped(std::span<const int>(), 0), nullptr);
    EXPECT_EQ(ArrayExtensions::RandomElement(std::span<const int>()), nullptr);
    // One error for each of the four refused calls since the capture began.
    EXPECT_EQ(log.CountAt(LogLevel::Error), 4);
}

// A null pointer stands for an absent array. Appending treats it as empty, removing gives no value
// at all, and searching gives the caller's fallback, which need not be -1.
TEST(UtilsArrays, CopiesAppendAndRemoveWithoutTouchingTheOriginal) {
    const std::vector<int> base = {1, 2, 2, 3};
    EXPECT_EQ(ArrayExtensions::AppendArray(&base, std::span<const int>(base)),
              (std::vector<int>{1, 2, 2, 3, 1, 2, 2, 3}));
    EXPECT_EQ(ArrayExtensions::AppendArray<int>(nullptr, std::span<const int>(base)), base);
    EXPECT_EQ(ArrayExtensions::AppendElement<int>(nullptr, 9), std::vector<int>{9});
    // The value 2 occurs twice and one copy stays, so removal stops at the first match.
    EXPECT_EQ(*ArrayExtensions::RemoveElement(&base, 2), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(ArrayExtensions::RemoveElement<int>(nullptr, 2).has_value());
    EXPECT_EQ(ArrayExtensions::FindIndexOfItem(std::span<const int>(base), 3, -1), 3);
    EXPECT_EQ(ArrayExtensions::FindIndexOfItem(std::span<const int>(base), 7, -1), -1);
    EXPECT_EQ(ArrayExtensions::FindIndexOfItem<int>(nullptr, 7, -2), -2);
    EXPECT_EQ(base, (std::vector<int>{1, 2, 2, 3}));
}

// A fixed seed makes these checks repeatable. Five values over 5000 draws should come up about
// 1000 times each with a standard deviation near 28, so the margin of 150 is more than five
// deviations wide.
TEST(UtilsArrays, ShufflesAndPicksSpreadOverEveryEntry) {
    engine::Random random(5);
    std::vector<int> seen(5, 0);
    const std::vector<int> values = {0, 1, 2, 3, 4};
    for (int i = 0; i < 5000; ++i)
        ++seen[static_cast<std::size_t>(
            *ArrayExtensions::RandomElement(std::span<const int>(values), random))];
    for (int count : seen)
        EXPECT_NEAR(count, 1000, 150);
    std::vector<int> deck = values;
    ArrayExtensions::Shuffle(deck, random);
    // Checks that no card is lost or doubled; it doesn't ask for the order to have changed.
    EXPECT_TRUE(std::is_permutation(deck.begin(), deck.end(), values.begin()));
    const IntRange range(3, 6);
    for (int i = 0; i < 200; ++i) {
        const int v = range.GetRandom(random);
        EXPECT_GE(v, 3);
        // The upper end is exclusive, so the range yields 3, 4 or 5.
        EXPECT_LT(v, 6);
    }
}

TEST(UtilsLayers, LayersWrapRoundThirtyTwo) {
    struct Case {
        engine::LayerMask mask;
        int layer;
        bool contains;
    };
    // The layer number is taken modulo 32 before its bit is tested: 32 and -32 land on bit 0, 33
    // on bit 1, and -1 on bit 31, the top bit of 0x80000000.
    const Case cases[] = {{1, 0, true},   {1, 32, true}, {1, 1, false}, {0x80000000u, -1, true},
                          {1, -32, true}, {2, 33, true}};
    for (const Case& c : cases)
        EXPECT_EQ(LayerMaskExtensions::ContainsLayer(c.mask, c.layer), c.contains) << c.layer;
}

class UtilsTransforms : public testing_support::EngineFixture {
protected:
    // Children are attached in the order of the calls, and the searches below depend on that
    // sibling order.
    GameObject& Child(GameObject& parent, const char* name) {
        GameObject& o = GameObject::Create(name);
        o.transform().SetParent(&parent.transform(), false);
        return o;
    }
};

TEST_F(UtilsTransforms, ChildSearchesGoDepthFirstInChildOrder) {
    GameObject& car = GameObject::Create("Car");
    GameObject& body = Child(car, "Body");
    GameObject& wheels = Child(car, "Wheels");
    GameObject& deep = Child(body, "WheelRendererFront");
    GameObject& front = Child(wheels, "WheelRendererBack");
    GameObject& spoiler = Child(body, "Spoiler");
    EXPECT_EQ(TransformExtensions::FindChildRecursive(car.transform(), "Spoiler"),
              &spoiler.transform());
    // A name with a slash is a path that may start below the root: Body is a child of Car, and
    // Spoiler a child of Body.
    EXPECT_EQ(TransformExtensions::FindChildRecursive(car.transform(), "Body/Spoiler"),
              &spoiler.transform());
    EXPECT_EQ(TransformExtensions::FindChildRecursive(car.transform(), "Wheels"),
              &wheels.transform());
    EXPECT_EQ(TransformExtensions::FindChildRecursive(car.transform(), "Nothing"), nullptr);
    // Part of a name is enough here, and case is ignored. Both wheel renderers match, and the one
    // under Body wins because Body comes before Wheels. The object named Wheels doesn't contain
    // the text, so it is passed over.
    EXPECT_EQ(TransformExtensions::FindChildRecursiveContains(car.transform(), "wheelrenderer"),
              &deep.transform());
    EXPECT_EQ(TransformExtensions::FindChildRecursiveContains(car.transform(), "back"),
              &front.transform());

    // The starting object itself is changed too, along with its children and grandchildren.
    SceneObjectExtensions::SetLayerAndTagRecursive(car, 7, "Player");
    for (GameObject* o : {&car, &body, &wheels, &deep, &front, &spoiler}) {
        EXPECT_EQ(o->layer(), 7) << o->name();
        EXPECT_EQ(o->tag(), "Player") << o->name();
    }
    SceneObjectExtensions::SetLayerRecursive(body, 3);
    EXPECT_EQ(spoiler.layer(), 3);
    // A sibling of the starting object keeps the layer it was given before.
    EXPECT_EQ(wheels.layer(), 7);
}

}  // namespace
