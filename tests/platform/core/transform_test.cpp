/*
 * Checks transforms on small hierarchies: how world poses follow from local values, what
 * re-parenting keeps, how siblings are ordered and how the active state passes down. Expected
 * positions are worked out by hand from a quarter turn about y, and compared with a small
 * tolerance because rotations go through floating-point arithmetic.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "support/engine_fixture.h"

namespace {

using engine::GameObject;

class Transforms : public testing_support::EngineFixture {};

// Compares each component on its own, so a failure tells which axis is off.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// This turn takes +z to +x and +x to -z; the expected values below follow from that.
const glm::quat kYaw90 = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));

TEST_F(Transforms, WorldPoseComposesDownTheHierarchy) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(kYaw90);
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform(), false);
    child.transform().SetLocalPosition({0, 0, 1});
    // Local forward of a parent yawed +90 degrees is world +x, scaled by 2.
    ExpectNear(child.transform().Position(), {12, 0, 0});
    ExpectNear(child.transform().Forward(), {1, 0, 0});
    ExpectNear(child.transform().LossyScale(), {2, 2, 2});

    parent.transform().SetPosition({0, 5, 0});  // moving the parent moves the child's cache too
    // The child's offset from its parent is still (2, 0, 0), now added to (0, 5, 0).
    ExpectNear(child.transform().Position(), {2, 5, 0});
    ExpectNear(child.transform().InverseTransformPoint({2, 5, 0}), {0, 0, 0});
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalValues) {
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetRotation(kYaw90);
    GameObject& a = GameObject::Create("a");
    a.transform().SetPosition({1, 2, 3});
    // With true the world pose stays and the local values are recomputed, so forward remains +z
    // although the parent is turned.
    a.transform().SetParent(&parent.transform(), true);
    ExpectNear(a.transform().Position(), {1, 2, 3});
    ExpectNear(a.transform().Forward(), {0, 0, 1});

    GameObject& b = GameObject::Create("b");
    b.transform().SetPosition({1, 2, 3});
    b.transform().SetParent(&parent.transform(), false);
    ExpectNear(b.transform().LocalPosition(), {1, 2, 3});
    // The local (1, 2, 3) turns into (3, 2, -1), and the parent's x of 5 is added.
    ExpectNear(b.transform().Position(), {5 + 3, 2, -1});
}

TEST_F(Transforms, RefusesCyclesAndOrdersSiblings) {
    GameObject& root = GameObject::Create("root");
    GameObject& a = GameObject::Create("a");
    GameObject& b = GameObject::Create("b");
    a.transform().SetParent(&root.transform());
    b.transform().SetParent(&root.transform());
    // The root is already above a, so accepting this would close a loop. The refusal is reported
    // by the return value.
    EXPECT_FALSE(root.transform().SetParent(&a.transform()));
    EXPECT_FALSE(root.transform().SetParent(&root.transform()));
    EXPECT_EQ(a.transform().GetSiblingIndex(), 0);
    b.transform().SetAsFirstSibling();
    EXPECT_EQ(root.transform().GetChild(0), &b.transform());
    EXPECT_EQ(a.transform().GetSiblingIndex(), 1);
    // An index past the end is clamped: with two children the last place is 1.
    b.transform().SetSiblingIndex(99);
    EXPECT_EQ(b.transform().GetSiblingIndex(), 1);
}

TEST_F(Transforms, ActiveInHierarchyFollowsAncestors) {
    GameObject& root = GameObject::Create("root");
    GameObject& mid = GameObject::Create("mid");
    GameObject& leaf = GameObject::Create("leaf");
    mid.transform().SetParent(&root.transform());
    leaf.transform().SetParent(&mid.transform());
    root.SetActive(false);
    EXPECT_TRUE(leaf.activeSelf());
    EXPECT_FALSE(leaf.activeInHierarchy());
    // Detaching removes the inactive ancestor, and the leaf's own flag was true all along, so it
    // is active again.
    leaf.transform().SetParent(nullptr);
    EXPECT_TRUE(leaf.activeInHierarchy());
}

}  // namespace
