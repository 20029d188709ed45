/*
 * Turns the game's event keys into calls on two service SDKs or into log lines. The AppsFlyer and
 * Flurry classes configure and start their SDK in Init, then look up each key through MappedName
 * in their own _map and send the event under the name found. The editor class needs no map and
 * logs the key as it came.
 */
#include "game/analytics/apps_flyer_analytics_implementation.h"
#include "game/analytics/editor_analytics_implementation.h"
#include "game/analytics/flurry_analytics_implementation.h"
#include "platform/analytics/attribution_sdk.h"
#include "platform/analytics/event_analytics_sdk.h"
#include "platform/core/log.h"

namespace {
// The version the event service reports.
constexpr std::string_view kVersionName = "1.0";
}  // namespace

// The developer key, debug logging and app id are set before Initialise starts the SDK. A false
// result here makes AnalyticsSystem::Init unregister the whole set, not just this back end.
bool AppsFlyerAnalyticsImplementation::Init() {
    engine::AttributionSdk::SetDeveloperKey(_devKey);
    engine::AttributionSdk::SetDebugLogging(true);
    engine::AttributionSdk::SetAppId(_appIdAndroid);
    if (!engine::AttributionSdk::Initialise(_devKey, "AppsFlyerTrackerCallbacks"))
        return false;
    engine::Log::Info("Apps Flyer analytics initialized!");
    return true;
}

// A key without a mapped name gives null and sends nothing. This overload has no parameters of its
// own, so _dummyAppsFlyerParameters fills that argument.
void AppsFlyerAnalyticsImplementation::LogEvent(std::string_view eventName) {
    if (const std::string* name = MappedName(_map, eventName))
        engine::AttributionSdk::TrackEvent(*name, _dummyAppsFlyerParameters);
}

void AppsFlyerAnalyticsImplementation::LogEvent(std::string_view eventName,
                                                const engine::AnalyticsParameters& parameters) {
    if (const std::string* name = MappedName(_map, eventName))
        engine::AttributionSdk::TrackEvent(*name, parameters);
}

bool FlurryAnalyticsImplementation::Init() {
    const bool started = engine::EventAnalyticsSdk::Builder()
                             .WithCrashReporting(_sendErrorsToFlurry)
                             .WithLogEnabled(true)
                             .WithLogLevel(engine::EventAnalyticsSdk::LogLevel::Warnings)
                             .Build(_apiKeyAndroid);
    if (!started)
        return false;
    // Reached only once Build has succeeded, so a failed start sets no version.
    engine::EventAnalyticsSdk::SetVersionName(kVersionName);
    engine::Log::Info("Flurry analytics initialized!");
    return true;
}

void FlurryAnalyticsImplementation::LogEvent(std::string_view eventName) {
    if (const std::string* name = MappedName(_map, eventName))
        engine::EventAnalyticsSdk::LogEvent(*name);
}

void FlurryAnalyticsImplementation::LogEvent(std::string_view eventName,
                                             const engine::AnalyticsParameters& parameters) {
    if (const std::string* name = MappedName(_map, eventName))
        engine::EventAnalyticsSdk::LogEvent(*name, parameters);
}

void EditorAnalyticsImplementation::LogEvent(std::string_view eventName) {
    engine::Log::Info("EditorAnalyticsImplementation: LogEvent  '{0}'", eventName);
}

void EditorAnalyticsImplementation::LogEvent(std::string_view eventName,
                                             const engine::AnalyticsParameters& parameters) {
    // The builder is a member shared by successive calls, so without this clear the previous
    // event's parameters would show up again. A single parameter level with value 3 yields a line
    // break, "level: 3" and another line break.
    stringBuilder.clear();
    stringBuilder += '\n';
    for (const auto& [key, value] : parameters) {
        stringBuilder += key;
        stringBuilder += ": ";
        stringBuilder += value;
        stringBuilder += '\n';
    }
    engine::Log::Info("EditorAnalyticsImplementation: LogEvent  '{0}' with parameters {1}",
                      eventName, stringBuilder);
}
