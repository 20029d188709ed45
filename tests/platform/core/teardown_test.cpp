// Hooks that destroy other objects while a tree is coming down: every component still goes
// through OnDisable and OnDestroy exactly once, and nothing is read after it has been freed
// (the sanitizer build turns any such read into a failure).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/lifecycle_probe.h"

namespace {

using engine::GameObject;
using engine::Handle;
using engine::HandleTable;
using engine::Scene;
using engine::Transform;
using testing_support::Probe;

// Every Step in these tests advances time by this same amount.
constexpr float kFrame = 1.0f / 60.0f;

// The ways a teardown can begin. The first two take down one object, the other three the whole
// stage.
enum class Path { EndOfFrame, Immediate, Unload, SingleLoad, Shutdown };
enum class Hook { OnDisable, OnDestroy };
enum class Mode { Immediate, Deferred };
// Where the object whose hook fires (the doomed one) and its target sit in the stage,
// A{A1{A2}} and B{B1}.
enum class Target { OtherRoot, OwnGrandchild, Parent, EarlierRoot };

// One combination of the four choices; the parameterized test runs once for each.
struct Case {
    Path path;
    Hook hook;
    Mode mode;
    Target target;
};

// The Name overloads supply the parts of a test's name. The switch has no default, so a compiler
// that checks enum switches can point out a missing enumerator; the final return covers values
// outside the enum.
const char* Name(Path p) {
    switch (p) {
        case Path::EndOfFrame:
            return "EndOfFrame";
        case Path::Immediate:
            return "Immediate";
        case Path::Unload:
            return "Unload";
        case Path::SingleLoad:
            return "SingleLoad";
        case Path::Shutdown:
            return "Shutdown";
    }
    return "?";
}
const char* Name(Hook h) {
    return h == Hook::OnDisable ? "OnDisable" : "OnDestroy";
}
const char* Name(Mode m) {
    return m == Mode::Immediate ? "DestroysAtOnce" : "DestroysAtEndOfFrame";
}
const char* Name(Target t) {
    switch (t) {
        case Target::OtherRoot:
            return "OtherRoot";
        case Target::OwnGrandchild:
            return "OwnGrandchild";
        case Target::Parent:
            return "Parent";
        case Target::EarlierRoot:
            return "EarlierRoot";
    }
    return "?";
}

// Gives, for example, "Unload_OnDisable_DestroysAtOnce_Parent". GoogleTest accepts only letters,
// digits and underscores in a parameter name and needs each to be unique, so new parts must keep
// to that.
std::string Label(const Case& c) {
    return std::string(Name(c.path)) + "_" + Name(c.hook) + "_" + Name(c.mode) + "_" +
           Name(c.target);
}
// GoogleTest finds this by argument-dependent lookup and prints the label in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << Label(c);
}

// Labels of the two objects, held as pointers to string literals, which live as long as the
// program.
struct Placement {
    const char* doomed;
    const char* target;
};
// Parent is the case where teardown grows upwards: A1 is going down and its hook takes A, the
// object above it. EarlierRoot points from B back to A, which was created before it.
Placement PlacementOf(Target t) {
    switch (t) {
        case Target::OtherRoot:
            return {"A", "B"};
        case Target::OwnGrandchild:
            return {"A", "A2"};
        case Target::Parent:
            return {"A1", "A"};
        case Target::EarlierRoot:
            return {"B", "A"};
    }
    return {"A", "B"};
}

// In creation order, parents before children. Build must create exactly these objects, because the
// expected counts are worked out from this list.
const std::vector<std::string> kLabels = {"A", "A1", "A2", "B", "B1"};
// Each label with everything below it, itself included. It has to be kept in step with the
// hierarchy made in Build.
const std::map<std::string, std::set<std::string>> kSubtrees = {
    {"A", {"A", "A1", "A2"}}, {"A1", {"A1", "A2"}}, {"A2", {"A2"}},
    {"B", {"B", "B1"}},       {"B1", {"B1"}},
};

// Kept outside the component, so the test can still read it after the component has been freed.
struct Shot {
    int fired = 0;
    bool target_read_empty = false;
};

