// The spawner: the template chosen by name (any letter case) or index, its copy bound to the
// context of the spawner's holder, renderer treatment of every renderer of a copy, the list
// update it asks for and the canvas group it watches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/binding_types.h"
#include "game/ui/ui_binding_list.h"
#include "game/ui/ui_list_item.h"
#include "game/ui/ui_scene_object_spawner.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas_group.h"
#include "support/engine_fixture.h"

namespace {

using com::kestrune::ui::UIListItem;
using com::kestrune::ui::UISceneObjectSpawner;
using engine::GameObject;

// Context with two text holders. Reflect registers the fields as _Model and _Caption, while the
// binding paths in the tests say Model and Caption, without the underscore.
class CarRow : public ui_test::ContextBase<CarRow> {
public:
    ui_test::ContextSetter<std::string> _Model{"truck"};
    ui_test::ContextSetter<std::string> _Caption{"Big truck"};
    static void Reflect(engine::TypeBuilder<CarRow>& t) {
        t.Name("CarRow").Namespace("ui_test").Base<ui_test::IContext>();
        t.Field("_Model", &CarRow::_Model);
        t.Field("_Caption", &CarRow::_Caption);
    }
};

// Counts IChildCache calls.
class ChildCacheProbe : public engine::Component, public com::kestrune::ui::IChildCache {
public:
    int told = 0;
    void OnTransformChildrenChanged() override { ++told; }
};

class Spawner : public testing_support::EngineFixture {
protected:
    // The host stays inactive so that each test can fill _objects and set the spawner's flags
    // first, then activate it. The templates hang below an inactive parent, apart from the host,
    // so they never count among the host's children.
    void SetUp() override {
        com::kestrune::ui::RegisterBindingTypes();
        templates = &GameObject::Create("Templates");
        templates->SetActive(false);
        host = &GameObject::Create("Host");
        host->SetActive(false);
        spawner = &host->AddComponent<UISceneObjectSpawner>();
        // The order sets the indices used below: Sedan is 0 and Truck is 1.
        for (const char* name : {"Sedan", "Truck"})
            spawner->_objects.emplace_back(&Template(name, 3));
    }
    // Builds a template whose renderers sit on child objects and not on its root, so a spawner
    // that looked at the root alone would miss all of them.
    GameObject& Template(const std::string& name, int renderers) {
        GameObject& t = GameObject::Create(name);
        t.transform().SetParent(&templates->transform(), false);
        for (int i = 0; i < renderers; ++i) {
            GameObject& part = GameObject::Create("Part" + std::to_string(i));
            part.transform().SetParent(&t.transform(), false);
            part.AddComponent<engine::MeshRenderer>();
        }
        return t;
    }
    // Collects the renderers anew from the current instances. Call it again after each spawn, as
    // the test on shadows does, and do not keep pointers from a copy that may have been replaced.
    std::vector<engine::MeshRenderer*> Renderers() {
        std::vector<engine::MeshRenderer*> out;
        for (const auto& h : spawner->Instances())
            h.Get()->GetComponentsInChildren(out, true);
        return out;
    }
    // Reads the host's direct children instead of Instances(), so it shows what is really in the
    // hierarchy, including a copy that should have gone.
    std::vector<std::string> Spawned() {
        std::vector<std::string> out;
        for (engine::Transform* c : host->transform().Children())
            out.push_back(c->gameObject().name());
        return out;
    }

