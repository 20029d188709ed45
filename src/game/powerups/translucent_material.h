#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"

namespace engine {
class Material;
}

// Makes a named shared material blend by its vertex alpha (without writing depth), so shapes
// drawn with it (the shield's bubble, the invincibility glow) let the car show through. The
// material stays so while this component is alive.
class TranslucentMaterial : public engine::Component {
public:
    void Awake() override;

    std::string _material;
    bool _additive = false;

    static void Reflect(engine::TypeBuilder<TranslucentMaterial>& t);

private:
    std::shared_ptr<engine::Material> held_;
};