// Destroys its target from one hook. It keeps a plain reference, as set when the stage is
// built, so it fires even when the target is already on its way down.
class Destroyer : public engine::Component {
public:
    Destroyer(Hook hook, Mode mode, GameObject* target, Shot* shot)
        : hook_(hook), mode_(mode), target_(target), shot_(shot) {}
    void OnDisable() override {
        if (hook_ == Hook::OnDisable)
            Fire();
    }
    void OnDestroy() override {
        if (hook_ == Hook::OnDestroy)
            Fire();
    }

private:
    // Counts every call but destroys only on the first. A hook that ran twice would therefore show
    // up as fired == 2 without starting a second destruction.
    void Fire() {
        if (shot_->fired++ > 0)
            return;
        if (mode_ == Mode::Immediate)
            engine::Engine::Current().DestroyImmediate(*target_);
        else
            engine::Engine::Current().Destroy(*target_);
        // The target is expected to read as gone straight after the call, in Deferred mode too,
        // where the end of the frame has not come yet. With Parent or a component's own object as
        // target, this line runs after that object was taken down, so the component's memory has
        // to last until its hook returns.
        shot_->target_read_empty = !Handle<GameObject>(target_);
    }
    Hook hook_;
    Mode mode_;
    GameObject* target_;
    Shot* shot_;
};

// Builds the stage inside a loaded scene, so that one set of objects can be taken down by
// destroying, unloading, replacing the scene or ending the engine.
class Teardown : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // "Stage" is registered first and gets build index 0; "Next" gets 1. The LoadScene calls
        // depend on this order.
        world_->RegisterScene("Stage", [this] {
            return engine::SceneBuilder::FromFunction([this](Scene& s) { Build(s); });
        });
        // A scene without objects, so after a single load the object count shows only what is left
        // of the stage.
        world_->RegisterScene("Next", [] { return engine::SceneBuilder::FromFunction(nullptr); });
        world_->LoadScene(0);
        world_->Step(kFrame);
        // Build has filled objects_ during the step above, so the handles can be taken only now.
        for (const auto& label : kLabels)
            handles_[label] = Handle<GameObject>(objects_[label]);
    }
    // Ends the engine while the journal and the shot still exist, since the last hooks write to
    // them. After the test has already reset the pointer this does nothing.
    void TearDown() override { world_.reset(); }

    void Build(Scene& scene) {
        auto make = [&](const std::string& name, const char* parent) {
            GameObject& o = GameObject::Create(name, &scene);
            // The parent is looked up by label, so it must have been made earlier; a missing label
            // would insert a null pointer into the map.
            if (parent)
                o.transform().SetParent(&objects_[parent]->transform(), false);
            o.AddComponent<Probe>(&journal_, name);
            objects_[name] = &o;
        };
        make("A", nullptr);
        make("A1", "A");
        make("A2", "A1");
        make("B", nullptr);
        make("B1", "B");
        const Case c = GetParam();
        const Placement at = PlacementOf(c.target);
        // Added after all five objects exist, because a target may be made later than the doomed
        // object: with OtherRoot, A needs a pointer to B.
        objects_[at.doomed]->AddComponent<Destroyer>(c.hook, c.mode, objects_[at.target], &shot_);
    }

    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(journal_.begin(), journal_.end(), entry));
    }
    // Each of the given labels was disabled once, then destroyed once; the others neither.
    void ExpectDownOnce(const std::set<std::string>& gone) {
        // Goes through all labels and not just the given ones, so an object that went down without
        // being asked to fails as well.
        for (const auto& label : kLabels) {
            const int expected = gone.contains(label) ? 1 : 0;
            EXPECT_EQ(Count(label + ".OnDisable"), expected) << label;
            EXPECT_EQ(Count(label + ".OnDestroy"), expected) << label;
            EXPECT_EQ(static_cast<bool>(handles_[label]), expected == 0) << label;
            if (expected) {
                // The counts alone would also pass for a component destroyed before it was
                // disabled, so the positions in the journal are compared too.
                const auto disabled =
                    std::find(journal_.begin(), journal_.end(), label + ".OnDisable");
                const auto destroyed =
                    std::find(journal_.begin(), journal_.end(), label + ".OnDestroy");
                EXPECT_LT(disabled, destroyed) << label;
            }
        }
    }

    // Declared before the engine so that it counts the objects alive before it.
    const std::size_t baseline_ = HandleTable::LiveCount();
    std::vector<std::string> journal_;
    // Raw pointers, usable only while the object lives. The handles below are what may be asked
    // about an object afterwards.
    std::map<std::string, GameObject*> objects_;
    std::map<std::string, Handle<GameObject>> handles_;
    Shot shot_;
    // Last member, so it is created after the baseline is read and destroyed before the journal
    // and shot that hooks write to.
    std::unique_ptr<engine::Engine> world_ = std::make_unique<engine::Engine>();
};

