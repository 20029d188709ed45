#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// A small deterministic mutator for compilers without libFuzzer: each input is a corpus entry
// changed one to four times by byte flips, inserts, deletes, copies, splices with another entry,
// and changes aimed at data files (numbers at and beyond every range, deep nesting, deep
// children, templates that use themselves). The same seed and corpus give the same inputs.
class Mutator {
public:
    Mutator(std::uint64_t seed, std::vector<std::string> corpus);

    // The next input; an empty corpus mutates an empty input.
    std::string Next();

private:
    std::uint64_t Random();
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Random() % n); }
    void MutateOnce(std::string& input);
    // A place in `input` just after one of `chars`, or npos.
    std::size_t After(const std::string& input, const char* chars);
    // Replaces the value after a ':' chosen at random (a key's value in JSON) with `value`.
    void ReplaceValue(std::string& input, const std::string& value);

    std::uint64_t state_;
    std::vector<std::string> corpus_;
};

}  // namespace fuzz
