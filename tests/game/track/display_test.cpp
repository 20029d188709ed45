/*
 * Checks how a placed track object chooses, remembers, replaces and drops its look, and what
 * happens to object and look when it is smashed. Looks come from theme data, a set of lists
 * indexed by the level's theme, and the chosen index is kept in the object's `meshID`. A smash
 * goes from the look's particle component to a burst, which is either a passing copy or one kept
 * by the obstacle manager, and removes the placed object. Handles are used throughout to see
 * whether an object still exists, since a plain pointer would dangle.
 */
#include <gtest/gtest.h>

#include "game/track/destructable_cube.h"
#include "game/track/obstacle_manager.h"
#include "game/track/obstacle_particle_system.h"
#include "game/track/placed_objects.h"
#include "platform/memory/heap_counter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/shape_renderer.h"
#include "support/log_capture.h"
#include "track_fixture.h"

namespace {

using engine::Vec3;
using testing_support::LogCapture;
using track_test::ThemeStandIn;
using track_test::TrackFixture;

class Display : public TrackFixture {
protected:
    // Builds a group with a single child, switches the group on and returns that child with the
    // theme data attached. No look exists until the test calls UpdateDisplayObject.
    GObject& MakeObject(std::shared_ptr<ObstacleThemeData> data) {
        Obstacle& group = MakeGroup({{}}, ObstacleType::Static, false);
        group.gameObject().SetActive(true);
        GObject& object = *group.First();
        object.themeData = engine::AssetRef<ObstacleThemeData>(std::move(data), "tuning/looks");
        return object;
    }
    // The look templates are named by list and index, so a copy called "1-0(Clone)" gives "1-0":
    // the first look of the second list. A name without a bracket comes back whole, and an object
    // without a look gives an empty string.
    static std::string LookName(const GObject& object) {
        const engine::GameObject* display = object.DisplayObject();
        if (!display)
            return "";
        // Copies carry the template's name with "(Clone)" after it.
        const std::string& name = display->name();
        return name.substr(0, name.find('('));
    }
};

// Passing true draws a new look and stores its index in `meshID`; passing false builds the look
// from the stored index.
TEST_F(Display, ARandomLookIsRememberedAndReused) {
    GObject& object = MakeObject(MakeThemeData({5}));
    object.transform().SetPosition(Vec3(2, 0, 7));
    // With five looks, a wrong one would match by luck about one time in five, so a single round
    // would prove little. Twenty rounds make a lucky pass very unlikely.
    for (int i = 0; i < 20; ++i) {
        object.UpdateDisplayObject(true);
        const std::string chosen = "0-" + std::to_string(object.meshID);
        EXPECT_EQ(LookName(object), chosen);
        object.UpdateDisplayObject(false);
        EXPECT_EQ(LookName(object), chosen) << "the last random choice is reused";
    }
    const engine::GameObject* display = object.DisplayObject();
    EXPECT_EQ(display->transform().Parent(), &object.transform());
    // The object was moved before its look was made, so this shows that the look sits on its
    // parent with no offset.
    EXPECT_EQ(display->transform().Position(), Vec3(2, 0, 7));
}

TEST_F(Display, OldLooksGoWhenNewOnesCome) {
    GObject& object = MakeObject(MakeThemeData({3}));
    object.UpdateDisplayObject(true);
    engine::Handle<engine::GameObject> first(object.DisplayObject());
    // The second draw may land on the same template, yet the old copy must still go, or looks
    // would pile up under the object.
    object.UpdateDisplayObject(true);
    EXPECT_FALSE(first);
    EXPECT_TRUE(object.DisplayObject());
    object.DestroyDisplayObject();
    EXPECT_EQ(object.DisplayObject(), nullptr);
}

TEST_F(Display, TheLevelThemePicksTheListAndAnUnknownThemeFallsBackToTheFirst) {
    auto& level = engine::GameObject::Create("Level").AddComponent<ThemeStandIn>();
    GObject& two = MakeObject(MakeThemeData({2, 2}));
    level.theme = Theme::Desert;
    two.UpdateDisplayObject(true);
    // The index within the list is random, so only the list part is compared: both "1-0" and "1-1"
    // give "1-". Desert is theme 1 and Rock theme 0.
    EXPECT_EQ(LookName(two).substr(0, 2), "1-");
    level.theme = Theme::Rock;
    two.UpdateDisplayObject(false);
    EXPECT_EQ(LookName(two).substr(0, 2), "0-");

    // The next level's theme counts once the last level is gone.
    engine.DestroyImmediate(level.gameObject());
    auto& next = engine::GameObject::Create("Next level").AddComponent<ThemeStandIn>();
    next.theme = Theme::Desert;
    // The object has already taken its theme from the destroyed level, so this fails if it holds
    // on to that level instead of finding the new one.
    two.UpdateDisplayObject(true);
    EXPECT_EQ(LookName(two).substr(0, 2), "1-");
    next.theme = Theme::Rock;

    GObject& one = MakeObject(MakeThemeData({3}));
    next.theme = Theme::Desert;
    one.UpdateDisplayObject(true);
    EXPECT_EQ(LookName(one).substr(0, 2), "0-") << "theme 1 beyond one list uses theme 0";
}

TEST_F(Display, AnEmptyThemeOrListGivesNoLookAndAWarning) {
    // The cases are no lists, one empty list, and an empty first list before a filled one. The
    // last shows that an empty list isn't skipped in favour of the next: the four looks in list 1
    // stay unused.
    for (const std::vector<int>& sizes :
         {std::vector<int>{}, std::vector<int>{0}, std::vector<int>{0, 4}}) {
        GObject& object = MakeObject(MakeThemeData(sizes));
        LogCapture log;
        object.UpdateDisplayObject(true);
        object.UpdateDisplayObject(false);
        EXPECT_EQ(object.DisplayObject(), nullptr) << sizes.size() << " lists";
        // One warning for the random call and one for the stored call. The capture is made inside
        // the loop, so each case counts from zero.
        EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 2) << sizes.size() << " lists";
    }
}

