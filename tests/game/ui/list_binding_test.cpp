// List bindings: a context list shown as one object per item, made from a template or taken
// from a pool, bound to its item, moved, released and destroyed as the list changes; the
// polymorphic list's mappings; and the refusals of changes a list cannot honour.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/abstract_ui_binding_list.h"
#include "game/ui/binding_types.h"
#include "game/ui/ui_binding_list.h"
#include "game/ui/ui_list_item.h"
#include "game/ui/ui_polymorphic_list_binding.h"
#include "platform/core/engine.h"
#include "support/engine_fixture.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::AbstractUIBindingList;
using com::kestrune::ui::Mapping;
using com::kestrune::ui::UIBindingList;
using com::kestrune::ui::UIListItem;
using com::kestrune::ui::UIPolymorphicListBinding;
using engine::GameObject;
using engine::LogLevel;

// Another row type for the polymorphic list.
class BadgeContext : public ContextBase<BadgeContext> {
public:
    explicit BadgeContext(std::string name = {}) : _Name(std::move(name)) {}
    ContextSetter<std::string> _Name;

    static void Reflect(engine::TypeBuilder<BadgeContext>& t) {
        t.Name("BadgeContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Name", &BadgeContext::_Name);
    }
};

// A row: a name, a nested list of its own, and a button that removes the row.
class RowContext : public ContextBase<RowContext> {
public:
    explicit RowContext(std::string name = {}) : _Name(std::move(name)) {}
    ContextSetter<std::string> _Name;
    ContextListContainer<BadgeContext> _Children;
    // Supplied by the test, so a press can do anything, including removing the very row whose
    // button is being clicked. Left empty, a press does nothing.
    std::function<void(RowContext*)> onPressed;

    void Pressed() {
        if (onPressed)
            onPressed(this);
    }

    static void Reflect(engine::TypeBuilder<RowContext>& t) {
        t.Name("RowContext").Namespace("ui_test").Base<IContext>();
        t.Field("_Name", &RowContext::_Name);
        t.Field("_Children", &RowContext::_Children);
        t.Method("Pressed", &RowContext::Pressed);
    }
};

// A screen with a list of rows and a second list of another row type.
class ListScreen : public ContextBase<ListScreen> {
public:
    ContextListContainer<RowContext> _Rows;
    ContextListContainer<IContext> _Mixed;

    static void Reflect(engine::TypeBuilder<ListScreen>& t) {
        t.Name("ListScreen").Namespace("ui_test").Base<IContext>();
        t.Field("_Rows", &ListScreen::_Rows);
        t.Field("_Mixed", &ListScreen::_Mixed);
    }
};

// A context type that nothing maps.
class StrayContext : public ContextBase<StrayContext> {
public:
    static void Reflect(engine::TypeBuilder<StrayContext>& t) {
        t.Name("StrayContext").Namespace("ui_test").Base<IContext>();
    }
};

// Records OnPooled calls (a binding inside a released item is told).
class PooledProbe : public TextBinding {
public:
    int pooled = 0;
    void OnPooled() override { ++pooled; }
    static void Reflect(engine::TypeBuilder<PooledProbe>& t) {
        t.Name("PooledProbe").Namespace("ui_test").Base<TextBinding>();
    }
};

GameObject& Child(GameObject& parent, const std::string& name) {
    GameObject& child = GameObject::Create(name);
    child.transform().SetParent(&parent.transform(), false);
    return child;
}

enum class Template { Element, Item };
// Gives the template kind as text for the names of the parameterised tests.
std::string Name(Template t) {
    return t == Template::Element ? "Element" : "Item";
}

