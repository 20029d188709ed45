#pragma once

// A member that a copy of its owner does not take over: run-time state such as a pending tween,
// which belongs to the original only. Copies start from a default T.

#include <utility>

namespace com::kestrune::ui {

template <class T>
struct NotCopied {
    T value{};

    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied&) { return *this; }
};

}  // namespace com::kestrune::ui
