/*
 * Checks that a look handed back to the pool and taken out again cannot be told from a new copy of
 * its template. The main tool is a text description of a whole object tree: a look is taken,
 * altered by play, returned and taken again, and its text is compared with that of a copy made at
 * the same moment. Further tests break a reused crate again, return a damaged look, and run a
 * small track world in which spawners hand their groups back and place them again. The pool's
 * count of fresh copies shows whether a look was reused or made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "game/track/destructable_cube.h"
#include "game/track/look_pool.h"
#include "platform/physics/physics_world.h"
#include "platform/render/particle_system.h"
#include "platform/render/shape_renderer.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"
#include "track_world.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Everything play can change on a look and a fresh copy shows: active flags, local transforms
// below the root, enabled components, particle systems, a traffic car's drive, a hover.
void Describe(const GameObject& o, std::ostringstream& out) {
    const engine::Transform& t = o.transform();
    out << "[active " << o.activeSelf();
    const Vec3 p = t.LocalPosition();
    const engine::Quat q = t.LocalRotation();
    out << " at " << p.x << ',' << p.y << ',' << p.z << " turned " << q.w << ',' << q.x << ','
        << q.y << ',' << q.z;
    const Vec3 s = t.LocalScale();
    out << " scale " << s.x << ',' << s.y << ',' << s.z;
    for (const auto& component : o.Components()) {
        const engine::Component& c = *component;
        // The component is held by a base reference, and typeid on it gives the actual class, so
        // two different kinds in the same state still read differently.
        out << " {" << typeid(c).name() << " enabled " << c.enabled();
        if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(&c)) {
            out << " playing " << particles->IsPlaying() << " emitting " << particles->IsEmitting()
                << " particles " << particles->particleCount();
        }
        if (const auto* traffic = dynamic_cast<const Traffic*>(&c)) {
            // Links to other objects are written only as present or absent. Their addresses would
            // differ between two equal copies.
            out << " woken " << traffic->Woken() << " trigger " << traffic->LastTrigger().percent
                << ' ' << (traffic->TriggerMesh() != nullptr) << " segment "
                << (traffic->CurrentSegment() != nullptr) << " placed "
                << (traffic->PlacedObject() != nullptr) << " lead " << traffic->_distanceToTrigger
                << " speed " << traffic->_speed;
            // A car may have no follower, and then nothing is written about it.
            if (const engine::SplineFollower* follower = traffic->Follower()) {
                out << " follows " << (follower->Spline() != nullptr) << " at "
                    << follower->followSpeed << " offset " << follower->motion.offset.x << ','
                    << follower->motion.offset.y;
            }
        }
        if (const auto* hover = dynamic_cast<const HoverVisual*>(&c))
            out << " hover " << hover->_move << ' ' << hover->_rotateTime << ' ' << hover->_height;
        out << '}';
    }
    for (const engine::Transform* child : t.Children())
        Describe(child->gameObject(), out);
    out << ']';
}

std::string Describe(const GameObject& look) {
    std::ostringstream out;
    Describe(look, out);
    return out.str();
}

// The members are public because the case tables below hold plain lambdas that receive the fixture
// as an argument.
class LookPoolTest : public testing_support::EngineFixture {
public:
    using EngineFixture::Frames;

    std::unique_ptr<engine::PhysicsWorld> physics = engine::PhysicsWorld::Install(engine);
    std::unique_ptr<engine::TweenManager> tweens = engine::TweenManager::Install(engine);

    // Types are registered before any template is built, so the components are known when looks
    // are created and copied.
    void SetUp() override {
        RegisterRoadTypes();
        RegisterTrackTypes();
    }

    // A crate as the shipped ones are made: a visual, a trigger collider, the breakable and its
    // burst on a child.
    GameObject& CrateTemplate() {
        engine::Scene* store = &engine.TemplateScene();
        GameObject& crate = GameObject::Create("crate", store);
        crate.SetTag("DestructableObject");
        crate.AddComponent<engine::ShapeRenderer>();
        crate.AddComponent<engine::BoxCollider>(Vec3(0), Vec3(2)).SetIsTrigger(true);
        GameObject& burst = GameObject::Create("Burst", store);
        burst.transform().SetParent(&crate.transform(), false);
        burst.transform().SetLocalPosition(Vec3(0, 1, 0));
        auto& particles = burst.AddComponent<engine::ParticleSystem>();
        // With looping and play on awake both off, the burst stays quiet until the crate is
        // broken, so an untouched crate describes itself as not playing.
        particles.settings().looping = false;
        particles.settings().play_on_awake = false;
        particles.settings().bursts.push_back({0, 24});
        // This pointer leads to a child of the template. A copy has to point at its own child
        // instead, or breaking it would set off the template's burst.
        crate.AddComponent<DestructableCube>()._particleSystem = &particles;
        return crate;
    }

    // A crown look: spins and bobs.
    GameObject& CrownTemplate() {
        // The hover is on the root and the visible part on a child, so play moves the root itself.
        // This covers the case where the pool has to restore the root's turn and height.
        engine::Scene* store = &engine.TemplateScene();
        GameObject& crown = GameObject::Create("crown", store);
        auto& hover = crown.AddComponent<HoverVisual>();
        hover._move = true;
        hover._rotateTime = 1.2f;
        hover._height = 0.4f;
        GameObject& band = GameObject::Create("Band", store);
        band.transform().SetParent(&crown.transform(), false);
        band.AddComponent<engine::ShapeRenderer>();
        return crown;
    }
};

// Each way play changes a look, then the look goes back to the pool and out again: it is the
// same object, made no copy, and reads as a fresh copy of its template placed there.
TEST_F(LookPoolTest, AReusedLookIsAFreshCopyWhateverPlayDidToIt) {
    // One row is a template builder and a way of spoiling the look; the steps around them are the
    // same for all rows.
    struct Case {
        const char* name;
        std::function<GameObject&(LookPoolTest&)> make;
        std::function<void(GameObject&, LookPoolTest&)> play;
    };
    const Case cases[] = {
        {"crate broken", [](LookPoolTest& t) -> GameObject& { return t.CrateTemplate(); },
         [](GameObject& look, LookPoolTest& t) {
             look.GetComponent<engine::BoxCollider>()->SetEnabled(false);
             look.GetComponent<DestructableCube>()->Explode();
             t.Frames(3);  // the burst is flying
         }},
        {"collider switched off", [](LookPoolTest& t) -> GameObject& { return t.CrateTemplate(); },
         [](GameObject& look, LookPoolTest&) {
             look.GetComponent<engine::BoxCollider>()->SetEnabled(false);
         }},
        {"crown spun and bobbed", [](LookPoolTest& t) -> GameObject& { return t.CrownTemplate(); },
         [](GameObject&, LookPoolTest& t) { t.Frames(40); }},
        {"pieces moved, scaled, hidden",
         [](LookPoolTest& t) -> GameObject& { return t.CrateTemplate(); },
         [](GameObject& look, LookPoolTest&) {
             engine::Transform& burst = *look.transform().GetChild(0);
             burst.SetLocalPosition(Vec3(4, 5, 6));
             burst.SetLocalScale(Vec3(3));
             burst.gameObject().SetActive(false);
             look.transform().SetLocalScale(Vec3(0.1f));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& original = c.make(*this);
        GameObject& parent = GameObject::Create("placed");
        GameObject& holder = GameObject::Create("holder");
        parent.transform().SetPosition(Vec3(3, 0, 40));
        // A new pool for each case starts its counts at zero, so one fresh copy after the first
        // take is exact.
        LookPool pool;
        GameObject& look =
            pool.Take(original, parent.transform(), Vec3(3, 0, 40), engine::Quat(1, 0, 0, 0));
        EXPECT_EQ(pool.FreshCopies(), 1);
        // Two frames let the look's components start before play changes them, as they would on
        // the track.
        Frames(2);
        c.play(look, *this);
        // The text is taken before the look goes back, because returning and retaking it may wipe
        // out the changes. It is used below to show that the case changed something; otherwise
        // equal texts would prove nothing.
        const std::string played = Describe(look);

        // Looks are kept under the template they were copied from, so the same template has to be
        // named when giving and when taking.
        pool.Give(original, look, holder.transform());
        EXPECT_EQ(pool.Kept(original), 1);
        EXPECT_FALSE(look.activeInHierarchy()) << "a kept look waits unseen";
        Frames(2);
        GameObject& again =
            pool.Take(original, parent.transform(), Vec3(3, 0, 40), engine::Quat(1, 0, 0, 0));
        EXPECT_EQ(&again, &look);
        EXPECT_EQ(pool.FreshCopies(), 1) << "no copy for a kept look";
        // The comparison copy is made with the same parent, place and turn, and no frame runs
        // between the two. Both therefore start their motion together, and the later comparison
        // can expect them to stay in step.
        GameObject& fresh = engine.Instantiate(original, Vec3(3, 0, 40), engine::Quat(1, 0, 0, 0),
                                               &parent.transform());
        EXPECT_NE(played, Describe(fresh)) << "the case changes the look";
        EXPECT_EQ(Describe(again), Describe(fresh));
        // World positions are compared directly as well, since the text holds only local ones.
        EXPECT_EQ(again.transform().Position(), fresh.transform().Position());

        // And from there both live alike.
        Frames(30);
        // Equal text at the start could still hide a leftover tween or timer. After 30 more frames
        // such a leftover would have pulled the two apart.
        EXPECT_EQ(Describe(again), Describe(fresh));
        EXPECT_EQ(again.transform().Position(), fresh.transform().Position());
    }
}

// A broken crate handed out again breaks again: its visual goes and its burst flies.
TEST_F(LookPoolTest, AReusedCrateBreaksAgain) {
    GameObject& original = CrateTemplate();
    GameObject& parent = GameObject::Create("placed");
    LookPool pool;
    GameObject& look = pool.Take(original, parent.transform(), Vec3(0), engine::Quat(1, 0, 0, 0));
    look.GetComponent<DestructableCube>()->Explode();
    // The crate goes back with no frame run since it broke, so the pool receives it with the break
    // just begun.
    pool.Give(original, look, parent.transform());
    GameObject& again = pool.Take(original, parent.transform(), Vec3(0), engine::Quat(1, 0, 0, 0));
    // The visual has to be back before the second break, or finding it hidden afterwards would
    // show nothing.
    ASSERT_TRUE(again.GetComponent<engine::ShapeRenderer>()->enabled());
    again.GetComponent<DestructableCube>()->Explode();
    Frames(2);
    EXPECT_FALSE(again.GetComponent<engine::ShapeRenderer>()->enabled());
    // The particles are counted on the reused crate's own child, which also shows that its link to
    // the burst still holds.
    EXPECT_GT(again.transform()
                  .GetChild(0)
                  ->gameObject()
                  .GetComponent<engine::ParticleSystem>()
                  ->particleCount(),
              0);
}

// A look that lost a piece no longer matches its template: it is destroyed, not kept.
TEST_F(LookPoolTest, ALookMissingAPieceIsNotKept) {
    GameObject& original = CrateTemplate();
    GameObject& parent = GameObject::Create("placed");
    LookPool pool;
    GameObject& look = pool.Take(original, parent.transform(), Vec3(0), engine::Quat(1, 0, 0, 0));
    // The child is removed at once, so the look already has fewer pieces than its template when it
    // is given back.
    engine.DestroyImmediate(look.transform().GetChild(0)->gameObject());
    engine::Handle<GameObject> handle(&look);
    pool.Give(original, look, parent.transform());
    EXPECT_EQ(pool.Kept(original), 0);
    // The frame gives a deferred destruction time to happen before the handle is read.
    Frames(1);
    EXPECT_FALSE(handle);
}

// An oncoming car that woke and drove, handed back with its group and placed again by another
// group, waits hidden and still at its new place like a fresh copy, and wakes again.
TEST_F(LookPoolTest, ATrafficCarThatDroveIsPlacedAgainAsNew) {
    track_test::TrackWorld world(engine, 1);
    world.AddTraffic(1, 4.0f);
    Frames(30);
    std::vector<Traffic*> cars;
    engine.FindObjectsOfType(cars);
    ASSERT_EQ(cars.size(), 1u);
    Traffic& car = *cars[0];
    // The car must have woken by now; a car that never drove would leave the pool nothing to undo.
    ASSERT_TRUE(car.Woken());
    GameObject& look = car.gameObject();
    // Taken after the first placement, so any later rise would mean that the second placement made
    // a copy.
    const int copies = world.manager->Looks().FreshCopies();

    std::vector<ObstacleSpawner*> spawners;
    engine.FindObjectsOfType(spawners);
    ObstacleSpawner* traffic_spawner = nullptr;
    for (ObstacleSpawner* s : spawners)
        if (s->PlacedObstacle() && s->PlacedObstacle()->GetObstacleType() == ObstacleType::Traffic)
            traffic_spawner = s;
    ASSERT_NE(traffic_spawner, nullptr);
    // Disabling the spawner returns its group and with it the car's look, which is why the look is
    // hidden although nothing destroyed it.
    traffic_spawner->DoDisable();
    EXPECT_FALSE(look.activeInHierarchy());
    traffic_spawner->DoEnable();
    Frames(3);  // the placement routine places the car
    EXPECT_EQ(world.manager->Looks().FreshCopies(), copies) << "the kept car came back";
    ASSERT_NE(traffic_spawner->PlacedObstacle(), nullptr);
    GameObject* shown = traffic_spawner->PlacedObstacle()->First()->DisplayObject();
    // The same address shows that the checks after it are on the car that drove and not on a
    // replacement.
    ASSERT_EQ(shown, &look);
    Traffic& again = *shown->GetComponent<Traffic>();
    EXPECT_FALSE(again.Woken());
    EXPECT_EQ(again.Follower()->followSpeed, 0);
    EXPECT_FALSE(again._mesh.Get()->activeSelf()) << "the body hides until it wakes";
    EXPECT_NE(again.TriggerMesh(), nullptr) << "its wake-up trigger is laid again";
    // The wake-up is called directly, so this part does not depend on the player's car reaching
    // the trigger.
    again.Triggered();
    EXPECT_TRUE(again.Woken());
    EXPECT_TRUE(again._mesh.Get()->activeSelf());
}

// With the looks made at level start, placing and handing back groups never copies one.
TEST_F(LookPoolTest, PrewarmedLooksCoverEveryPlacement) {
    track_test::TrackWorld world(engine, 4);
    world.AddTraffic(1, 2.0f);
    Frames(60);
    for (int round = 0; round < 5; ++round) {
        // All spawners hand back before any of them places again, so the pool is at its fullest
        // and then has to serve every group at once. Five rounds would bring out looks that are
        // lost along the way.
        for (ObstacleSpawner* s : world.spawners)
            s->DoDisable();
        for (ObstacleSpawner* s : world.spawners)
            s->DoEnable();
        // Placement is spread over frames, so each round gets 15 of them to finish before the
        // groups are handed back again.
        Frames(15);
    }
    // Looks prepared at level start do not count as fresh copies, so zero means that no placement
    // found the pool empty. The number of placed objects below guards against passing simply
    // because nothing was placed.
    EXPECT_EQ(world.manager->Looks().FreshCopies(), 0);
    EXPECT_EQ(world.PlacedObjects(), 40);
}

}  // namespace
