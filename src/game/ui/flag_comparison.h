#pragma once

// The integer comparisons of the visibility bindings: how a bound integer n is compared with the
// binding's flag value.

#include <stdexcept>

namespace com::kestrune::ui {

// Raised for a comparison mode outside the six below. The visibility bindings catch it where a
// holder's value arrives and log its message, so a holder write never fails because of it.
class NoFlagModeSet : public std::logic_error {
public:
    NoFlagModeSet() : std::logic_error("No flag mode set") {}
};

// mode: 0 n = flag, 1 n <= flag, 2 n >= flag, 3 n < flag, 4 n > flag, 5 n != flag; anything else
// raises NoFlagModeSet.
inline bool CompareFlag(int mode, int n, int flag) {
    switch (mode) {
        case 0:
            return n == flag;
        case 1:
            return n <= flag;
        case 2:
            return n >= flag;
        case 3:
            return n < flag;
        case 4:
            return n > flag;
        case 5:
            return n != flag;
        default:
            throw NoFlagModeSet();
    }
}

}  // namespace com::kestrune::ui