TEST_F(Display, AStoredIndexBeyondTheListFallsBackToTheFirstLook) {
    auto& level = engine::GameObject::Create("Level").AddComponent<ThemeStandIn>();
    GObject& object = MakeObject(MakeThemeData({6, 2}));
    // Index 5 is valid in the first list of six but not in Desert's list of two. An object can get
    // into this state when its stored choice outlives a change of theme.
    object.meshID = 5;
    level.theme = Theme::Desert;
    LogCapture log;
    object.UpdateDisplayObject(false);
    EXPECT_EQ(LookName(object), "1-0");
    EXPECT_EQ(log.CountAt(engine::LogLevel::Warning), 1);
}

TEST_F(Display, WithoutThemeDataTheLookStays) {
    GObject& object = MakeObject(MakeThemeData({2}));
    object.UpdateDisplayObject(true);
    engine::GameObject* look = object.DisplayObject();
    object.themeData = {};
    // Even a request for a new random look leaves the old one in place when there is no data, so
    // the pointer is unchanged.
    object.UpdateDisplayObject(true);
    EXPECT_EQ(object.DisplayObject(), look);
}

// The three children share one set of theme data. The group's calls have to reach each of them,
// the crown as well as the obstacles.
TEST_F(Display, RandomTemplatesAreChosenForEveryChildOfAGroup) {
    auto data = MakeThemeData({4});
    Obstacle& group = MakeGroup({{}, {GObjectType::Obstacle, 2}, {GObjectType::Crown, 4}},
                                ObstacleType::Static, false);
    group.gameObject().SetActive(true);
    for (const auto& child : group.Children())
        child->themeData = engine::AssetRef<ObstacleThemeData>(data, "tuning/looks");
    group.RandomlySelectTemplates();
    for (const auto& child : group.Children())
        EXPECT_NE(child->DisplayObject(), nullptr);
    group.DestroyDisplayObjects();
    for (const auto& child : group.Children())
        EXPECT_EQ(child->DisplayObject(), nullptr);
}

TEST_F(Display, AReusedTreeStandsUprightAgain) {
    RoadMesh& segment = MakeSegment();
    engine::GameObject& root = engine::GameObject::Create("Group");
    // The group stays inactive while the tree and its pivot are put together, and is switched on
    // only once `_pivotPoint` is set and the children are gathered.
    root.SetActive(false);
    auto& group = root.AddComponent<Obstacle>();
    engine::GameObject& object = engine::GameObject::Create("tree object");
    object.transform().SetParent(&root.transform(), false);
    auto& tree = object.AddComponent<Tree>();
    engine::GameObject& pivot = engine::GameObject::Create("pivot");
    pivot.transform().SetParent(&object.transform(), false);
    tree._pivotPoint = &pivot;
    group.UpdateData();
    root.SetActive(true);
    // The object was created as "tree object"; the setup above has renamed it.
    EXPECT_EQ(object.name(), "Tree");
    group.SetMesh(&segment);
    // Tips the pivot by 80 degrees, as if the tree had been knocked over in an earlier use.
    pivot.transform().SetLocalRotation(engine::Euler(0, 0, 80));
    LogCapture log;
    tree.Reset();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "resetting tree!"));
    const engine::Quat r = pivot.transform().LocalRotation();
    // An upright pivot has a w of 1 or -1, since a quaternion and its negative are the same
    // rotation; hence the absolute value. Left tipped by 80 degrees it would be cos 40°, about
    // 0.77.
    EXPECT_NEAR(std::abs(r.w), 1, 1e-6f);
}

