#pragma once

#include <optional>

namespace engine {
class RunReport;
}  // namespace engine

// The command line's quality choice and what the run report says of quality: "quality.low",
// the last frame's blit size ("blit.width", "blit.height", 0 without a blit) and "fog.on".
void SetUpQualityForRun(engine::RunReport& report, std::optional<bool> lowQuality);
