#pragma once

// The device's capabilities as one service, so that quality choices can be made from them and
// tested against any device: the running game reads the real machine (SystemInfo); tests
// install a device of their own.

namespace engine {

struct DeviceCapabilities {
    int graphicsMemoryMB = 0;
    int shaderLevel = 0;  // GLSL version x 10
    int systemMemoryMB = 0;
    int maxTextureSize = 0;
    int processorMHz = 0;
    int processorCount = 0;
};

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual DeviceCapabilities Read() const = 0;
};

// The installed device, else the machine the game runs on.
const DeviceInfo& Device();
// Null uninstalls. The caller keeps ownership and must uninstall before destroying it.
void InstallDevice(const DeviceInfo* device);

}  // namespace engine
