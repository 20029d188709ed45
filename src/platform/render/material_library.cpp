/*
 * Hands out materials by name from a process-wide map of weak pointers, so the map never keeps a
 * material alive and an expired entry is simply replaced.
 */
#include "platform/render/material_library.h"

#include <map>

#include "platform/render/material.h"

namespace engine {

std::shared_ptr<Material> MaterialLibrary::Get(std::string_view name) {
    static std::map<std::string, std::weak_ptr<Material>, std::less<>> library;
    auto it = library.find(name);
    if (it != library.end()) {
        if (auto material = it->second.lock())
            return material;
    }
    auto material = std::make_shared<Material>("Lit");
    material->SetName(std::string(name));
    library[std::string(name)] = material;
    return material;
}

}  // namespace engine
