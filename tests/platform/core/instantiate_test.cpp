/*
 * Checks how Instantiate copies an object tree out of the template scene, where components exist
 * but receive no lifecycle calls. A copy has to point its internal handles at its own objects,
 * keep handles that lead outside, and be complete and placed before Awake runs. MakeTemplate
 * builds the car used by the tests on references, independence and parents. Chassis notes in Awake
 * what it could see at that moment, so a test can judge the order afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/lifecycle_probe.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::GameObject;
using engine::Handle;

struct Wheel : engine::Component {
    float radius = 0.3f;
};

// Refers to its own children and to something outside the template.
struct Chassis : engine::Component {
    Handle<GameObject> body;
    std::vector<Handle<Wheel>> wheels;
    Handle<GameObject> outside;
    Handle<Chassis> self;
    // The -1 values mean that Awake has not run, which a count of 0 wheels could not show.
    int awake_wheels = -1;
    glm::vec3 awake_position{-1};
    void Awake() override {
        awake_wheels = 0;
        // Counts the handles that are live during Awake, so a list not yet filled would give 0
        // instead of 2.
        for (auto& w : wheels)
            awake_wheels += w ? 1 : 0;
        awake_position = transform().Position();
    }
};

// Can be created but not copied. Reflect registers the name that the expected error message
// carries.
struct NotCopyable : engine::Component {
    NotCopyable() = default;
    NotCopyable(const NotCopyable&) = delete;
    static void Reflect(engine::TypeBuilder<NotCopyable>& t) { t.Name("NotCopyable"); }
};

class Templates : public testing_support::EngineFixture {
protected:
    // A car template: root with Chassis, a body child and two wheel grandchildren.
    GameObject& MakeTemplate(GameObject& outside) {
        GameObject& root = GameObject::Create("Car", &engine.TemplateScene());
        GameObject& body = GameObject::Create("Body", &engine.TemplateScene());
        body.transform().SetParent(&root.transform(), false);
        body.transform().SetLocalPosition({0, 1, 0});
        auto& chassis = root.AddComponent<Chassis>();
        chassis.body = &body;
        chassis.outside = &outside;
        chassis.self = &chassis;
        for (int i = 0; i < 2; ++i) {
            GameObject& w = GameObject::Create("Wheel", &engine.TemplateScene());
            w.transform().SetParent(&body.transform(), false);
            auto& wheel = w.AddComponent<Wheel>();
            // The wheels get different radii, 0.3 and 0.4, so a test can tell which one a copy
            // came from.
            wheel.radius = 0.3f + 0.1f * static_cast<float>(i);
            chassis.wheels.emplace_back(&wheel);
        }
        return root;
    }
};

TEST_F(Templates, TemplatesAreInert) {
    std::vector<std::string> journal;
    GameObject& t = GameObject::Create("tpl", &engine.TemplateScene());
    auto& probe = t.AddComponent<testing_support::Probe>(&journal, "t");
    // On an active object in an ordinary scene these frames would bring Awake, OnEnable, Start and
    // three updates. Here nothing may happen, and even a search that includes inactive objects
    // must not find the probe.
    Frames(3);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(probe.updates, 0);
    EXPECT_EQ(engine.FindObjectOfType<testing_support::Probe>(true), nullptr);
}

TEST_F(Templates, CopyPointsInternalReferencesAtItsOwnChildren) {
    GameObject& outside = GameObject::Create("Road");
    GameObject& tpl = MakeTemplate(outside);
    // Placed away from the origin so that the position noted in Awake proves the copy was moved
    // first. The quaternion is the identity, with w given first.
    GameObject& copy = engine.Instantiate(tpl, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* chassis = copy.GetComponent<Chassis>();
    ASSERT_NE(chassis, nullptr);
    EXPECT_EQ(copy.name(), "Car(Clone)");
    // Comparing addresses matters: a handle still pointing at the template's body would also be
    // live and would pass a plain null check.
    EXPECT_EQ(chassis->body.Get(), &copy.transform().GetChild(0)->gameObject());
    ASSERT_EQ(chassis->wheels.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        Wheel* w = chassis->wheels[static_cast<std::size_t>(i)].Get();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->transform().IsChildOf(copy.transform()));
        EXPECT_FLOAT_EQ(w->radius, 0.3f + 0.1f * static_cast<float>(i));
    }
    EXPECT_EQ(chassis->self.Get(), chassis);
    EXPECT_EQ(chassis->outside.Get(), &outside);  // outside references are kept
    // Awake ran once the copy was complete and placed.
    EXPECT_EQ(chassis->awake_wheels, 2);
    EXPECT_FLOAT_EQ(chassis->awake_position.x, 5);
    // The template itself is untouched.
    EXPECT_EQ(tpl.GetComponent<Chassis>()->body.Get(), &tpl.transform().GetChild(0)->gameObject());
}

TEST_F(Templates, CopiesAreIndependentOfTheTemplateAndEachOther) {
    GameObject& outside = GameObject::Create("Road");
    GameObject& tpl = MakeTemplate(outside);
    GameObject& a = engine.Instantiate(tpl);
    GameObject& b = engine.Instantiate(tpl);
    // If copies shared their wheels, destroying this one would empty the handles of the other copy
    // and of the template.
    engine.DestroyImmediate(a);
    EXPECT_TRUE(b.GetComponent<Chassis>()->wheels[0]);
    EXPECT_TRUE(tpl.GetComponent<Chassis>()->wheels[0]);
    // Copying through a component returns the matching component on the new object; wheel 1 has
    // radius 0.3 + 0.1 = 0.4.
    Wheel& copy_of_component = engine.Instantiate(*tpl.GetComponent<Chassis>()->wheels[1]);
    EXPECT_FLOAT_EQ(copy_of_component.radius, 0.4f);
}

TEST_F(Templates, CopyUnderAParentJoinsItsScene) {
    GameObject& outside = GameObject::Create("Road");
    GameObject& tpl = MakeTemplate(outside);
    GameObject& holder = GameObject::Create("Holder");
    holder.transform().SetPosition({0, 0, 10});
    GameObject& copy = engine.Instantiate(tpl, &holder.transform());
    EXPECT_EQ(copy.scene(), holder.scene());
    EXPECT_EQ(copy.transform().Parent(), &holder.transform());
    // The template root has no offset of its own, so the copy's world position is that of the
    // holder.
    EXPECT_FLOAT_EQ(copy.transform().Position().z, 10);
    // The template's Chassis is older, but the search must skip it and return the copy's.
    EXPECT_EQ(engine.FindObjectOfType<Chassis>(), copy.GetComponent<Chassis>());
}

TEST_F(Templates, ComponentsWithoutCopyAreReported) {
    testing_support::LogCapture log;
    GameObject& tpl = GameObject::Create("Odd", &engine.TemplateScene());
    tpl.AddComponent<NotCopyable>();
    GameObject& copy = engine.Instantiate(tpl);
    // The object is still copied, only without this component.
    EXPECT_EQ(copy.GetComponent<NotCopyable>(), nullptr);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "Cannot copy component NotCopyable on Odd: it has no copy constructor"));
}

}  // namespace
