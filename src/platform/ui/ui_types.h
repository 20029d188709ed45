#pragma once

// Registers every UI toolkit type with the data-file loader (components, enums, the Sprite
// asset), so UI layouts can be data files like scenes and templates.

#include <string_view>

namespace engine {

class GameObject;
class Transform;

void RegisterUiTypes();

// A UI layout file ("ui/<name>" under assets, a template file: {"object": entry}) copied under
// parent (or at the root of the active scene). Null (logged) when there is no asset database or
// the file is missing or broken.
GameObject* LoadUiLayout(std::string_view name, Transform* parent = nullptr);

}  // namespace engine
