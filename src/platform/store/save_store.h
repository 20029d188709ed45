#pragma once

#include "platform/store/key_value_store.h"

namespace engine {

// The store the running game keeps its progress in. The runner installs the store it opened;
// with none installed (tests, tools) a process-wide in-memory store answers, so game code never
// has to check.
KeyValueStore& SaveStore();
// Null uninstalls. The caller keeps ownership and must uninstall before destroying it.
void InstallSaveStore(KeyValueStore* store);

}  // namespace engine