class ParticleFixture : public Display {
protected:
    // A placed object whose look carries an ObstacleParticleSystem with a burst template of
    // `count` particles.
    ObstacleParticleSystem& MakeBurstingLook(int count, engine::GameObject*& placed) {
        return MakeLookWith(MakeBurst(count), placed);
    }
    // A one-shot burst at time zero with no steady emission, so the burst's count alone decides
    // how many particles appear. The template lives in the template scene, which keeps it out of
    // the FindObjectsOfType results where the tests expect exactly one system.
    engine::GameObject& MakeBurst(int count) {
        engine::GameObject& burst = engine::GameObject::Create("burst", &engine.TemplateScene());
        engine::ParticleSettings settings;
        settings.looping = false;
        settings.play_on_awake = false;
        settings.duration = 0.5f;
        settings.rate_over_time = 0;
        settings.bursts.push_back({0, count});
        burst.AddComponent<engine::ParticleSystem>(settings);
        return burst;
    }
    // The look is a child of the placed object, and the smash is started on the look but removes
    // the parent. `placed` is handed back so that a test can take a handle to it first; after the
    // smash the pointer and the returned reference are dead.
    ObstacleParticleSystem& MakeLookWith(engine::GameObject& burst, engine::GameObject*& placed) {
        placed = &engine::GameObject::Create("rock");
        engine::GameObject& look = engine::GameObject::Create("look");
        look.transform().SetParent(&placed->transform(), false);
        auto& particles = look.AddComponent<ObstacleParticleSystem>();
        particles._particleSystem = &burst;
        return particles;
    }
};

TEST_F(ParticleFixture, TheBurstTakesTheAskedCountOrKeepsItsOwn) {
    const struct {
        int asked;
        int expected;
    } cases[] = {{-1, 12}, {30, 30}, {4, 4}};
    // -1 keeps the template's 12, while 30 and 4 replace it, one above and one below. Each burst
    // is gone by the end of its round, so the next round again finds a single system.
    for (const auto& c : cases) {
        engine::GameObject* placed = nullptr;
        ObstacleParticleSystem& particles = MakeBurstingLook(12, placed);
        engine::Handle<engine::GameObject> placedHandle(placed);
        particles.PlayParticleSystem(c.asked);
        std::vector<engine::ParticleSystem*> systems;
        engine.FindObjectsOfType(systems);
        ASSERT_EQ(systems.size(), 1u);
        EXPECT_EQ(systems[0]->settings().bursts[0].count, c.expected);
        EXPECT_TRUE(systems[0]->IsPlaying());
        EXPECT_FALSE(placedHandle) << "the placed object goes";
        engine::Handle<engine::GameObject> burst(&systems[0]->gameObject());
        // Forty frames, about 0.67 s at 60 frames a second, outlast the burst's 0.5 s.
        Frames(40);
        EXPECT_FALSE(burst) << "the burst goes after its duration";
    }
}

// With an obstacle manager in the level, a smash's burst is one of its kept copies: played at
// the smash with the asked count (or the template's, whatever the copy played last), given
// back after its duration and shown again by the next smash; once warm, a smash copies
// nothing and touches no heap.
TEST_F(ParticleFixture, WithAManagerSmashesReuseAKeptBurst) {
    ObstacleManager& manager = MakeManager({});
    engine::GameObject& burst_template = MakeBurst(12);
    Frames(1);
    // Each -1 follows a smash with another count. The kept copy last played 30 or 4 particles, so
    // getting 12 shows that the template's count is put back rather than left over.
    const struct {
        int asked;
        int expected;
    } smashes[] = {{30, 30}, {-1, 12}, {4, 4}, {-1, 12}};
    engine::Handle<engine::GameObject> first;
    std::size_t warm_allocations = 0;
    for (std::size_t i = 0; i < std::size(smashes); ++i) {
        engine::GameObject* placed = nullptr;
        ObstacleParticleSystem& particles = MakeLookWith(burst_template, placed);
        // Each smash happens 10 units further on, so a reused burst still standing at its last
        // place would be noticed.
        particles.transform().SetPosition(Vec3(0, 0, 10.0f * static_cast<float>(i)));
        engine::Handle<engine::GameObject> placedHandle(placed);
        const std::size_t before = engine::heap::Allocations();
        particles.PlayParticleSystem(smashes[i].asked);
        // The first smash is left out because it makes the copy. The counter is read before the
        // test's own vector and checks can allocate, so the sum covers PlayParticleSystem alone.
        if (i > 0)
            warm_allocations += engine::heap::Allocations() - before;
        std::vector<engine::ParticleSystem*> systems;
        engine.FindObjectsOfType(systems);
        ASSERT_EQ(systems.size(), 1u) << "smash " << i;
        engine::GameObject& burst = systems[0]->gameObject();
        EXPECT_EQ(systems[0]->settings().bursts[0].count, smashes[i].expected) << "smash " << i;
        EXPECT_TRUE(systems[0]->IsPlaying());
        EXPECT_FLOAT_EQ(burst.transform().Position().z, 10.0f * static_cast<float>(i));
        EXPECT_FALSE(placedHandle) << "the placed object goes";
        if (i == 0)
            first = &burst;
        EXPECT_EQ(&burst, first.Get()) << "smash " << i << " shows the kept copy again";
        // The burst must run out before the next round, or the kept copy would still be in use
        // when the next smash asks for one.
        Frames(40);
        EXPECT_TRUE(first) << "given back, not destroyed";
        EXPECT_FALSE(burst.activeSelf()) << "put away after its duration";
        EXPECT_EQ(burst.transform().Parent(), &manager.transform());
    }
    EXPECT_EQ(manager.Looks().FreshCopies(), 1) << "one copy made, at the first smash";
    EXPECT_EQ(warm_allocations, 0u);
}

