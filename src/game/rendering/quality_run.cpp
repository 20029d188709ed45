/*
 * Passes the quality choice to the next manager that wakes and adds a provider that reads the
 * outcome when the report asks for it. The request therefore has to be made before that manager's
 * Awake.
 */
#include "game/rendering/quality_run.h"

#include "game/rendering/low_res_blitter.h"
#include "game/rendering/performance_manager.h"
#include "platform/app/run_report.h"
#include "platform/core/engine.h"
#include "platform/render/shader.h"

void SetUpQualityForRun(engine::RunReport& report, std::optional<bool> lowQuality) {
    PerformanceManager::RequestLevelAtStart(lowQuality);
    report.AddProvider([](engine::RunReport& r) {
        // Without a manager the key is left out rather than reported as false.
        if (PerformanceManager* quality = PerformanceManager::Instance())
            r.Set("quality.low", quality->IsLowQuality());
        const LowResBlitter* blitter = engine::FindObjectOfType<LowResBlitter>();
        const engine::PixelSize size = blitter ? blitter->LastTextureSize() : engine::PixelSize{};
        r.Set("blit.width", size.width);
        r.Set("blit.height", size.height);
        // Graded needs all three: a blitter, the effect switched on and a material.
        r.Set("blit.graded", blitter && blitter->PostEffectEnabled() && blitter->BlitMaterial());
        r.Set("fog.on", engine::Shader::IsKeywordEnabled("HEIGHT_FOG"));
    });
}
