/*
 * Keeps the attribution settings in class-wide state and passes calls on to
 * AnalyticsJournal::Record under one SDK name. A successful Initialise opens the gate that
 * TrackEvent checks, while the setters record at any time. Reset closes the gate and clears the
 * settings without recording anything.
 */
#include "platform/analytics/attribution_sdk.h"

#include "platform/analytics/analytics_journal.h"
#include "platform/core/log.h"

namespace engine {

namespace {
constexpr std::string_view kSdk = "AppsFlyer";
}

void AttributionSdk::SetDeveloperKey(std::string_view key) {
    developerKey_ = key;
    // The event text is left empty, so the record shows that a key was set but not the key.
    AnalyticsJournal::Record(kSdk, "setDevKey", "");
}

void AttributionSdk::SetDebugLogging(bool on) {
    debug_ = on;
    AnalyticsJournal::Record(kSdk, "setIsDebug", on ? "true" : "false");
}

void AttributionSdk::SetAppId(std::string_view appId) {
    appId_ = appId;
    AnalyticsJournal::Record(kSdk, "setAppID", appId);
}

bool AttributionSdk::Initialise(std::string_view developerKey, std::string_view callbackObject) {
    // Only the argument counts, not a key stored earlier by SetDeveloperKey. A refused call
    // returns before any member changes, so an earlier successful set-up stays in force.
    if (developerKey.empty()) {
        Log::Error("AppsFlyer SDK: cannot initialise without a developer key");
        return false;
    }
    developerKey_ = developerKey;
    callbackObject_ = callbackObject;
    initialised_ = true;
    AnalyticsJournal::Record(kSdk, "initSDK", callbackObject);
    return true;
}

void AttributionSdk::TrackEvent(std::string_view name, const AnalyticsParameters& parameters) {
    if (!initialised_) {
        Log::Warning("AppsFlyer SDK: '{0}' tracked before initialisation; dropped", name);
        return;
    }
    AnalyticsJournal::Record(kSdk, "trackRichEvent", name, &parameters);
}

void AttributionSdk::Reset() {
    developerKey_.clear();
    appId_.clear();
    callbackObject_.clear();
    debug_ = false;
    initialised_ = false;
}

}  // namespace engine
