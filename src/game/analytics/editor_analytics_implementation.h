#pragma once

#include <string>

#include "game/analytics/analytics_implementation.h"

// The development back end: logs each event and its parameters instead of sending them.
class EditorAnalyticsImplementation : public IAnalyticsImplementation {
public:
    EditorAnalyticsImplementation() { stringBuilder.reserve(256); }

    bool Init() override { return true; }
    void LogEvent(std::string_view eventName) override;
    void LogEvent(std::string_view eventName,
                  const engine::AnalyticsParameters& parameters) override;
    std::string_view DisplayName() const override { return "EditorAnalyticsImplementation"; }

private:
    std::string stringBuilder;  // reused for every event
};
