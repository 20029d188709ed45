#pragma once

#include <string>
#include <string_view>

#include "platform/analytics/analytics_parameters.h"

namespace engine {

// Stand-in of the event-analytics service's SDK (Flurry): a builder that starts the session,
// the version name and event logging, each call kept in the analytics journal. Events logged
// before the session started are dropped, as the service would.
class EventAnalyticsSdk {
public:
    enum class LogLevel { Verbose, Debug, Info, Warnings, Errors };

    class Builder {
    public:
        Builder& WithCrashReporting(bool on) {
            crashReporting_ = on;
            return *this;
        }
        Builder& WithLogEnabled(bool on) {
            logEnabled_ = on;
            return *this;
        }
        Builder& WithLogLevel(LogLevel level) {
            logLevel_ = level;
            return *this;
        }
        // Starts the session; false (logged) without an API key.
        bool Build(std::string_view apiKey) const;

    private:
        bool crashReporting_ = false;
        bool logEnabled_ = false;
        LogLevel logLevel_ = LogLevel::Warnings;
    };

    static void SetVersionName(std::string_view version);
    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, const AnalyticsParameters& parameters);

    static bool Started() { return started_; }
    static bool CrashReporting() { return crashReporting_; }
    static void Reset();

private:
    static inline bool started_ = false;
    static inline bool crashReporting_ = false;
    static inline std::string version_;
};

}  // namespace engine
