#pragma once

#include <string>
#include <string_view>

#include "platform/analytics/analytics_parameters.h"

namespace engine {

// Stand-in of the attribution service's SDK (AppsFlyer): the calls the game makes, each kept in
// the analytics journal. Events tracked before a successful initialisation are dropped, as the
// service would.
class AttributionSdk {
public:
    static void SetDeveloperKey(std::string_view key);
    static void SetDebugLogging(bool on);
    static void SetAppId(std::string_view appId);
    // False (logged) without a developer key.
    static bool Initialise(std::string_view developerKey, std::string_view callbackObject);
    static void TrackEvent(std::string_view name, const AnalyticsParameters& parameters);

    static bool Initialised() { return initialised_; }
    static const std::string& CallbackObject() { return callbackObject_; }
    // Forgets the set-up (tests).
    static void Reset();

private:
    static inline std::string developerKey_;
    static inline std::string appId_;
    static inline std::string callbackObject_;
    static inline bool debug_ = false;
    static inline bool initialised_ = false;
};

}  // namespace engine