TEST_F(ParticleFixture, TheCarsHitReachesTheLookThroughThePlacedObject) {
    engine::GameObject& placed = engine::GameObject::Create("rock");
    auto& object = placed.AddComponent<GObject>();
    auto data = MakeThemeData({1});
    // This is the template in the theme data, not a copy. It has to get its particle component
    // before UpdateDisplayObject, because the look shown is copied from it.
    engine::GameObject& look = *data->obstacleThemes[0].list[0].Get();
    engine::GameObject& burst = engine::GameObject::Create("burst", &engine.TemplateScene());
    engine::ParticleSettings settings;
    settings.play_on_awake = false;
    settings.bursts.push_back({0, 9});
    burst.AddComponent<engine::ParticleSystem>(settings);
    look.AddComponent<ObstacleParticleSystem>()._particleSystem = &burst;
    object.themeData = engine::AssetRef<ObstacleThemeData>(data, "tuning/looks");
    object.UpdateDisplayObject(true);
    engine::Handle<engine::GameObject> handle(&placed);
    // The call goes through the interface, which knows nothing of looks; the placed object has to
    // pass it on to the component on its display object.
    ObstacleHitParticles& hit = object;
    hit.PlayHitParticles(30);
    EXPECT_FALSE(handle);
    std::vector<engine::ParticleSystem*> systems;
    engine.FindObjectsOfType(systems);
    ASSERT_EQ(systems.size(), 1u);
    // The asked 30 wins over the template's 9, so the count survives the way through the placed
    // object.
    EXPECT_EQ(systems[0]->settings().bursts[0].count, 30);
}

// `_particleSystem` is left unset here. The smash must still remove the placed object, or a look
// without a burst would leave the obstacle standing.
TEST_F(ParticleFixture, WithoutATemplateOnlyThePlacedObjectGoes) {
    engine::GameObject& placed = engine::GameObject::Create("rock");
    engine::GameObject& look = engine::GameObject::Create("look");
    look.transform().SetParent(&placed.transform(), false);
    auto& particles = look.AddComponent<ObstacleParticleSystem>();
    engine::Handle<engine::GameObject> handle(&placed);
    particles.PlayParticleSystem(30);
    EXPECT_FALSE(handle);
}

// The particle system and the renderers sit on the same object, so hiding the box by switching
// that object off would stop the burst as well. Only the renderers may be disabled.
TEST_F(Display, ABrokenBoxBurstsAndLosesItsLookButStays) {
    engine::GameObject& box = engine::GameObject::Create("box");
    engine::ParticleSettings settings;
    settings.play_on_awake = false;
    auto& particles = box.AddComponent<engine::ParticleSystem>(settings);
    auto& shape = box.AddComponent<engine::ShapeRenderer>();
    auto& cube = box.AddComponent<DestructableCube>();
    cube._particleSystem = &particles;
    LogCapture log;
    DestructableTarget& target = cube;
    target.Explode();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "explode!!"));
    EXPECT_TRUE(particles.IsPlaying());
    EXPECT_TRUE(particles.enabled());
    EXPECT_FALSE(shape.enabled());
    // Disabling the shape component isn't enough by itself, so the mesh renderers on the box are
    // checked one by one; an empty list would let the loop pass without checking anything.
    std::vector<engine::MeshRenderer*> renderers;
    box.GetComponents(renderers);
    ASSERT_FALSE(renderers.empty()) << "the shape draws through a mesh renderer";
    for (engine::MeshRenderer* renderer : renderers)
        EXPECT_FALSE(renderer->enabled());
    // Two frames give a delayed destruction or switch-off time to take effect before the box is
    // checked.
    Frames(2);
    EXPECT_TRUE(box.activeSelf());
}

}  // namespace
