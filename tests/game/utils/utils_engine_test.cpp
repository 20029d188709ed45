// Helpers that reach the engine: cameras by layer, spatial sorting, delayed calls and counts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/utils/utils.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace {

using com::kestrune::utils::Utils;
using engine::GameObject;

class UtilsEngine : public testing_support::EngineFixture {
protected:
    // Rounds to whole frames, so the delays below can be compared in frames: 0.45 s is 27 and 0.1
    // s is 6.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    std::unique_ptr<engine::TweenManager> tweens_ = engine::TweenManager::Install(engine);
};

// An empty component of this test's own, so the sort has just the four objects made here to find.
struct Marker : engine::Component {};

TEST_F(UtilsEngine, TheCameraForALayerIsTheFirstEnabledOneThatDrawsIt) {
    auto& ui = GameObject::Create("ui camera").AddComponent<engine::Camera>();
    ui.SetCullingMask(1u << 5);
    auto& world = GameObject::Create("world camera").AddComponent<engine::Camera>();
    // The complement of the other mask, so a layer from 0 to 31 is drawn by one of the two cameras
    // and not by both.
    world.SetCullingMask(~(1u << 5));
    Frames(1);
    EXPECT_EQ(Utils::GetCameraForLayer(5), &ui);
    EXPECT_EQ(Utils::GetCameraForLayer(0), &world);
    ui.gameObject().SetActive(false);
    EXPECT_EQ(Utils::GetCameraForLayer(5), nullptr);
    // Neither number is a bit of a 32-bit mask. Wrapped round they would be layers 0 and 31, which
    // the world camera draws, so a null result shows that they are not wrapped.
    EXPECT_EQ(Utils::GetCameraForLayer(32), nullptr);
    EXPECT_EQ(Utils::GetCameraForLayer(-1), nullptr);
}

TEST_F(UtilsEngine, SpatialSortEndsInTheOrderOfDepth) {
    const float zs[] = {4, -2, 9, 0};
    for (float z : zs) {
        auto& o = GameObject::Create("marker");
        // x runs against z, so a sort on x would come out reversed.
        o.transform().SetPosition({-z, z * 2, z});
        o.AddComponent<Marker>();
    }
    Frames(1);
    std::vector<float> order;
    for (Marker* m : Utils::SpatialSort<Marker>())
        order.push_back(m->transform().Position().z);
    EXPECT_THAT(order, testing::ElementsAre(-2, 0, 4, 9));
}

TEST_F(UtilsEngine, DelayedActionsRunOnceAfterTheirDelayAndDieWithTheirOwner) {
    auto& owner = GameObject::Create("owner");
    int fired = 0;
    int other = 0;
    // Two actions share one owner, with delays of 30 and 45 frames, so that the kill below can
    // fall between them.
    Utils::RunDelayedAction(
        owner, [&] { ++fired; }, 0.5f);
    Utils::RunDelayedAction(
        owner, [&] { ++fired; }, 0.75f);
    auto& bystander = GameObject::Create("bystander");
    Utils::RunDelayedAction(
        bystander, [&] { ++other; }, 0.75f);
    Seconds(0.45f);
    EXPECT_EQ(fired, 0);
    // This brings the total to 33 frames: past the first delay of 30, but short of 45, so the
    // second action is still pending when its owner's tweens are killed.
    Seconds(0.1f);
    EXPECT_EQ(fired, 1);
    tweens_->Kill(engine::TweenId::Of(owner));  // the owner's other action is cancelled
    Seconds(1);
    EXPECT_EQ(fired, 1);
    // The bystander had the same 0.75 s delay as the cancelled action. Its run shows that the kill
    // went by owner and left other tweens alone.
    EXPECT_EQ(other, 1);
}

TEST_F(UtilsEngine, AnIntegerCountReportsEveryStepFromStartToEnd) {
    std::vector<std::pair<int, int>> steps;
    // The callback gets the previous and the current value, so the pairs should form an unbroken
    // chain from 3 to 9, however many numbers one frame passes over.
    Utils::DoIntegerTween(3, 9, 1.0f, [&](int previous, int current) {
        steps.emplace_back(previous, current);
    }).SetEase(engine::Ease::Linear);
    Seconds(1.1f);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().first, 3);
    EXPECT_EQ(steps.back().second, 9);
    for (std::size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i].first, steps[i - 1].second) << i;  // each step starts where one ended
}

TEST(UtilsRandom, TheWeightedChoiceOnUtilsDrawsFromTheSeededSource) {
    const int values[] = {1, 2, 3};
    // Only the middle weight is above zero, so the result must be 2 whatever the random source
    // gives.
    const float weights[] = {0, 1, 0};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Utils::GetRandomWithProb<int>(values, weights), 2);
    // With nothing to weigh, the choice falls back to an index, not to a random pick: two weights
    // against three values make index 1 the last shared one, which holds 2.
    const float none[] = {0, 0};
    EXPECT_EQ(Utils::GetRandomWithProb<int>(values, none), 2);  // the last of the common length
}

}  // namespace
