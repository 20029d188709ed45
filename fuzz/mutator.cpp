#include "mutator.h"

#include <array>
#include <cstring>

namespace fuzz {

namespace {

// Numbers at and past the edges of every type a data file or save file holds.
constexpr std::array<const char*, 20> kNumbers = {"1e400",
                                                  "-1e400",
                                                  "21e308",
                                                  "1e-400",
                                                  "18446744073709551615",
                                                  "-9223372036854775809",
                                                  "9223372036854775807",
                                                  "1e300",
                                                  "-1e300",
                                                  "2147483647",
                                                  "2147483648",
                                                  "-2147483649",
                                                  "2000000000",
                                                  "4294967296",
                                                  "-1",
                                                  "0",
                                                  "-0",
                                                  "3.4028236e38",
                                                  "0.5",
                                                  "1e39"};
constexpr const char* kJsonBytes = "{}[]\":,0123456789.-e \\ntf";

std::string Repeat(const char* text, std::size_t times) {
    std::string out;
    out.reserve(std::strlen(text) * times);
    for (std::size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

}  // namespace

Mutator::Mutator(std::uint64_t seed, std::vector<std::string> corpus)
    : state_(seed * 0x9E3779B97F4A7C15ull + 1), corpus_(std::move(corpus)) {}

std::uint64_t Mutator::Random() {
    // splitmix64: small, fast and the same everywhere.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::size_t Mutator::After(const std::string& input, const char* chars) {
    if (input.empty())
        return std::string::npos;
    const std::size_t start = Below(input.size());
    const std::size_t found = input.find_first_of(chars, start);
    return found == std::string::npos ? std::string::npos : found + 1;
}

void Mutator::ReplaceValue(std::string& input, const std::string& value) {
    const std::size_t start = After(input, ":");
    if (start == std::string::npos)
        return;
    // Up to the end of a scalar; a list or object there is cut into, which is fine for a fuzzer.
    const std::size_t end = input.find_first_of(",}]", start);
    input.replace(start, (end == std::string::npos ? input.size() : end) - start, value);
}

std::string Mutator::Next() {
    std::string input = corpus_.empty() ? std::string() : corpus_[Below(corpus_.size())];
    const std::size_t count = 1 + Below(4);
    for (std::size_t i = 0; i < count; ++i)
        MutateOnce(input);
    return input;
}

void Mutator::MutateOnce(std::string& input) {
    const std::size_t at = Below(input.size() + 1);
    switch (Below(12)) {
        case 0:  // flip a bit
            if (!input.empty())
                input[Below(input.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 1:  // a byte that matters to JSON, or any byte
            if (!input.empty()) {
                input[Below(input.size())] = Below(2) ? kJsonBytes[Below(std::strlen(kJsonBytes))]
                                                      : static_cast<char>(Random());
            }
            break;
        case 2: {  // insert a few bytes
            std::string bytes;
            for (std::size_t n = 1 + Below(8); n > 0; --n)
                bytes += kJsonBytes[Below(std::strlen(kJsonBytes))];
            input.insert(at, bytes);
            break;
        }
        case 3:  // delete a range
            input.erase(at, 1 + Below(32));
            break;
        case 4: {  // copy a range elsewhere
            if (input.empty())
                break;
            const std::size_t from = Below(input.size());
            const std::string piece = input.substr(from, 1 + Below(64));
            input.insert(Below(input.size() + 1), piece);
            break;
        }
        case 5: {  // splice in part of another entry
            if (corpus_.empty())
                break;
            const std::string& other = corpus_[Below(corpus_.size())];
            const std::size_t from = Below(other.size() + 1);
            const std::string piece = other.substr(from, 1 + Below(256));
            if (Below(2)) {
                input.insert(at, piece);
            } else {
                input.replace(at, piece.size(), piece);
            }
            break;
        }
        case 6:
        case 7: {  // a number at or beyond a range, in place of a number
            const std::size_t start = input.find_first_of("-0123456789", at);
            if (start == std::string::npos)
                break;
            const std::size_t end = input.find_first_not_of("-+.0123456789eE", start);
            input.replace(start, (end == std::string::npos ? input.size() : end) - start,
                          kNumbers[Below(kNumbers.size())]);
            break;
        }
        case 8: {  // a value nested deep, around the nesting limit or far past it
            constexpr std::array<std::size_t, 5> kDepths = {31, 98, 99, 100, 10000};
            const std::size_t depth = kDepths[Below(kDepths.size())];
            ReplaceValue(input, Repeat("[", depth) + "1" + Repeat("]", depth));
            break;
        }
        case 9: {  // children nested deep
            const std::size_t where = After(input, "{");
            if (where == std::string::npos)
                break;
            const std::size_t depth = Below(2) ? 33 : 2000;
            input.insert(where, "\"children\": [" +
                                    Repeat("{\"name\": \"d\", \"children\": [", depth) +
                                    Repeat("]}", depth) + "],");
            break;
        }
        case 10: {  // a reference to a template, the input itself or a real one
            const char* name = Below(2) ? "fuzz/input" : "templates/track/display/rock_red";
            ReplaceValue(input, std::string("{\"template\": \"") + name + "\"}");
            break;
        }
        default:  // cut short
            input.resize(at);
            break;
    }
}

}  // namespace fuzz