TEST_P(Teardown, EveryComponentGoesDownOnceAndNothingIsReadAfterItIsFreed) {
    const Case c = GetParam();
    const Placement at = PlacementOf(c.target);
    // Starts with everything, which is right for the paths that remove the whole stage; the two
    // single-object paths narrow it further down.
    std::set<std::string> gone(kLabels.begin(), kLabels.end());
    switch (c.path) {
        case Path::EndOfFrame:
            world_->Destroy(*objects_[at.doomed]);
            world_->Step(kFrame);
            break;
        case Path::Immediate:
            world_->DestroyImmediate(*objects_[at.doomed]);
            // In Deferred mode the hook has only queued its target, and this step carries that
            // out.
            world_->Step(kFrame);
            break;
        case Path::Unload:
            world_->UnloadSceneAsync("Stage");
            world_->Step(kFrame);
            break;
        case Path::SingleLoad:
            world_->LoadScene(1);
            world_->Step(kFrame);
            break;
        case Path::Shutdown:
            world_.reset();
            break;
    }
    if (c.path == Path::EndOfFrame || c.path == Path::Immediate) {
        // What goes is the doomed subtree together with the target's. For Parent, {A1, A2} joined
        // with {A, A1, A2} gives three, leaving 5 - 3 = 2 objects. For EarlierRoot, B's two and
        // A's three leave none.
        gone = kSubtrees.at(at.doomed);
        gone.insert(kSubtrees.at(at.target).begin(), kSubtrees.at(at.target).end());
    }
    EXPECT_EQ(shot_.fired, 1);
    EXPECT_TRUE(shot_.target_read_empty);
    ExpectDownOnce(gone);
    // The pointer is null on the Shutdown path, where the engine has already gone.
    if (world_) {
        EXPECT_EQ(world_->ObjectCount(), kLabels.size() - gone.size());
        // A frame later the queues hold nothing that still points at the freed objects.
        world_->Step(kFrame);
        world_.reset();
    }
    // Ending the engine takes the survivors down as well. Each count must still be exactly one, so
    // objects that went earlier must not get their hooks again.
    ExpectDownOnce({kLabels.begin(), kLabels.end()});
    EXPECT_EQ(HandleTable::LiveCount(), baseline_);
}

// The full product: 5 paths, 2 hooks, 2 modes and 4 targets make 80 cases.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (Path p :
         {Path::EndOfFrame, Path::Immediate, Path::Unload, Path::SingleLoad, Path::Shutdown}) {
        for (Hook h : {Hook::OnDisable, Hook::OnDestroy}) {
            for (Mode m : {Mode::Immediate, Mode::Deferred}) {
                for (Target t : {Target::OtherRoot, Target::OwnGrandchild, Target::Parent,
                                 Target::EarlierRoot})
                    cases.push_back({p, h, m, t});
            }
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Paths, Teardown, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return Label(info.param);
                         });

// Changes to the hierarchy made by the hooks of a tree coming down.
class TeardownEdits : public ::testing::Test {
protected:
    void TearDown() override { world_.reset(); }
    void Step() { world_->Step(kFrame); }

    const std::size_t baseline_ = HandleTable::LiveCount();
    std::vector<std::string> journal_;
    std::unique_ptr<engine::Engine> world_ = std::make_unique<engine::Engine>();
};

// Spawns debris under its own, dying object.
class Spawner : public engine::Component {
public:
    explicit Spawner(Handle<GameObject>* debris) : debris_(debris) {}
    // The new child appears under an object whose teardown is already under way, so a list of
    // children taken before the hook ran would miss it.
    void OnDestroy() override {
        GameObject& d = GameObject::Create("Debris", gameObject().scene());
        d.transform().SetParent(&transform(), false);
        *debris_ = Handle<GameObject>(&d);
    }

private:
    Handle<GameObject>* debris_;
};

// Moves its own object to another parent as it is disabled.
class Runaway : public engine::Component {
public:
    explicit Runaway(GameObject* refuge) : refuge_(refuge) {}
    // Changes the old parent's child list and the refuge's while the teardown or switch-off that
    // called the hook is still in progress.
    void OnDisable() override { transform().SetParent(&refuge_->transform(), false); }

private:
    GameObject* refuge_;
};

// Takes its own object down when it is destroyed on its own.
class LastOne : public engine::Component {
public:
    // Starts the object's teardown from inside the destruction of one of its components, so this
    // component must not be destroyed a second time by it.
    void OnDestroy() override { engine::Engine::Current().DestroyImmediate(gameObject()); }
};

TEST_F(TeardownEdits, AChildMadeByAHookOfADyingObjectGoesWithIt) {
    for (bool immediate : {false, true}) {
        GameObject& car = GameObject::Create("Car");
        Handle<GameObject> debris;
        car.AddComponent<Spawner>(&debris);
        // One frame passes first, so the car is a settled object when it is destroyed.
        Step();
        const std::size_t before = world_->ObjectCount();
        if (immediate) {
            world_->DestroyImmediate(car);
        } else {
            world_->Destroy(car);
            Step();
        }
        EXPECT_FALSE(debris) << immediate;
        // Only the car is subtracted: the debris was created and destroyed after the count was
        // taken, so it must leave no trace.
        EXPECT_EQ(world_->ObjectCount(), before - 1) << immediate;
        Step();
    }
    world_.reset();
    EXPECT_EQ(HandleTable::LiveCount(), baseline_);
}