    GameObject* templates = nullptr;
    GameObject* host = nullptr;
    UISceneObjectSpawner* spawner = nullptr;
};

TEST_F(Spawner, NamesChooseTheirTemplateInAnyLetterCaseAndOthersClear) {
    host->SetActive(true);
    struct Case {
        const char* write;
        std::vector<std::string> shown;
    };
    // The rows run in order on one spawner, so each also checks that the copy before it has gone:
    // after "Sedan", "Van" must leave no child. "Truc" and "Trucks" rule out matching by prefix in
    // either direction. The copy takes the written spelling, so "SEDAN" gives a child named SEDAN
    // although the template is Sedan.
    const Case cases[] = {
        {"truck", {"truck"}}, {"SEDAN", {"SEDAN"}}, {"Sedan", {"Sedan"}}, {"Van", {}},
        {"Truc", {}},         {"Trucks", {}},       {"Truck", {"Truck"}}, {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.write);
        spawner->SetName(c.write);
        EXPECT_EQ(Spawned(), c.shown);
        // A match renames the host too. The rows that clear say nothing about the host's name.
        if (!c.shown.empty()) {
            EXPECT_EQ(host->name(), c.write);
        }
    }
    // With two templates, 2 is the first index past the end and -1 lies before the start; both
    // clear. A copy made by index bears the template's own name.
    const std::pair<int, std::vector<std::string>> indices[] = {
        {1, {"Truck"}}, {0, {"Sedan"}}, {2, {}}, {-1, {}}};
    for (const auto& [index, shown] : indices) {
        SCOPED_TRACE(index);
        spawner->SetIndex(index);
        EXPECT_EQ(Spawned(), shown);
    }
}

TEST_F(Spawner, ACopyWithAListItemIsBoundToTheContextOfTheSpawnersHolder) {
    GameObject& card = Template("Card", 0);
    // The label is listed in the item's _baseBindings, which point into the template. The texts
    // are checked on the copy's own label, so those references must lead to the copied label once
    // the card is copied.
    auto& label = GameObject::Create("Label").AddComponent<ui_test::TextBinding>();
    label.gameObject().transform().SetParent(&card.transform(), false);
    label.propertyBindingPath.bindingPath = "Caption";
    card.AddComponent<UIListItem>()._baseBindings = {&label};
    spawner->_objects = {&card};
    spawner->propertyBindingPath.bindingPath = "Model";
    host->SetActive(true);
    CarRow row;
    // Written before the grab, so the spawn comes from the holder passing on its stored value:
    // "card" finds the template Card, and the copy is bound to the same row at once.
    row._Model.Value("card");
    ui_test::Grab(&row, {spawner});
    ASSERT_EQ(Spawned(), (std::vector<std::string>{"card"}));
    auto* copy = host->transform().GetChild(0)->gameObject().transform().Find("Label");
    auto* text = copy->gameObject().GetComponent<ui_test::TextBinding>();
    EXPECT_EQ(text->text, "Big truck");
    // A write after the spawn must arrive as well, which shows a lasting binding and not just one
    // value handed over at spawn time.
    row._Caption.Value("Small card");
    EXPECT_EQ(text->text, "Small card");
    // Cleared: the copy's bindings are released before it goes.
    spawner->Clear();
    EXPECT_FALSE(row._Caption.Bound());
}

TEST_F(Spawner, EveryRendererOfACopyIsTreatedHoweverManyThereAre) {
    spawner->_objects = {&Template("Bus", 25)};
    spawner->_disableExpensive = true;
    host->SetActive(true);
    spawner->SetIndex(0);
    auto renderers = Renderers();
    ASSERT_EQ(renderers.size(), 25u);
    for (auto* r : renderers) {
        EXPECT_FALSE(r->castShadows());
        EXPECT_FALSE(r->receiveShadows());
    }
    // The same index is written again, and the changed flag must still take effect. It overrides
    // only the casting half of _disableExpensive: shadows are cast again but still not received.
    spawner->_enableShadowCaster = true;
    spawner->SetIndex(0);
    for (auto* r : Renderers()) {
        EXPECT_TRUE(r->castShadows());
        EXPECT_FALSE(r->receiveShadows());
    }
}

TEST_F(Spawner, ASpawnTellsListenersAndTheListAboveAndFollowsTheCanvasGroup) {
    GameObject& root = GameObject::Create("Row");
    root.SetActive(false);
    auto& group = root.AddComponent<engine::CanvasGroup>();
    auto& list = root.AddComponent<com::kestrune::ui::UIBindingList>();
    int updates = 0;
    list._onUpdated.AddListener([&updates] { ++updates; });
    auto& probe = GameObject::Create("Cache").AddComponent<ChildCacheProbe>();
    // The host goes below the row before either is activated, so the spawner starts with the list
    // and the canvas group already above it.
    host->transform().SetParent(&root.transform(), false);
    // The listener is given as an object, and the call arrives through the IChildCache component
    // on it.
    spawner->_transformChangedListener = &probe.gameObject();
    spawner->_watchCanvasGroupVisibility = true;
    host->SetActive(true);
    root.SetActive(true);
    // The group is already invisible when the copy is made, so the new renderers must start
    // disabled without waiting for a change of alpha.
    group.SetAlpha(0.0f);
    spawner->SetName("Truck");
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(probe.told, 1);
    for (auto* r : Renderers())
        EXPECT_FALSE(r->enabled());
    // A half transparent group counts as visible. A frame is run before the check, so the switch
    // need not happen inside SetAlpha.
    group.SetAlpha(0.5f);
    Frames(1);
    for (auto* r : Renderers())
        EXPECT_TRUE(r->enabled());
}

}  // namespace