class ListBinding : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        com::kestrune::ui::RegisterBindingTypes();
        // Item types are found by their registered names.
        engine::RegisterTypes<RowContext, BadgeContext, StrayContext, TextBinding>();
        // Row templates are parented under this switched-off object, which keeps them apart from
        // the lists that show copies of them.
        templates = &GameObject::Create("Templates");
        templates->SetActive(false);
    }

    // A row template: "Row" with a label bound to Name, a button bound to Pressed and a nested
    // list bound to Children (whose rows are plain labels).
    GameObject& RowTemplate(bool withNested = false) {
        GameObject& row = Child(*templates, "Row");
        // The label is a PooledProbe rather than a plain TextBinding so that tests can count the
        // release calls reaching a row. It is still found as a TextBinding by Shown and LabelOf.
        auto& label = Child(row, "Label").AddComponent<PooledProbe>();
        label.propertyBindingPath.bindingPath = "Name";
        auto& button = Child(row, "Button").AddComponent<ClickBinding>();
        button.methodBindingPath.bindingPath = "Pressed";
        auto& item = row.AddComponent<UIListItem>();
        // The item's bindings are listed by hand here. A nested list has to be appended below as
        // well, since it is a binding of the row like the label and the button.
        item._baseBindings = {&label, &button};
        if (withNested) {
            auto& nested = Child(row, "Nested").AddComponent<UIBindingList>();
            nested.listBindingPath.bindingPath = "Children";
            // The leaf is a second template beside the row, not a child of it, so a copied row
            // starts with an empty nested list and not with a stray leaf.
            GameObject& leaf = Child(*templates, "Leaf");
            Child(leaf, "Label").AddComponent<TextBinding>().propertyBindingPath.bindingPath =
                "Name";
            nested._element = &leaf;
            item._baseBindings.emplace_back(&nested);
        }
        return row;
    }

    UIBindingList& MakeList(Template kind, bool pooled = false, int poolCount = 10,
                            bool withNested = false) {
        // Configured before it wakes, as a data file does.
        GameObject& object = GameObject::Create("List");
        object.SetActive(false);
        auto& list = object.AddComponent<UIBindingList>();
        list.listBindingPath.bindingPath = "Rows";
        list._useSimplePooling = pooled;
        list._maxPoolCount = poolCount;
        GameObject& row = RowTemplate(withNested);
        // Exactly one of the two template fields is set, which selects how the list makes its
        // rows. The row object is the same for both, so the parameterised tests can expect the
        // same results.
        if (kind == Template::Item)
            list._item = row.GetComponent<UIListItem>();
        else
            list._element = &row;
        object.SetActive(true);
        return list;
    }

    // Binds through the screen, so the list's path "Rows" leads to _Rows and later changes to that
    // container reach the list. Tests that call Add or Apply on the list directly skip this step.
    void Bind(AbstractUIBindingList& list) { Grab(&screen, {&list}); }

    RowContext& Row(const std::string& name) {
        // Each row is held by pointer, so references handed out earlier stay valid when the vector
        // grows. Rows are kept in creation order, which lets tests use rows[1] for the second row
        // made.
        rows.push_back(std::make_unique<RowContext>(name));
        return *rows.back();
    }

    // The texts of the active children's labels, in child order.
    static std::vector<std::string> Shown(const GameObject& list) {
        std::vector<std::string> out;
        for (const engine::Transform* child : list.transform().Children()) {
            const GameObject& o = child->gameObject();
            // Spare and released pool slots stay children of the list but are switched off, so
            // leaving them out gives what a player would see.
            if (!o.activeSelf())
                continue;
            const engine::Transform* label = o.transform().Find("Label");
            // The text comes from a child called "Label", or from the object itself if there is no
            // such child. An object with no text at all is shown by its name in angle brackets, as
            // "<Header>" is.
            const TextBinding* text = label ? label->gameObject().GetComponent<TextBinding>()
                                            : o.GetComponent<TextBinding>();
            out.push_back(text ? text->text : "<" + o.name() + ">");
        }
        return out;
    }
    // The row must have a "Label" child with a TextBinding, because neither lookup is checked.
    static TextBinding& LabelOf(GameObject& row) {
        return *row.transform().Find("Label")->gameObject().GetComponent<TextBinding>();
    }

    GameObject* templates = nullptr;
    ListScreen screen;
    std::vector<std::unique_ptr<RowContext>> rows;
};

using Strings = std::vector<std::string>;

// Runs each test for both template kinds, with and without pooling, giving four combinations that
// must look the same on screen.
class ListBindingKinds : public ListBinding,
                         public ::testing::WithParamInterface<std::tuple<Template, bool>> {
protected:
    Template kind() const { return std::get<0>(GetParam()); }
    bool pooled() const { return std::get<1>(GetParam()); }
};

