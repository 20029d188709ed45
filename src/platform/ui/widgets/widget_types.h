#pragma once

// Registers every UI widget (selectables, scroll views, layouts) with the data-file loader, so
// UI layouts can author them. Call after engine::RegisterUiTypes().

namespace engine {

void RegisterUiWidgetTypes();

}  // namespace engine
