#pragma once

// What the device can do, for picking quality defaults: GL limits (read when the renderer
// starts) and the machine's memory and processors (read from the OS on first use).

#include <string>
#include <string_view>

namespace engine {

class SystemInfo {
public:
    // Reads the GL values; called by Renderer::Init with the context current.
    static void CaptureGraphics();

    static const std::string& graphicsDeviceName();     // GL_RENDERER
    static const std::string& graphicsDeviceVendor();   // GL_VENDOR
    static const std::string& graphicsDeviceVersion();  // GL_VERSION
    static int maxTextureSize();
    // The GLSL version as major * 10 + minor: 30 for "GLSL ES 3.00", 45 for "4.50".
    static int graphicsShaderLevel();
    // Video memory in MB from GL_NVX_gpu_memory_info (total) or GL_ATI_meminfo (free texture
    // memory) where the driver has them; otherwise an estimate of a quarter of system memory,
    // since phone GPUs (and Mesa's software renderer) share system memory.
    static int graphicsMemorySize();
    static bool graphicsMemoryIsEstimate();

    // MB of RAM (MemTotal in /proc/meminfo).
    static int systemMemorySize();
    static int processorCount();
    // MHz: the highest cpufreq maximum in sysfs, else the highest "cpu MHz" in /proc/cpuinfo,
    // else 0.
    static int processorFrequency();

    // Parsers, exposed for tests. 0 when the text lacks the value.
    static int ParseMemTotalMB(std::string_view meminfo);
    static int ParseCpuInfoMHz(std::string_view cpuinfo);
    static int ShaderLevelFromGlsl(std::string_view glsl_version);
};

}  // namespace engine