TEST_P(ListBindingKinds, AListFilledBeforeBindingShowsItsItemsInOrderEachBoundToItsItem) {
    UIBindingList& list = MakeList(kind(), pooled());
    for (const char* n : {"a", "b", "c"})
        screen._Rows.List().Add(&Row(n));
    Bind(list);
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"a", "b", "c"}));
    // Changing the second row's name must alter only the second text, which shows that each object
    // is bound to its own item and not merely filled once.
    rows[1]->_Name.Value("B");
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"a", "B", "c"}));
    // Goes from item to object and back again, so the two lookups have to agree.
    EXPECT_EQ(list.GetContext(list.GetSceneObjectForContext(rows[2].get())), rows[2].get());
}

TEST_P(ListBindingKinds, InsertAndSortPlaceItemsAfterTheChildrenTheListHadBefore) {
    UIBindingList& list = MakeList(kind(), pooled());
    // Added before binding, this child must keep the first place. List index 0 is therefore the
    // second child, and the row "x" inserted at 0 lands behind the header.
    Child(list.gameObject(), "Header");
    Bind(list);
    screen._Rows.List().Add(&Row("a"));
    screen._Rows.List().Add(&Row("b"));
    screen._Rows.List().Insert(0, &Row("x"));
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"<Header>", "x", "a", "b"}));
    // Index 3 equals the number of items at this point, so this is an insert at the very end.
    screen._Rows.List().Insert(3, &Row("z"));
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"<Header>", "x", "a", "b", "z"}));
    // Sorted a, b, x, z: each pushed to the top in turn, so the screen shows the reverse.
    screen._Rows.List().Sort([](RowContext* l, RowContext* r) {
        return l->_Name.CachedValue() < r->_Name.CachedValue();
    });
    // Traced by moves to the top: a, then b a, then x b a, then z x b a. The header stays in front
    // because "top" means the first place after the children the list had before.
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"<Header>", "z", "x", "b", "a"}));
}

TEST_P(ListBindingKinds, ARemovedItemGoesAndItsBindingsAreDetached) {
    UIBindingList& list = MakeList(kind(), pooled());
    Bind(list);
    RowContext& a = Row("a");
    screen._Rows.List().Add(&a);
    screen._Rows.List().Add(&Row("b"));
    // The object is fetched before the removal, since afterwards the list no longer links it to
    // the item and the lookup gives null.
    GameObject* object = list.GetSceneObjectForContext(&a);
    ASSERT_NE(object, nullptr);
    TextBinding& label = LabelOf(*object);
    // The cast holds because RowTemplate puts a PooledProbe on each label and the shown row is
    // made from that template.
    auto& probe = static_cast<PooledProbe&>(label);
    screen._Rows.List().Remove(&a);
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"b"}));
    EXPECT_EQ(list.GetSceneObjectForContext(&a), nullptr);
    // Only a pooled row may still be looked at through the references taken above. Without pooling
    // the row is given up for destruction, so that branch checks the list and the context instead.
    if (pooled()) {
        EXPECT_FALSE(object->activeSelf());
        EXPECT_EQ(probe.pooled, 1);
        a._Name.Value("changed");
        EXPECT_EQ(label.text, "a");  // the pooled label no longer listens
        EXPECT_TRUE(label.AttachedHolders().empty());
    } else {
        // Only the object of "b" remains. ChildCount includes inactive children, so a removed row
        // that was just hidden would be noticed.
        EXPECT_EQ(list.gameObject().transform().ChildCount(), 1);
        a._Name.Value("changed");  // nothing left to reach (ASan would catch a stale callback)
        EXPECT_FALSE(a._Name.Bound());
    }
}

