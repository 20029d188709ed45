#pragma once

// Observable lists of child contexts. ContextList<T> is an ordered list of item contexts whose
// mutators announce every change to the attached list bindings before they change the list;
// ContextListContainer<T> is the holder a screen context keeps it in (the field the binding map
// finds by name).

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "game/ui/callback.h"
#include "game/ui/context.h"
#include "game/ui/context_property.h"
#include "platform/core/log.h"

namespace com::kestrune::ui {

// The change codes dispatched by ContextList<T>. Insert at index i is dispatched as 100 + i.
enum class State : int { Add = 0, Remove = 1, PushToTop = 2, Clear = 3, Insert = 100 };

// An ordered list of item contexts (pointers to T; the items are owned by whoever made them,
// usually the screen context). Mutations are announced through the dispatcher as
// (change code, item) before the list changes, so a listener sees the list as it was.
template <class T>
class ContextList {
    static_assert(std::is_base_of_v<IContext, T>, "list items are contexts");

public:
    using Dispatcher = Callback<void(int, IContext*)>;
    using const_iterator = typename std::vector<T*>::const_iterator;

    ContextList() = default;
    ContextList(const ContextList&) = delete;
    ContextList& operator=(const ContextList&) = delete;

    // Reading.
    int Count() const { return static_cast<int>(items_.size()); }
    bool Empty() const { return items_.empty(); }
    T* operator[](int index) const { return items_[static_cast<std::size_t>(index)]; }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    int IndexOf(const T* item) const {
        const auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    // Mutators.
    void Add(T* item) {
        Announce(State::Add, item);
        items_.push_back(item);
    }
    // Announced even when the item is not in the list, which then stays unchanged.
    bool Remove(T* item) {
        Announce(State::Remove, item);
        const auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end())
            return false;
        items_.erase(it);
        return true;
    }
    // An index outside 0..Count() is refused with an error before anything is announced, so
    // the list and what the screen shows never disagree.
    bool Insert(int index, T* item) {
        if (index < 0 || index > Count()) {
            engine::Log::Error("ContextList<T>:Insert index {0} is out of range for a list of {1}",
                               index, Count());
            return false;
        }
        Announce(static_cast<int>(State::Insert) + index, item);
        items_.insert(items_.begin() + index, item);
        return true;
    }
    // An index outside the list is refused with an error before anything is announced.
    bool RemoveAt(int index) {
        if (index < 0 || index >= Count()) {
            engine::Log::Error(
                "ContextList<T>:RemoveAt index {0} is out of range for a list of {1}", index,
                Count());
            return false;
        }
        T* item = items_[static_cast<std::size_t>(index)];
        Announce(State::Remove, item);
        items_.erase(items_.begin() + index);
        return true;
    }
    void Clear() {
        Announce(State::Clear, nullptr);
        items_.clear();
    }
    // Sorts first, then asks the UI to show each item first, from index 0 upwards, so the item
    // at the highest index ends up shown first. `comparison(a, b)` is either a "less" predicate
    // (returns bool) or a three-way comparison (returns a negative, zero or positive int).
    template <class Comparison>
    void Sort(Comparison comparison) {
        using Result = std::invoke_result_t<Comparison&, T*, T*>;
        if constexpr (std::is_same_v<Result, bool>) {
            std::sort(items_.begin(), items_.end(), comparison);
        } else {
            std::sort(items_.begin(), items_.end(),
                      [&](T* a, T* b) { return comparison(a, b) < 0; });
        }
        if (!Bound()) {
            _initialValueSet = true;
            return;
        }
        for (std::size_t i = 0; i < items_.size(); ++i)
            dispatcher.Invoke(static_cast<int>(State::PushToTop), items_[i]);
    }

    // Attaches a list binding. The first attach after a time without listeners replays the whole
    // list as Add codes, in list order, if the list was changed while nobody listened.
    void AddDelegate(Dispatcher callback) {
        if (!callback)
            return;
        dispatcher.Add(std::move(callback));
        if (_initialValueSet && !Bound()) {
            for (std::size_t i = 0; i < items_.size(); ++i)
                dispatcher.Invoke(static_cast<int>(State::Add), items_[i]);
        }
        Bound(true);
    }
    // Detaches every dispatcher member made for `target`; returns the binding component behind
    // them, if any.
    UIBaseBinding* ClearDelegates(const void* target) {
        UIBaseBinding* binding = dispatcher.RemoveByTarget(target);
        if (dispatcher.Empty())
            Bound(false);
        return binding;
    }

    bool Bound() const { return _bound; }
    void Bound(bool bound) { _bound = bound; }
    // The list was changed while no dispatcher was attached.
    bool InitialValueSet() const { return _initialValueSet; }

    template <class F>
    void ForEachDispatcherTarget(F&& f) const {
        dispatcher.ForEachTarget(f);
    }

private:
    void Announce(State code, IContext* item) { Announce(static_cast<int>(code), item); }
    void Announce(int code, IContext* item) {
        if (Bound()) {
            dispatcher.Invoke(code, item);
        } else {
            _initialValueSet = true;
        }
    }

    std::vector<T*> items_;
    Multicast<void(int, IContext*)> dispatcher;
    bool _bound = false;
    bool _initialValueSet = false;
};

// The holder of a ContextList<T>: what a screen context declares and a list path names. Owns its
// list, created with it; enumerating the container enumerates the list.
template <class T>
class ContextListContainer : public ContextProperty<void> {
public:
    using const_iterator = typename ContextList<T>::const_iterator;

    ContextListContainer() = default;
    ~ContextListContainer() override {
        List_.ForEachDispatcherTarget([this](const CallbackTarget& t) { NoteDestroyed(t); });
    }

    ContextList<T>& List() { return List_; }
    const ContextList<T>& List() const { return List_; }
    const_iterator begin() const { return List_.begin(); }
    const_iterator end() const { return List_.end(); }

    // The callback must take (int, IContext*); anything else is refused with an error.
    void AddDelegate(const AnyCallback& callback) override {
        if (!callback.Is<void, int, IContext*>()) {
            engine::Log::Error(
                "ContextListContainer<T>:AddDelegate passed an invalid delegate type!");
            return;
        }
        AddDelegate(callback.As<void, int, IContext*>());
    }
    void AddDelegate(typename ContextList<T>::Dispatcher callback) {
        if (!callback) {
            engine::Log::Error(
                "ContextListContainer<T>:AddDelegate passed an invalid delegate type!");
            return;
        }
        const CallbackTarget target = callback.Target();
        NoteAttached(target);
        List_.AddDelegate(std::move(callback));
        Bound(true);
    }
    // Forwards to the list; the container's own Bound flag stays as it is.
    void ClearDelegates(const void* target) override { NoteDetached(List_.ClearDelegates(target)); }

    engine::InstanceRef ContextRef() override { return engine::InstanceRef::Of(*this); }

    static void Reflect(engine::TypeBuilder<ContextListContainer>& t) {
        t.Namespace("com.kestrune.ui");
        t.template Template<ContextListContainer>();
        t.template Base<ContextProperty<void>>();
        // The list is handed out by pointer: the container keeps owning it.
        t.ReadOnlyProperty("List", [](const ContextListContainer& c) {
            return const_cast<ContextList<T>*>(&c.List_);
        });
    }

private:
    ContextList<T> List_;
};

}  // namespace com::kestrune::ui
