/*
 * Starts an analytics session through a builder and forwards events to the journal under one SDK
 * name. Build sets the shared started_ flag that both LogEvent overloads check, so it has to
 * succeed before events are kept. SetVersionName does not check the flag and records either way.
 */
#include "platform/analytics/event_analytics_sdk.h"

#include "platform/analytics/analytics_journal.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr std::string_view kSdk = "Flurry";
}

bool EventAnalyticsSdk::Builder::Build(std::string_view apiKey) const {
    if (apiKey.empty()) {
        Log::Error("Flurry SDK: cannot start a session without an API key");
        return false;
    }
    // Reached only with a key, so a failed Build leaves a running session and its crash-reporting
    // choice as they were.
    EventAnalyticsSdk::started_ = true;
    EventAnalyticsSdk::crashReporting_ = crashReporting_;
    AnalyticsParameters settings;
    settings.Set("crashReporting", crashReporting_ ? "true" : "false");
    settings.Set("logEnabled", logEnabled_ ? "true" : "false");
    // The level is written as its position in LogLevel: the default, Warnings, gives "3".
    // Reordering the enumerators would change what is recorded.
    settings.Set("logLevel", std::to_string(static_cast<int>(logLevel_)));
    AnalyticsJournal::Record(kSdk, "build", "", &settings);
    return true;
}

void EventAnalyticsSdk::SetVersionName(std::string_view version) {
    version_ = version;
    AnalyticsJournal::Record(kSdk, "setVersionName", version);
}

void EventAnalyticsSdk::LogEvent(std::string_view name) {
    if (!started_) {
        Log::Warning("Flurry SDK: '{0}' logged before the session started; dropped", name);
        return;
    }
    AnalyticsJournal::Record(kSdk, "logEvent", name);
}

void EventAnalyticsSdk::LogEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (!started_) {
        Log::Warning("Flurry SDK: '{0}' logged before the session started; dropped", name);
        return;
    }
    AnalyticsJournal::Record(kSdk, "logEvent", name, &parameters);
}

void EventAnalyticsSdk::Reset() {
    started_ = false;
    crashReporting_ = false;
    version_.clear();
}

}  // namespace engine
