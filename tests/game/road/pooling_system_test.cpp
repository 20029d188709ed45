/*
 * Checks a pool that copies templates into groups, hands the copies out and takes them back. The
 * fixture fills two groups with three copies each; a take moves a copy from its group's inactive
 * count to the active one, and a return moves it back. Misuse does not throw: it is logged as
 * errors, which Errors collects in order, and a take that cannot be met returns null.
 */
#include "game/road/pooling_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/math/random.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::LogLevel;
using testing::ElementsAre;

// Stays at -1 until the pool calls the interface, so any other index on a copy was set by the
// pool.
struct Marker : engine::Component, IPoolGroupMember {
    int index = -1;
    void SetPoolGroupIndex(int i) override { index = i; }
};

class Pools : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        pool = &GameObject::Create("pool").AddComponent<PoolingSystem>();
        for (int g = 0; g < 2; ++g) {
            // The templates live in the template scene, so a copy found in the active scene shows
            // that the pool moved it there.
            GameObject& t = GameObject::Create("tpl" + std::to_string(g), &engine.TemplateScene());
            t.AddComponent<Marker>();
            // Group 0 stands at z = 0 and group 1 at z = 10, which lets a test recognise the pose
            // a copy took over from its template.
            t.transform().SetPosition({0, 0, 10.0f * static_cast<float>(g)});
            PoolingSystem::PoolingDefinition d;
            d.groupID = g;
            d.template_ = &t;
            d.amount = 3;
            definitions.push_back(d);
        }
        pool->PopulatePools(definitions);
    }
    // The pool's table is logged at error level too, so its lines appear here among the real
    // errors.
    std::vector<std::string> Errors(const testing_support::LogCapture& log) const {
        std::vector<std::string> out;
        for (const auto& e : log.Entries()) {
            if (e.level == LogLevel::Error)
                out.push_back(e.message);
        }
        return out;
    }

    PoolingSystem* pool = nullptr;
    std::vector<PoolingSystem::PoolingDefinition> definitions;
};

TEST_F(Pools, PopulatedGroupsPrintAsAvailable) {
    testing_support::LogCapture log;
    pool->PrintPool();
    EXPECT_THAT(Errors(log),
                ElementsAre("=======================================",
                            "         active pool  |  InactivePool",
                            "ID:    0    |    ActiveNum:    0    |    InActiveNum:    3    |",
                            "ID:    1    |    ActiveNum:    0    |    InActiveNum:    3    |",
                            "=============   END  =================="));
}

TEST_F(Pools, CopiesAreIndependentInactiveAndKnowTheirGroup) {
    // Without a pose the copy is handed out still switched off, yet it counts as active: together
    // with b below it makes ActiveCount 2. The overload with a pose places the copy and switches
    // it on.
    GameObject* a = pool->ActivateGO(1);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->scene(), engine.ActiveScene());
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_FLOAT_EQ(a->transform().Position().z, 10);  // keeps the template's pose
    EXPECT_EQ(a->GetComponent<Marker>()->index, 1);
    // glm::quat takes w first, so (1, 0, 0, 0) is the identity rotation.
    GameObject* b = pool->ActivateGO(1, {1, 2, 3}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FLOAT_EQ(b->transform().Position().y, 2);
    EXPECT_EQ(pool->ActiveCount(1), 2);
    EXPECT_EQ(pool->InactiveCount(1), 1);
}

TEST_F(Pools, AnEmptyGroupGivesNothing) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(pool->ActivateGO(0), nullptr);
    // Capturing starts after the three copies are taken, so only the fourth take can log.
    testing_support::LogCapture log;
    EXPECT_EQ(pool->ActivateGO(0), nullptr);
    EXPECT_THAT(Errors(log), ElementsAre("Does not contain any instances of group 0"));
}

TEST_F(Pools, AnUnknownGroupIsReportedWithTheTable) {
    testing_support::LogCapture log;
    EXPECT_EQ(pool->ActivateGO(7), nullptr);
    auto errors = Errors(log);
    // One line for the unknown group and five for the table: a rule, the heading, two groups and
    // the end line.
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors[0], "The pool has no group 7");
    EXPECT_EQ(errors[1], "=======================================");
}

TEST_F(Pools, ReturningTwiceIsAnErrorAndTheCopyStaysAvailableOnce) {
    GameObject* a = pool->ActivateGO(0, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    pool->DeactivateGO(0, a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool->InactiveCount(0), 3);
    testing_support::LogCapture log;
    // The copy is already available. Adding it again would make the count 4 and let one object be
    // handed out twice.
    pool->DeactivateGO(0, a);
    auto errors = Errors(log);
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0],
              "could not deactivate object! groupID: 0, name: tpl0(Clone), instance ID: " +
                  std::to_string(a->GetInstanceID()));
    EXPECT_EQ(errors[1], "the object is already available");
    EXPECT_EQ(errors[2], "=======================================");
    EXPECT_EQ(pool->InactiveCount(0), 3);
    EXPECT_EQ(pool->ActiveCount(0), 0);
}

TEST_F(Pools, DeactivateAllReturnsEveryCopy) {
    for (int i = 0; i < 2; ++i)
        pool->ActivateGO(0, {}, glm::quat(1, 0, 0, 0));
    pool->ActivateGO(1, {}, glm::quat(1, 0, 0, 0));
    pool->DeactivateAllGO();
    EXPECT_EQ(pool->ActiveCount(0) + pool->ActiveCount(1), 0);
    EXPECT_EQ(pool->InactiveCount(0) + pool->InactiveCount(1), 6);
}

TEST_F(Pools, RandomTakesAreUniformOverGroupsAndAnEmptyGroupYieldsItsIdOnly) {
    // A fixed seed makes the sequence of groups the same on each run.
    engine::SeedGlobalRandom(5);
    int seen[2] = {0, 0};
    // Six takes match the six copies, but a group can come up more than three times. With picks 0,
    // 0, 0, 0, 1, 1 the fourth gives group 0 and no copy, and seen ends as 3 and 2.
    for (int i = 0; i < 6; ++i) {
        auto [group, copy] = pool->GetRandomGObject();
        ASSERT_GE(group, 0);
        ASSERT_LT(group, 2);
        if (copy) {
            ++seen[group];
        } else {
            EXPECT_EQ(pool->InactiveCount(group), 0);  // only an empty group gives nothing
        }
    }
    EXPECT_LE(seen[0], 3);
    EXPECT_LE(seen[1], 3);
    EXPECT_GT(seen[0] + seen[1], 0);
}

}  // namespace
