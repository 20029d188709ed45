/*
 * Answers capability queries through one replaceable pointer: Device returns the installed object,
 * or a reader of the real machine when none is set.
 */
#include "platform/render/device_info.h"

#include "platform/render/system_info.h"

namespace engine {

namespace {

class MachineDevice final : public DeviceInfo {
public:
    // Queries SystemInfo afresh on each call; nothing is cached here.
    DeviceCapabilities Read() const override {
        DeviceCapabilities c;
        c.graphicsMemoryMB = SystemInfo::graphicsMemorySize();
        c.shaderLevel = SystemInfo::graphicsShaderLevel();
        c.systemMemoryMB = SystemInfo::systemMemorySize();
        c.maxTextureSize = SystemInfo::maxTextureSize();
        c.processorMHz = SystemInfo::processorFrequency();
        c.processorCount = SystemInfo::processorCount();
        return c;
    }
};

const DeviceInfo* installed = nullptr;

}  // namespace

const DeviceInfo& Device() {
    static const MachineDevice machine;
    return installed ? *installed : machine;
}

// Stores only the pointer, so references obtained from Device earlier still point to the previous
// device.
void InstallDevice(const DeviceInfo* device) {
    installed = device;
}

}  // namespace engine
