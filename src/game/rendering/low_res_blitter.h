#pragma once

#include <memory>

#include "platform/core/component.h"

namespace engine {
class Texture2D;
}  // namespace engine

// The main camera's low-resolution blit with colour grading. First form: it holds the lookup
// texture the level gives it; drawing at reduced resolution through it arrives with the
// rendering-quality issue.
class LowResBlitter : public engine::Component {
public:
    void SetLutTexture(std::shared_ptr<engine::Texture2D> lut) { lut_ = std::move(lut); }
    const std::shared_ptr<engine::Texture2D>& LutTexture() const { return lut_; }

    static void Reflect(engine::TypeBuilder<LowResBlitter>& t) {
        t.Name("LowResBlitter").Base<engine::Component>();
    }

private:
    std::shared_ptr<engine::Texture2D> lut_;
};
