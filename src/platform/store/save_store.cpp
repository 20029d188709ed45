/*
 * One plain global pointer picks the store; the fallback is built on first use and keeps its
 * values between calls.
 */
#include "platform/store/save_store.h"

namespace engine {

namespace {
KeyValueStore* g_installed = nullptr;
}  // namespace

KeyValueStore& SaveStore() {
    if (g_installed)
        return *g_installed;
    static KeyValueStore in_memory;
    return in_memory;
}

void InstallSaveStore(KeyValueStore* store) {
    g_installed = store;
}

}  // namespace engine