TEST_P(ListBindingKinds, ReleasingAnItemClearsTheListsInsideItFirst) {
    UIBindingList& list = MakeList(kind(), pooled(), 10, /*withNested*/ true);
    Bind(list);
    RowContext& parent = Row("parent");
    BadgeContext leaf1("leaf1");
    BadgeContext leaf2("leaf2");
    // The children are added before the parent is shown, so the nested list has to pick them up
    // while its row is being bound.
    parent._Children.List().Add(&leaf1);
    parent._Children.List().Add(&leaf2);
    screen._Rows.List().Add(&parent);
    GameObject* row = list.GetSceneObjectForContext(&parent);
    ASSERT_NE(row, nullptr);
    auto* nested = row->transform().Find("Nested")->gameObject().GetComponent<UIBindingList>();
    ASSERT_EQ(nested->ShownCount(), 2);
    EXPECT_EQ(Shown(nested->gameObject()), (Strings{"leaf1", "leaf2"}));
    // A handle can be tested after its component has been destroyed, where the raw pointer could
    // not. It tells the pooled case from the instantiated one below.
    const engine::Handle<UIBindingList> kept(nested);
    screen._Rows.List().Clear();
    // Pooled, the row stays (and its nested list is empty); otherwise it is gone.
    EXPECT_EQ(static_cast<bool>(kept), pooled());
    if (UIBindingList* stays = kept.Get()) {
        EXPECT_EQ(stays->ShownCount(), 0);
    }
    // These hold in both modes: neither the leaf nor the parent's child list may keep a callback
    // into a released row, whether the row object survives or not.
    EXPECT_FALSE(leaf1._Name.Bound());
    EXPECT_FALSE(parent._Children.List().Bound());
}

