#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <string_view>

namespace testing_support {

// A readable test name from a case's text: words joined in camel case, anything but letters and
// digits dropped, as test names must be ("same aspect" becomes "SameAspect").
inline std::string TestName(std::string_view text) {
    std::string out;
    bool word_start = true;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            word_start = true;
            continue;
        }
        out += word_start ? static_cast<char>(std::toupper(c)) : ch;
        word_start = false;
    }
    return out.empty() ? "Unnamed" : out;
}

template <class Case>
concept NamedCase = requires(const Case& c) {
    std::string_view(c.name);
};

// Name generator for INSTANTIATE_TEST_SUITE_P: a case is listed by its `name` field, so test
// lists read "Cases/Scaler.Fits/SameAspect" rather than a number.
struct CaseName {
    template <NamedCase Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return TestName(info.param.name);
    }
};

// Prints a named case by its name in failure messages instead of a dump of its bytes. Bring it
// into the case's namespace with `using testing_support::PrintTo;`.
template <NamedCase Case>
void PrintTo(const Case& c, std::ostream* os) {
    *os << std::string_view(c.name);
}

}  // namespace testing_support
