#include "platform/core/log.h"

int main() {
    engine::Log::Info("drift starting");
    return 0;
}