INSTANTIATE_TEST_SUITE_P(, ListBindingKinds,
                         ::testing::Combine(::testing::Values(Template::Element, Template::Item),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // Builds names such as "ElementPooled" or "ItemInstantiated" from the
                             // tuple, so a failing combination can be read from the test's name.
                             return Name(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Pooled" : "Instantiated");
                         });

TEST_F(ListBinding, ReleasingAnItemClearsAPolymorphicListInsideItToo) {
    // A row whose badges come from a polymorphic list.
    GameObject& row = Child(*templates, "Row");
    // This row is put together by hand because RowTemplate can only nest a UIBindingList. The
    // label and the polymorphic list are registered together in the row's UIListItem further down.
    auto& label = Child(row, "Label").AddComponent<TextBinding>();
    label.propertyBindingPath.bindingPath = "Name";
    auto& nested = Child(row, "Badges").AddComponent<UIPolymorphicListBinding>();
    nested.listBindingPath.bindingPath = "Children";
    GameObject& leaf = Child(*templates, "Badge");
    auto& leafLabel = Child(leaf, "Label").AddComponent<TextBinding>();
    leafLabel.propertyBindingPath.bindingPath = "Name";
    leaf.AddComponent<UIListItem>()._baseBindings = {&leafLabel};
    Mapping m;
    // The type is named by the namespace and name that BadgeContext registers in Reflect, joined
    // by a dot.
    m._typeName = "ui_test.BadgeContext";
    m._item = leaf.GetComponent<UIListItem>();
    nested._mappings = {m};
    row.AddComponent<UIListItem>()._baseBindings = {&label, &nested};

    GameObject& object = GameObject::Create("List");
    object.SetActive(false);
    auto& list = object.AddComponent<UIBindingList>();
    list.listBindingPath.bindingPath = "Rows";
    list._item = row.GetComponent<UIListItem>();
    // Pooled: the row object stays, so only the release itself can let the badges go.
    list._useSimplePooling = true;
    list._maxPoolCount = 2;
    object.SetActive(true);
    Bind(list);
    RowContext& parent = Row("parent");
    BadgeContext badge("new");
    parent._Children.List().Add(&badge);
    screen._Rows.List().Add(&parent);
    // The nested list is looked up in the shown row, because the variable nested refers to the one
    // in the template, which is never bound to the parent.
    auto* shownNested = list.GetSceneObjectForContext(&parent)
                            ->transform()
                            .Find("Badges")
                            ->gameObject()
                            .GetComponent<UIPolymorphicListBinding>();
    ASSERT_EQ(shownNested->ShownCount(), 1);
    screen._Rows.List().Remove(&parent);
    // The pooled row still exists here, so its nested list can be asked directly. A count of 0
    // shows that the release cleared it and did not leave the badge for the next user of the slot.
    EXPECT_EQ(shownNested->ShownCount(), 0);
    EXPECT_FALSE(badge._Name.Bound());
    EXPECT_FALSE(parent._Children.List().Bound());
}

// ---- Pooling --------------------------------------------------------------------------------

TEST_F(ListBinding, APoolIsUsedInOrderAfterTheListsChildrenAndFromSlotZeroAfterClear) {
    UIBindingList& list = MakeList(Template::Item, /*pooled*/ true, 10);
    // The spacer takes child index 0, so StartIndex must be 1 and pool slot i must sit at child
    // index 1 + i, for example slot 9 at index 10.
    Child(list.gameObject(), "Spacer");
    Bind(list);
    // Ten rows fill the ten slots exactly, so each slot must be used once, in pool order.
    for (int i = 0; i < 10; ++i)
        screen._Rows.List().Add(&Row("r" + std::to_string(i)));
    const auto& pool = list.PoolListItem();
    ASSERT_EQ(pool.size(), 10u);
    EXPECT_EQ(list.StartIndex(), 1);
    for (int i = 0; i < 10; ++i) {
        GameObject& slot = pool[i]->gameObject();
        EXPECT_TRUE(slot.activeSelf()) << i;
        EXPECT_EQ(slot.transform().GetSiblingIndex(), 1 + i) << i;
        EXPECT_EQ(LabelOf(slot).text, "r" + std::to_string(i));
    }
    screen._Rows.List().Clear();
    for (const auto& item : pool)
        EXPECT_FALSE(item->gameObject().activeSelf());
    // After ten adds the pool has gone through all its slots. Clear must also start the order
    // again, so this eleventh add gets slot 0.
    screen._Rows.List().Add(&Row("again"));
    EXPECT_EQ(list.GetSceneObjectForContext(rows.back().get()), &pool[0]->gameObject());
}

TEST_F(ListBinding, AFullPoolRefusesANewItemInsteadOfTakingAShownObject) {
    testing_support::LogCapture log;
    UIBindingList& list = MakeList(Template::Element, /*pooled*/ true, 3);
    Bind(list);
    // Four rows meet three slots. Adding "d" must fail with one warning and leave the three shown
    // rows alone, although the context list itself does hold "d".
    for (const char* n : {"a", "b", "c", "d"})
        screen._Rows.List().Add(&Row(n));
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"a", "b", "c"}));
    EXPECT_EQ(list.GetSceneObjectForContext(rows[3].get()), nullptr);
    EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
    // A removed item's slot serves the next one, wherever the rotation stands.
    screen._Rows.List().Remove(rows[1].get());
    screen._Rows.List().Add(&Row("e"));
    // Slot 1, freed by "b", now serves "e", but its object is moved behind "c", so the screen
    // follows the order of adding and not that of the slots. The refused "d" does not appear by
    // itself when a slot becomes free.
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"a", "c", "e"}));
    EXPECT_EQ(LabelOf(*list.GetSceneObjectForContext(rows[0].get())).text, "a");
}

