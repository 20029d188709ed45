/*
 * Passes each accepted event to the registered back ends in the order they were given. Init fills
 * the list and opens the gate that Accept checks for both LogEvent overloads, and Shutdown empties
 * the list and closes it again. All state is static and has no locking.
 */
#include "game/analytics/analytics_system.h"

#include "platform/core/log.h"

void AnalyticsSystem::Init(std::span<IAnalyticsImplementation* const> implementations) {
    if (hasInit_) {
        engine::Log::Error("Analytics manager has already been initialized!");
        return;
    }
    implementations_.clear();
    for (IAnalyticsImplementation* implementation : implementations) {
        // Null entries are skipped here, so the loops below can call every pointer unchecked.
        if (implementation)
            implementations_.push_back(implementation);
    }
    for (IAnalyticsImplementation* implementation : implementations_) {
        // If the second of three fails, the first has already been started and the third never is.
        // hasInit_ stays false, so a later Init is allowed and starts from the first again.
        if (!implementation->Init()) {
            // Half a set of back ends would report some services and not others: none at all
            // is the honest state.
            engine::Log::Error(
                "Analytics back end '{0}' failed to initialise; no analytics back end is "
                "registered",
                implementation->DisplayName());
            implementations_.clear();
            return;
        }
    }
    // An empty list gets here too: events are then accepted and counted although no back end
    // receives them.
    hasInit_ = true;
    engine::Log::Info("Analytics Manager Initialized with {0} implementations!",
                      implementations_.size());
}

bool AnalyticsSystem::Accept(std::string_view eventName) {
    if (!hasInit_) {
        engine::Log::Error("Analytics manager has not been initialized yet!!");
        ++dropped_;
        return false;
    }
    auto it = sent_.find(eventName);
    // A string is built only for a key's first event. Counting happens before the back ends
    // translate the key, so an event they have no name for still counts.
    if (it == sent_.end())
        it = sent_.emplace(std::string(eventName), 0).first;
    ++it->second;
    return true;
}

void AnalyticsSystem::LogEvent(std::string_view eventName) {
    if (!Accept(eventName))
        return;
    for (IAnalyticsImplementation* implementation : implementations_)
        implementation->LogEvent(eventName);
}

void AnalyticsSystem::LogEvent(std::string_view eventName,
                               const engine::AnalyticsParameters& parameters) {
    if (!Accept(eventName))
        return;
    for (IAnalyticsImplementation* implementation : implementations_)
        implementation->LogEvent(eventName, parameters);
}

void AnalyticsSystem::Shutdown() {
    implementations_.clear();
    hasInit_ = false;
}

void AnalyticsSystem::Reset() {
    Shutdown();
    sent_.clear();
    dropped_ = 0;
}

int AnalyticsSystem::EventsSent(std::string_view eventName) {
    const auto it = sent_.find(eventName);
    return it == sent_.end() ? 0 : it->second;
}
