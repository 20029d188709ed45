/*
 * Keeps a run's figures in a map under dotted keys and writes them out as nested JSON. ToJson and
 * WriteFile do not call the providers themselves, so RunProviders has to come first for their
 * figures to be included.
 */
#include "platform/app/run_report.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

const RunReport::Value* RunReport::Find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void RunReport::RunProviders() {
    // A provider may call Set, but it must not add providers: growing the vector would invalidate
    // this loop.
    for (auto& provider : providers_)
        provider(*this);
}

std::string RunReport::ToJson() const {
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        nlohmann::json* node = &root;
        std::size_t start = 0;
        // For "road.segments_passed" the dot at 4 leads into the object "road", start becomes 5,
        // and the rest of the key, "segments_passed", names the leaf.
        for (std::size_t dot = key.find('.'); dot != std::string::npos;
             dot = key.find('.', start)) {
            node = &(*node)[key.substr(start, dot - start)];
            // A new node starts as null and becomes an object here. If both "a" and "a.b" are set,
            // "a" comes first in the map's order and its plain value is replaced by the object.
            if (!node->is_object())
                *node = nlohmann::json::object();
            start = dot + 1;
        }
        nlohmann::json& leaf = (*node)[key.substr(start)];
        std::visit([&leaf](const auto& v) { leaf = v; }, value);
    }
    return root.dump(2);
}

bool RunReport::WriteFile(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (!out) {
        Log::Error("Cannot write the run report to {0}", path);
        return false;
    }
    out << ToJson() << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream's state before the check
    // below.
    out.close();
    if (!out) {
        Log::Error("Cannot write the run report to {0}", path);
        return false;
    }
    return true;
}

}  // namespace engine
