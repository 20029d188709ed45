#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material;

// Materials shared by name across scenes (a level's scenery material, say): the first request
// makes a Lit material with that name, later ones get the same material while anything uses it.
class MaterialLibrary {
public:
    static std::shared_ptr<Material> Get(std::string_view name);
};

}  // namespace engine
