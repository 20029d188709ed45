/*
 * Checks that a Handle reads empty once its target is gone, whether the target was destroyed
 * directly, its slot was reused or the whole engine ended. After the destruction the tests query
 * only the handles, since the plain references dangle by then. Instance ids are checked as well.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;
using engine::Handle;

struct Target : engine::Component {
    int value = 7;
};

class Handles : public testing_support::EngineFixture {};

TEST_F(Handles, ReadEmptyOnceTheObjectIsDestroyed) {
    GameObject& o = GameObject::Create("target");
    Target& t = o.AddComponent<Target>();
    Handle<GameObject> object_handle(&o);
    Handle<Target> component_handle(&t);
    EXPECT_EQ(component_handle->value, 7);

    engine.DestroyImmediate(o);
    // The memory is gone; reading through the handles must not touch it (ASan checks this).
    EXPECT_FALSE(object_handle);
    EXPECT_FALSE(component_handle);
    EXPECT_EQ(component_handle.Get(), nullptr);
}

TEST_F(Handles, SlotReuseDoesNotRevive) {
    Handle<GameObject> stale;
    {
        GameObject& o = GameObject::Create("first");
        stale = &o;
        engine.DestroyImmediate(o);
    }
    // New objects are likely to take the freed slot; the old handle must stay empty.
    std::vector<Handle<GameObject>> fresh;
    // Several objects are created to make reuse of the freed slot likely; a handle that compared
    // nothing but the slot would then come back to life.
    for (int i = 0; i < 10; ++i)
        fresh.emplace_back(&GameObject::Create("again"));
    EXPECT_FALSE(stale);
    for (auto& h : fresh)
        EXPECT_TRUE(h);
}

// Needs no fixture: the engine lives in the inner block, and the handle is declared outside it so
// that it can be read after the engine's destructor has run.
TEST(HandlesAcrossEngines, OutliveTheEngine) {
    Handle<Target> survivor;
    {
        engine::Engine world;
        survivor = &GameObject::Create().AddComponent<Target>();
        EXPECT_TRUE(survivor);
    }
    EXPECT_FALSE(survivor);
}

TEST_F(Handles, InstanceIdsAreUniqueAndStable) {
    GameObject& a = GameObject::Create();
    GameObject& b = GameObject::Create();
    EXPECT_NE(a.GetInstanceID(), b.GetInstanceID());
    const int id = a.GetInstanceID();
    a.SetName("renamed");
    EXPECT_EQ(a.GetInstanceID(), id);
}

}  // namespace
