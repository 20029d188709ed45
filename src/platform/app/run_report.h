#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// The JSON summary a run writes at exit. The runner fills the engine's figures; game systems add
// theirs through providers, which run just before the report is written. Dotted keys
// ("road.segments_passed") become nested objects.
class RunReport {
public:
    // A list of records, such as samples over time; each becomes a JSON object.
    using Rows = std::vector<std::map<std::string, std::int64_t>>;
    using Value = std::variant<std::int64_t, double, std::string, bool, Rows>;
    using Provider = std::function<void(RunReport&)>;

    void Set(const std::string& key, std::int64_t value) { values_[key] = value; }
    void Set(const std::string& key, int value) { values_[key] = std::int64_t{value}; }
    void Set(const std::string& key, double value) { values_[key] = value; }
    void Set(const std::string& key, std::string value) { values_[key] = std::move(value); }
    void Set(const std::string& key, bool value) { values_[key] = value; }
    void Set(const std::string& key, Rows rows) { values_[key] = std::move(rows); }
    const Value* Find(const std::string& key) const;

    void AddProvider(Provider provider) { providers_.push_back(std::move(provider)); }
    void RunProviders();

    std::string ToJson() const;
    // Returns false (and logs) when the file cannot be written.
    bool WriteFile(const std::string& path) const;

private:
    std::map<std::string, Value> values_;
    std::vector<Provider> providers_;
};

}  // namespace engine
