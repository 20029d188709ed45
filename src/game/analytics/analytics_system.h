#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/analytics/analytics_implementation.h"
#include "platform/analytics/analytics_parameters.h"

// The fan-out of the game's named events to every registered analytics back end. Game code
// only ever talks to this; the back ends translate keys into their own event names.
// Initialised once per process; events before that are dropped, never queued.
class AnalyticsSystem {
public:
    // Registers the back ends (not owned: they must outlive the registration or be taken back
    // with Shutdown) and starts each in order. A second call is refused. If one fails to start,
    // none stays registered and the fan-out stays uninitialised.
    static void Init(std::span<IAnalyticsImplementation* const> implementations);
    static void LogEvent(std::string_view eventName);
    static void LogEvent(std::string_view eventName, const engine::AnalyticsParameters& parameters);
    static bool HasInit() { return hasInit_; }

    // Forgets the back ends (the counts stay, for the run report); for the owner of the back
    // ends when it goes away.
    static void Shutdown();
    // Shutdown, and the counts too (tests).
    static void Reset();

    // Events handed to the back ends, by key, since start-up.
    static int EventsSent(std::string_view eventName);
    static const std::map<std::string, int, std::less<>>& EventCounts() { return sent_; }
    // Events dropped because the fan-out was not initialised.
    static int Dropped() { return dropped_; }

private:
    static bool Accept(std::string_view eventName);

    static inline std::vector<IAnalyticsImplementation*> implementations_;
    static inline bool hasInit_ = false;
    static inline std::map<std::string, int, std::less<>> sent_;
    static inline int dropped_ = 0;
};