TEST_F(ListBinding, PoolSizesOutsideTheirRangeAreReportedAndMadeSafe) {
    struct Case {
        int count;
        bool pooled;
        int slots;
    };
    // A count of 0 or less switches pooling off and leaves no slots, 1 is accepted as it is, and
    // 5000 is cut down to 1000 slots with pooling kept on.
    const Case cases[] = {{0, false, 0}, {-5, false, 0}, {1, true, 1}, {5000, true, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        testing_support::LogCapture log;
        UIBindingList& list = MakeList(Template::Element, /*pooled*/ true, c.count);
        // The row is added straight to the list, without a bound screen, as only the pool setup
        // matters. The row must be shown in each case, also when pooling was switched off.
        list.Add(&Row("a"));
        // Of the four counts only 1 is valid, so it logs nothing and the others log one error
        // each.
        EXPECT_EQ(log.CountAt(LogLevel::Error), c.count == 1 ? 0 : 1);
        EXPECT_EQ(list.Pooled(), c.pooled);
        EXPECT_EQ(Shown(list.gameObject()), (Strings{"a"}));
        EXPECT_EQ(static_cast<int>(list.PoolSceneObject().size()), c.slots);
        // Removes this case's list at once, so it is gone before the next case builds its own.
        engine.DestroyImmediate(list.gameObject());
    }
}

// ---- Changes a list cannot honour -----------------------------------------------------------

TEST_F(ListBinding, ChangesForItemsThatAreNotShownAreIgnoredWithAWarning) {
    struct Case {
        const char* name;
        std::function<void(UIBindingList&, RowContext& shown, RowContext& stranger)> change;
    };
    // Each case calls Apply directly with a change number and an item. As the case names tell, 0
    // adds, 1 removes, 2 pushes and 100 inserts.
    const Case cases[] = {
        {"add again", [](UIBindingList& l, RowContext& s, RowContext&) { l.Apply(0, &s); }},
        {"insert again", [](UIBindingList& l, RowContext& s, RowContext&) { l.Apply(100, &s); }},
        {"remove a stranger", [](UIBindingList& l, RowContext&, RowContext& x) { l.Apply(1, &x); }},
        {"push a stranger", [](UIBindingList& l, RowContext&, RowContext& x) { l.Apply(2, &x); }},
        {"add nothing", [](UIBindingList& l, RowContext&, RowContext&) { l.Apply(0, nullptr); }},
        {"remove nothing", [](UIBindingList& l, RowContext&, RowContext&) { l.Apply(1, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIBindingList& list = MakeList(Template::Item);
        RowContext& shown = Row("shown");
        RowContext& other = Row("other");
        RowContext& stranger = Row("stranger");
        list.Add(&shown);
        list.Add(&other);
        // Capturing starts after the two valid adds, so the single warning expected below can only
        // come from the change under test.
        testing_support::LogCapture log;
        c.change(list, shown, stranger);
        EXPECT_EQ(log.CountAt(LogLevel::Warning), 1);
        EXPECT_EQ(Shown(list.gameObject()), (Strings{"shown", "other"}));
        // Counts inactive children too, which Shown leaves out, so a half-made object left behind
        // by a refused add would be found.
        EXPECT_EQ(list.gameObject().transform().ChildCount(), 2);
        // The first object still belongs to its item and follows it.
        shown._Name.Value("still");
        EXPECT_EQ(Shown(list.gameObject()), (Strings{"still", "other"}));
    }
}

TEST_F(ListBinding, ARowRemovedInsideItsOwnClickIsDestroyedAtTheEndOfTheFrame) {
    UIBindingList& list = MakeList(Template::Item);
    Bind(list);
    RowContext& a = Row("a");
    // The removal runs inside the button's own Click. Destroying the row on the spot would take
    // away the object whose method is still running, which is why the destruction has to wait.
    a.onPressed = [this](RowContext* self) { screen._Rows.List().Remove(self); };
    screen._Rows.List().Add(&a);
    screen._Rows.List().Add(&Row("b"));
    GameObject* row = list.GetSceneObjectForContext(&a);
    auto* button = row->transform().Find("Button")->gameObject().GetComponent<ClickBinding>();
    // Taken after both rows are shown, so the only later change in the number of objects is the
    // loss of the clicked row.
    const std::size_t objects = engine.ObjectCount();
    button->Click();  // the click's caller is still on the stack here
    // The row still exists right after the click, but it has already left the list: it is neither
    // shown nor counted as a child.
    EXPECT_EQ(engine.ObjectCount(), objects);
    EXPECT_EQ(Shown(list.gameObject()), (Strings{"b"}));
    EXPECT_EQ(list.gameObject().transform().ChildCount(), 1);
    Frames(1);
    EXPECT_EQ(engine.ObjectCount(), objects - 3);  // the row, its label and its button
}

// ---- The polymorphic list -------------------------------------------------------------------

class PolymorphicList : public ListBinding {
protected:
    UIPolymorphicListBinding& MakePolymorphic(std::vector<std::pair<std::string, std::string>> map,
                                              bool pooled = false) {
        GameObject& object = GameObject::Create("Mixed");
        object.SetActive(false);
        auto& list = object.AddComponent<UIPolymorphicListBinding>();
        list.listBindingPath.bindingPath = "Mixed";
        list._useSimplePooling = pooled;
        for (const auto& [typeName, rowName] : map) {
            // Each mapping gets its own template, renamed to rowName, so the name of a shown
            // object tells which mapping it was made from.
            GameObject& row = RowTemplate();
            row.SetName(rowName);
            Mapping m;
            m._typeName = typeName;
            m._item = row.GetComponent<UIListItem>();
            list._mappings.push_back(m);
        }
        object.SetActive(true);
        return list;
    }
    static std::vector<std::string> Names(const GameObject& list) {
        std::vector<std::string> out;
        // Joins object name and label text, as in "RowT(Clone):r". Unlike Shown it also takes in
        // inactive children, and it needs a label in each of them.
        for (const engine::Transform* child : list.transform().Children())
            out.push_back(child->gameObject().name() + ":" + LabelOf(child->gameObject()).text);
        return out;
    }
    static TextBinding& LabelOf(const GameObject& row) {
        return *row.transform().Find("Label")->gameObject().GetComponent<TextBinding>();
    }
};

TEST_F(PolymorphicList, EachItemIsMadeFromTheTemplateOfItsExactType) {
    auto& list =
        MakePolymorphic({{"ui_test.RowContext", "RowT"}, {"ui_test.BadgeContext", "BadgeT"}});
    RowContext& row = Row("r");
    BadgeContext badge("b");
    // The badge goes in first although its mapping comes second, so a list that picked templates
    // by position and not by type would give the wrong names.
    screen._Mixed.List().Add(&badge);
    screen._Mixed.List().Add(&row);
    Bind(list);
    EXPECT_EQ(Names(list.gameObject()), (Strings{"BadgeT(Clone):b", "RowT(Clone):r"}));
}

TEST_F(PolymorphicList, MappingsAndItemsItCannotUseAreReportedAndSkipped) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> mappings;
        bool pooled;
        LogLevel level;
        Strings shown;
    };
    // The same single row is expected in each case: a bad mapping, an unmapped item or an
    // unsupported setting costs only itself. For the repeated type the first mapping wins, so
    // "Again" never shows up.
    const Case cases[] = {
        {"an item without a mapping",
         {{"ui_test.RowContext", "RowT"}},
         false,
         LogLevel::Error,
         {"RowT(Clone):r"}},
        {"an unknown type name",
         {{"ui_test.RowContext", "RowT"}, {"ui_test.NoSuchContext", "X"}},
         false,
         LogLevel::Error,
         {"RowT(Clone):r"}},
        {"a type that is no context",
         {{"ui_test.RowContext", "RowT"}, {"ui_test.TextBinding", "X"}},
         false,
         LogLevel::Error,
         {"RowT(Clone):r"}},
        {"a second mapping for a type",
         {{"ui_test.RowContext", "RowT"}, {"ui_test.RowContext", "Again"}},
         false,
         LogLevel::Warning,
         {"RowT(Clone):r"}},
        {"simple pooling",
         {{"ui_test.RowContext", "RowT"}},
         true,
         LogLevel::Error,
         {"RowT(Clone):r"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        auto& list = MakePolymorphic(c.mappings, c.pooled);
        RowContext& row = Row("r");
        StrayContext stray;
        // The screen is shared by all cases, so the items of the case before are taken out first.
        screen._Mixed.List().Clear();
        screen._Mixed.List().Add(&row);
        if (std::string(c.name) == "an item without a mapping")
            screen._Mixed.List().Add(&stray);
        Bind(list);
        EXPECT_EQ(Names(list.gameObject()), c.shown);
        // Counts only the level this case names, and expects the problem to be reported once.
        EXPECT_EQ(log.CountAt(c.level), 1);
        // Pooling must be off at the end even in the case that asked for it, because this list
        // refuses simple pooling.
        EXPECT_FALSE(list.Pooled());
        // Lists of earlier cases are not destroyed, so each is unhooked from the container here.
        // Otherwise the next case's Clear and Add would still reach it.
        screen._Mixed.List().ClearDelegates(&list);
    }
}

}  // namespace
}  // namespace ui_test
