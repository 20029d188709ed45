/*
 * Checks InstanceSlot, which remembers one component of a type. Get returns the stored instance or
 * searches for one and stores it, while Peek reads the slot without searching. The slot is static
 * and shared by the tests, so the fixture empties it after each one.
 */
#include "platform/core/instance.h"

#include <gtest/gtest.h>

#include "support/engine_fixture.h"

namespace {

struct Manager : engine::Component {
    static Manager* Instance() { return instance_.Get(); }
    static inline engine::InstanceSlot<Manager> instance_;
    void Awake() override {
        // Off by default, so Awake leaves the slot empty and Instance() has to search.
        if (registers_itself)
            instance_.Set(this);
    }
    bool registers_itself = false;
};

class Instances : public testing_support::EngineFixture {
protected:
    void TearDown() override {
        Manager::instance_.Clear();
        EngineFixture::TearDown();
    }
};

TEST_F(Instances, FallsBackToASearchAndCachesIt) {
    EXPECT_EQ(Manager::Instance(), nullptr);
    auto& m = engine::GameObject::Create("manager").AddComponent<Manager>();
    EXPECT_EQ(Manager::instance_.Peek(), nullptr);
    EXPECT_EQ(Manager::Instance(), &m);
    EXPECT_EQ(Manager::instance_.Peek(), &m);
}

TEST_F(Instances, ClearedWhenTheObjectIsDestroyed) {
    auto& first = engine::GameObject::Create("first").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);
    engine.Destroy(first.gameObject());
    Frames(1);
    EXPECT_EQ(Manager::instance_.Peek(), nullptr);
    EXPECT_EQ(Manager::Instance(), nullptr);
    // A later level's manager is found again.
    auto& second = engine::GameObject::Create("second").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &second);
}

TEST_F(Instances, AnInstanceSetByItselfWinsOverTheSearch) {
    engine::GameObject::Create("other").AddComponent<Manager>();
    auto& own = engine::GameObject::Create("own");
    // Deactivating the object first holds Awake back until the flag is set. On an active object
    // AddComponent would run Awake at once, with the flag still false.
    own.SetActive(false);
    auto& m = own.AddComponent<Manager>();
    m.registers_itself = true;
    own.SetActive(true);
    EXPECT_EQ(Manager::Instance(), &m);
}

}  // namespace