TEST_F(TeardownEdits, AnObjectMovedOutByItsOwnHookStillGoesAndLeavesNoChildBehind) {
    GameObject& refuge = GameObject::Create("Refuge");
    GameObject& car = GameObject::Create("Car");
    GameObject& wheel = GameObject::Create("Wheel");
    wheel.transform().SetParent(&car.transform(), false);
    wheel.AddComponent<Probe>(&journal_, "wheel");
    wheel.AddComponent<Runaway>(&refuge);
    Handle<GameObject> wheel_handle(&wheel);
    Step();
    world_->Destroy(car);
    Step();
    EXPECT_FALSE(wheel_handle);
    // The wheel hung under the refuge for a moment, so its removal has to clear the refuge's list
    // and not the car's.
    EXPECT_EQ(refuge.transform().ChildCount(), 0);
    EXPECT_EQ(world_->ObjectCount(), 1u);
    // Moving a parent also affects its children's poses, so a leftover pointer to the freed wheel
    // would be followed here.
    refuge.transform().SetPosition({1, 2, 3});
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "wheel.OnDestroy"), 1);
}

TEST_F(TeardownEdits, AComponentDestroyedAloneMayTakeItsObjectDown) {
    GameObject& o = GameObject::Create("Tower");
    auto& last = o.AddComponent<LastOne>();
    o.AddComponent<Probe>(&journal_, "tower");
    Step();
    // Destroys the component alone; the object goes only because the component's hook asks for it.
    world_->Destroy(last);
    Step();
    EXPECT_EQ(world_->ObjectCount(), 0u);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "tower.OnDestroy"), 1);
}

TEST_F(TeardownEdits, AComponentQueuedForDestructionMayLoseItsObjectFirst) {
    GameObject& o = GameObject::Create("Sign");
    auto& probe = o.AddComponent<Probe>(&journal_, "sign");
    Step();
    world_->Destroy(probe);
    // The object goes first and takes the queued probe with it, so the step below meets a queue
    // entry whose component is already gone.
    world_->DestroyImmediate(o);
    Step();
    EXPECT_EQ(world_->ObjectCount(), 0u);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "sign.OnDestroy"), 1);
}

}  // namespace

namespace {

// Hierarchy edits by OnDisable hooks while a parent is switched off: every sibling still left
// under it is switched off too, whichever sibling the hook takes away or moves.
TEST_F(TeardownEdits, SiblingsTakenAwayDuringSwitchOffLeaveNoOtherSiblingActive) {
    // Each edit changes the child list during the walk. If B, at index 1, destroys A, the list
    // becomes B, C, D; a plain walk moving on to index 2 would reach D and skip C.
    enum class Edit { DestroyEarlier, DestroyItself, MoveEarlierAway };
    for (Edit edit : {Edit::DestroyEarlier, Edit::DestroyItself, Edit::MoveEarlierAway}) {
        GameObject& refuge = GameObject::Create("Refuge");
        GameObject& row = GameObject::Create("Row");
        std::vector<GameObject*> kids;
        for (const char* name : {"A", "B", "C", "D"}) {
            GameObject& kid = GameObject::Create(name);
            kid.transform().SetParent(&row.transform(), false);
            kid.AddComponent<Probe>(&journal_, name);
            kids.push_back(&kid);
        }
        // Must outlive the Destroyer that points to it; the row is destroyed before the round
        // ends.
        Shot shot;
        if (edit == Edit::MoveEarlierAway)
            kids[0]->AddComponent<Runaway>(&refuge);
        else
            kids[1]->AddComponent<Destroyer>(Hook::OnDisable, Mode::Immediate,
                                             edit == Edit::DestroyEarlier ? kids[0] : kids[1],
                                             &shot);
        Step();
        // The names repeat in each round, so entries from setup and earlier rounds have to go
        // before counting.
        journal_.clear();
        row.SetActive(false);
        // C and D are the siblings no edit touches, so each must be disabled exactly once in every
        // round.
        for (const char* name : {"C", "D"}) {
            EXPECT_EQ(
                std::count(journal_.begin(), journal_.end(), std::string(name) + ".OnDisable"), 1)
                << name << " edit " << static_cast<int>(edit);
        }
        for (Transform* child : row.transform().Children())
            EXPECT_FALSE(child->gameObject().activeInHierarchy()) << child->gameObject().name();
        world_->DestroyImmediate(row);
        world_->DestroyImmediate(refuge);
        Step();
    }
}

}  // namespace
