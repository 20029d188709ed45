#include "platform/analytics/analytics_journal.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace engine {

namespace {

std::string& FolderStorage() {
    static std::string folder;
    return folder;
}

void RotateIfFull(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size < AnalyticsJournal::kRotateBytes)
        return;
    const std::filesystem::path rotated = path.parent_path() / AnalyticsJournal::kRotatedName;
    std::filesystem::rename(path, rotated, error);
    if (error)
        Log::Warning("Analytics journal: cannot rotate {0}: {1}", path.string(), error.message());
}

}  // namespace

void AnalyticsJournal::SetFolder(std::string folder) {
    FolderStorage() = std::move(folder);
}
const std::string& AnalyticsJournal::Folder() {
    return FolderStorage();
}
std::string AnalyticsJournal::Path() {
    return Folder().empty() ? std::string() : Folder() + "/" + kFileName;
}

void AnalyticsJournal::Record(std::string_view sdk, std::string_view call, std::string_view event,
                              const AnalyticsParameters* parameters) {
    nlohmann::ordered_json line;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    line["time"] = std::chrono::duration<double>(now).count();
    line["sdk"] = sdk;
    line["call"] = call;
    line["event"] = event;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    if (parameters) {
        for (const auto& [key, value] : *parameters)
            values[key] = value;
    }
    line["parameters"] = std::move(values);
    const std::string text = line.dump();
    Log::Info("{0} SDK: {1} {2}", sdk, call, text);
    if (Folder().empty())
        return;
    const std::filesystem::path path = Path();
    RotateIfFull(path);
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << text << '\n';
    out.flush();
    if (!out) {
        if (failed_++ == 0)
            Log::Warning("Analytics journal: cannot write {0}", path.string());
        return;
    }
    ++written_;
}

}  // namespace engine
