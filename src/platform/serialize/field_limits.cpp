/*
 * Keeps number bounds for members, keyed by declaring type and member name, in one process-wide
 * table behind a mutex, and checks JSON values against them. A lookup hands out a copy of the
 * bound, so the check that follows runs without the lock.
 */
#include "platform/serialize/field_limits.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/reflect/reflect.h"
#include "platform/serialize/data_json.h"

namespace engine {

namespace {

struct LimitTable {
    std::mutex mutex;
    std::map<std::pair<const TypeInfo*, std::string>, FieldLimit, std::less<>> limits;
};

LimitTable& Table() {
    static LimitTable table;
    return table;
}

// Whole values print without a fraction: 64.0 gives "64", not the "64.000000" of to_string on a
// double. Staying below 1e15 also keeps the cast to an integer in range.
std::string Number(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<std::int64_t>(value));
    return nlohmann::json(value).dump();
}

}  // namespace

void SetFieldLimit(const TypeInfo& type, std::string_view member, FieldLimit limit) {
    LimitTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.limits[{&type, std::string(member)}] = limit;
}

std::optional<FieldLimit> FindFieldLimit(const TypeInfo& type, std::string_view member) {
    LimitTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (table.limits.empty())
        return std::nullopt;
    auto it = table.limits.find(std::pair<const TypeInfo*, std::string>{&type, member});
    if (it == table.limits.end())
        return std::nullopt;
    return it->second;
}

std::string CheckFieldLimit(const nlohmann::json& value, const FieldLimit& limit) {
    if (value.is_array()) {
        // For a list only max counts, against its length; the elements themselves are not checked
        // here.
        if (static_cast<double>(value.size()) > limit.max) {
            return "a list of " + std::to_string(value.size()) + " is longer than the " +
                   Number(limit.max) + " allowed";
        }
        return {};
    }
    if (!value.is_number())
        return {};
    const double number = value.get<double>();
    // Both ends are allowed: with 0 to 100, 100 passes and 101 is refused.
    if (number < limit.min || number > limit.max) {
        return DescribeValue(value) + " is outside the allowed " + Number(limit.min) + " to " +
               Number(limit.max);
    }
    return {};
}

}  // namespace engine
