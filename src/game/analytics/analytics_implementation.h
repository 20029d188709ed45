#pragma once

#include <string_view>

#include "platform/analytics/analytics_parameters.h"

// One analytics back end behind the fan-out.
class IAnalyticsImplementation {
public:
    virtual ~IAnalyticsImplementation() = default;
    // False when the back end could not start (it logs why); the fan-out then registers none.
    virtual bool Init() = 0;
    virtual void LogEvent(std::string_view eventName) = 0;
    // `parameters` belongs to the caller, who reuses it: read it, never keep it.
    virtual void LogEvent(std::string_view eventName,
                          const engine::AnalyticsParameters& parameters) = 0;
    // How errors name this back end.
    virtual std::string_view DisplayName() const = 0;
};
