// Context lists: change codes announced before the change, replay to the first listener,
// sorting, refused out-of-range changes, and the container a context keeps its list in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_doubles.h"
#include "game/ui/context_list.h"
#include "support/log_capture.h"

namespace ui_test {
namespace {

using com::kestrune::ui::AnyCallback;
using com::kestrune::ui::Callback;
using com::kestrune::ui::State;
using engine::LogLevel;

// A list listener: every (code, item) and the list's count when it arrived.
struct Recorder {
    // The count is sampled inside the callback, which lets a test tell whether the announcement
    // came before or after the list changed.
    struct Change {
        int code;
        IContext* item;
        int count;
    };
    std::vector<Change> changes;
    // Optional: while it is null, changes are recorded with a count of -1.
    const ContextList<ItemContext>* list = nullptr;

    // The recorder itself is the callback's target, so ClearDelegates(&recorder) can find and
    // remove it. The lambda captures this, so the recorder must stay at the same address for as
    // long as it is attached.
    Callback<void(int, IContext*)> Dispatcher() {
        return {this, [this](int code, IContext* item) {
                    changes.push_back({code, item, list ? list->Count() : -1});
                }};
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& c : changes)
            codes.push_back(c.code);
        return codes;
    }
};

// A list of three named items.
struct ThreeItems {
    // Declared before the list, which holds pointers to these items, so they are destroyed after
    // it.
    ItemContext a{"a"}, b{"b"}, c{"c"};
    ContextList<ItemContext> list;
    Recorder recorder;
    // Fills the list while nobody listens and leaves the recorder unattached, so a test that
    // attaches it first receives three replayed adds.
    ThreeItems() {
        list.Add(&a);
        list.Add(&b);
        list.Add(&c);
        recorder.list = &list;
    }
};

// Items added with no listener are kept for replay and arrive as ordinary adds, code 0, in list
// order. The replay is spent on the first listener, so the second one hears nothing although the
// list still holds three items.
TEST(ContextLists, ContentFilledBeforeBindingIsReplayedToTheFirstListenerOnly) {
    ThreeItems t;
    EXPECT_TRUE(t.list.InitialValueSet());
    t.list.AddDelegate(t.recorder.Dispatcher());
    ASSERT_EQ(t.recorder.changes.size(), 3u);
    EXPECT_EQ(t.recorder.changes[0].item, &t.a);
    EXPECT_EQ(t.recorder.changes[1].item, &t.b);
    EXPECT_EQ(t.recorder.changes[2].item, &t.c);
    EXPECT_EQ(t.recorder.Codes(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(t.list.Bound());

    Recorder second;
    t.list.AddDelegate(second.Dispatcher());
    EXPECT_TRUE(second.changes.empty());
}

TEST(ContextLists, ChangesMadeWhileBoundAreNotReplayedLater) {
    ContextList<ItemContext> list;
    Recorder first, second;
    list.AddDelegate(first.Dispatcher());
    ItemContext a{"a"};
    // The bound listener hears this add at once, so InitialValueSet stays false and nothing is
    // saved for replay. A listener attached later therefore gets nothing, even though the list
    // still contains the item.
    list.Add(&a);
    EXPECT_FALSE(list.InitialValueSet());
    EXPECT_EQ(first.changes.size(), 1u);

    list.ClearDelegates(&first);
    EXPECT_FALSE(list.Bound());
    list.AddDelegate(second.Dispatcher());
    EXPECT_TRUE(second.changes.empty());
}

TEST(ContextLists, EveryMutatorAnnouncesItsCodeAndItemBeforeChangingTheList) {
    ItemContext x{"x"};
    struct Case {
        const char* name;
        void (*change)(ThreeItems&, ItemContext&);
        int code;
        int itemIndex;  // index into {a, b, c, x}, or -1 for none
        int countAfter;
    };
    // Insert announces 100 plus the index, so index 2 gives 102 and index 3, the end of a
    // three-item list, gives 103. RemoveAt shares code 1 with Remove and reports the item it found
    // at the index. Clear announces once, with code 3 and a null item, not once per item.
    const Case cases[] = {
        {"Add", [](ThreeItems& t, ItemContext& i) { t.list.Add(&i); }, 0, 3, 4},
        {"Remove", [](ThreeItems& t, ItemContext&) { t.list.Remove(&t.b); }, 1, 1, 2},
        {"Insert", [](ThreeItems& t, ItemContext& i) { t.list.Insert(2, &i); }, 102, 3, 4},
        {"Insert at end", [](ThreeItems& t, ItemContext& i) { t.list.Insert(3, &i); }, 103, 3, 4},
        {"RemoveAt", [](ThreeItems& t, ItemContext&) { t.list.RemoveAt(2); }, 1, 2, 2},
        {"Clear", [](ThreeItems& t, ItemContext&) { t.list.Clear(); }, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case, so the starting count is three every time.
        ThreeItems t;
        t.list.AddDelegate(t.recorder.Dispatcher());
        // Drops the three replayed adds, leaving just the announcement of the change under test.
        t.recorder.changes.clear();
        c.change(t, x);
        IContext* items[] = {&t.a, &t.b, &t.c, &x};
        ASSERT_EQ(t.recorder.changes.size(), 1u);
        EXPECT_EQ(t.recorder.changes[0].code, c.code);
        EXPECT_EQ(t.recorder.changes[0].item, c.itemIndex < 0 ? nullptr : items[c.itemIndex]);
        EXPECT_EQ(t.recorder.changes[0].count, 3);  // seen before the change
        EXPECT_EQ(t.list.Count(), c.countAfter);
    }
}

// Inserting x at index 1 turns a, b, c into a, x, b, c, so b moves from index 1 to 2.
TEST(ContextLists, InsertPlacesTheItemAtItsIndex) {
    ThreeItems t;
    ItemContext x{"x"};
    t.list.Insert(1, &x);
    EXPECT_EQ(t.list.IndexOf(&x), 1);
    EXPECT_EQ(t.list[2], &t.b);
}

// Sort announces code 2 once per item, in ascending order. A listener that moves each announced
// item to the front therefore ends up with the reverse of the sorted list.
TEST(ContextLists, SortPushesEachItemToTheTopInSortedOrder) {
    ItemContext c{"c"}, a{"a"}, b{"b"};
    ContextList<ItemContext> list;
    list.Add(&c);
    list.Add(&a);
    list.Add(&b);
    Recorder recorder;
    list.AddDelegate(recorder.Dispatcher());
    recorder.changes.clear();

    list.Sort([](const ItemContext* l, const ItemContext* r) {
        return l->_Name.CachedValue() < r->_Name.CachedValue();
    });
    ASSERT_EQ(recorder.changes.size(), 3u);
    EXPECT_EQ(recorder.Codes(), (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(recorder.changes[0].item, &a);
    EXPECT_EQ(recorder.changes[1].item, &b);
    EXPECT_EQ(recorder.changes[2].item, &c);

    // Each push moves the item's object to the first position: the screen shows c, b, a.
    std::vector<IContext*> shown{&c, &a, &b};
    // Starting from c, a, b: pushing a gives a, c, b; pushing b gives b, a, c; pushing c gives c,
    // b, a.
    for (const auto& change : recorder.changes) {
        std::erase(shown, change.item);
        shown.insert(shown.begin(), change.item);
    }
    EXPECT_EQ(shown, (std::vector<IContext*>{&c, &b, &a}));
}

// The comparison returns an int whose sign carries the order. Read as a plain bool, any nonzero
// result would mean "less", whichever way round the items were, so the sort has to tell the two
// return types apart.
TEST(ContextLists, SortAcceptsAThreeWayComparison) {
    ThreeItems t;
    t.list.Sort([](const ItemContext* l, const ItemContext* r) {
        return r->_Name.CachedValue().compare(l->_Name.CachedValue());  // descending
    });
    EXPECT_EQ(t.list[0], &t.c);
    EXPECT_EQ(t.list[2], &t.a);
}

// The announcement goes out before the list knows whether the item is present. A listener must
// therefore cope with code 1 for an item it never received; the return value alone reports the
// miss.
TEST(ContextLists, RemovingAnItemThatIsNotThereIsStillAnnounced) {
    ThreeItems t;
    t.list.AddDelegate(t.recorder.Dispatcher());
    t.recorder.changes.clear();
    ItemContext stranger{"s"};
    EXPECT_FALSE(t.list.Remove(&stranger));
    ASSERT_EQ(t.recorder.changes.size(), 1u);
    EXPECT_EQ(t.recorder.changes[0].code, 1);
    EXPECT_EQ(t.recorder.changes[0].item, &stranger);
    EXPECT_EQ(t.list.Count(), 3);
}

TEST(ContextLists, OutOfRangeChangesAreRefusedBeforeAnythingIsAnnounced) {
    struct Case {
        const char* name;
        bool (*change)(ContextList<ItemContext>&, ItemContext&);
        const char* message;
    };
    // With three items, Insert accepts 0 to 3 and RemoveAt 0 to 2. The cases take the nearest
    // index outside each end: 4 and -1 for Insert, 3 and -1 for RemoveAt.
    const Case cases[] = {
        {"Insert past the end",
         [](ContextList<ItemContext>& l, ItemContext& x) { return l.Insert(4, &x); },
         "ContextList<T>:Insert index 4 is out of range for a list of 3"},
        {"Insert before the start",
         [](ContextList<ItemContext>& l, ItemContext& x) { return l.Insert(-1, &x); },
         "ContextList<T>:Insert index -1 is out of range for a list of 3"},
        {"RemoveAt the count",
         [](ContextList<ItemContext>& l, ItemContext&) { return l.RemoveAt(3); },
         "ContextList<T>:RemoveAt index 3 is out of range for a list of 3"},
        {"RemoveAt below zero",
         [](ContextList<ItemContext>& l, ItemContext&) { return l.RemoveAt(-1); },
         "ContextList<T>:RemoveAt index -1 is out of range for a list of 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both states matter because they leave different replay flags: adds made while bound
        // leave InitialValueSet false, and adds made unbound leave it true. A refused change must
        // preserve either one.
        for (const bool bound : {true, false}) {
            // Created anew on each pass, so a message from an earlier pass cannot satisfy the
            // check.
            testing_support::LogCapture log;
            ItemContext a{"a"}, b{"b"}, d{"d"}, x{"x"};
            ContextList<ItemContext> list;
            Recorder recorder;
            if (bound)
                list.AddDelegate(recorder.Dispatcher());
            list.Add(&a);
            list.Add(&b);
            list.Add(&d);
            recorder.changes.clear();
            const bool initial = list.InitialValueSet();

            EXPECT_FALSE(c.change(list, x));
            EXPECT_TRUE(recorder.changes.empty());
            EXPECT_EQ(list.Count(), 3);
            EXPECT_EQ(list.InitialValueSet(), initial);
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.message));
        }
    }
}

TEST(ContextListContainers, AcceptOnlyListDispatchersAndKeepTheirOwnBoundFlag) {
    testing_support::LogCapture log;
    ContextListContainer<ItemContext> cars;
    int target = 0;
    // A value setter has the wrong signature for a list, so it is refused with an error and
    // neither the container nor its list becomes bound.
    cars.AddDelegate(AnyCallback(Callback<void(const int&)>(&target, [](const int&) {})));
    EXPECT_TRUE(log.Contains(
        LogLevel::Error, "ContextListContainer<T>:AddDelegate passed an invalid delegate type!"));
    EXPECT_FALSE(cars.Bound());
    EXPECT_FALSE(cars.List().Bound());

    Recorder recorder;
    cars.AddDelegate(AnyCallback(recorder.Dispatcher()));
    EXPECT_TRUE(cars.Bound());
    EXPECT_TRUE(cars.List().Bound());
    ItemContext a{"a"};
    cars.List().Add(&a);
    EXPECT_EQ(recorder.changes.size(), 1u);

    // Clearing through the container detaches the recorder from the list, whose flag drops, but
    // the container's own flag stays true. Bound() on the container therefore does not tell
    // whether anyone is still listening.
    cars.ClearDelegates(&recorder);
    EXPECT_FALSE(cars.List().Bound());
    EXPECT_TRUE(cars.Bound());
    cars.List().Add(&a);
    EXPECT_EQ(recorder.changes.size(), 1u);
}

TEST(ContextListContainers, EnumerateTheirList) {
    ContextListContainer<ItemContext> cars;
    ItemContext a{"a"}, b{"b"};
    cars.List().Add(&a);
    cars.List().Add(&b);
    std::vector<const ItemContext*> seen;
    // Iterating the container walks its list in order and yields the stored pointers, not copies
    // of the items.
    for (const ItemContext* item : cars)
        seen.push_back(item);
    EXPECT_EQ(seen, (std::vector<const ItemContext*>{&a, &b}));
}

}  // namespace
}  // namespace ui_test
