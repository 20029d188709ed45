/*
 * Reports facts about the GPU, memory and processor. CaptureGraphics() copies the driver's answers
 * into one static record, and the graphics getters read only that record, so they need no GL
 * context but give empty strings and zeros until it has run. The memory and clock figures come
 * from Linux system files, with fallbacks, and are worked out once on first use. The parsers take
 * plain text, apart from the file reading.
 */
#include "platform/render/system_info.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/render/gpu.h"

namespace engine {

namespace {

// Values an OpenGL header may lack, from the extensions' registry entries.
constexpr GLenum kGpuMemoryTotalNvx = 0x9048;     // GL_GPU_MEMORY_INFO_TOTAL_AVAILABLE_MEMORY_NVX
constexpr GLenum kTextureFreeMemoryAti = 0x87FC;  // GL_TEXTURE_FREE_MEMORY_ATI

struct GraphicsValues {
    std::string name, vendor, version;
    int max_texture_size = 0;
    int shader_level = 0;
    int memory_mb = 0;  // 0: not read from the driver
};

GraphicsValues& Graphics() {
    static GraphicsValues values;
    return values;
}

// Gives an empty string when the file cannot be opened. It reads to the end of the stream because
// files under /proc report a size of 0.
std::string ReadFile(const char* path) {
    std::ifstream in(path);
    if (!in)
        return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string GlString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

// The number after the first ':' on the line, as a double; -1 if none.
double NumberAfterColon(std::string_view line) {
    // For "MemTotal:  16318412 kB" this gives 16318412. std::from_chars does not skip leading
    // blanks, hence the loop below, and it stops by itself before the unit.
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return -1;
    std::string_view rest = line.substr(colon + 1);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front())))
        rest.remove_prefix(1);
    double value = -1;
    const auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    return result.ec == std::errc() ? value : -1;
}

template <class F>
void ForEachLine(std::string_view text, F&& f) {
    // A last line without a newline is still passed on, while a final newline adds no empty line
    // after it.
    while (!text.empty()) {
        const auto end = text.find('\n');
        f(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

}  // namespace

void SystemInfo::CaptureGraphics() {
    // Without a context the record keeps whatever it held before.
    if (!gpu::Ready())
        return;
    GraphicsValues& g = Graphics();
    g.name = GlString(GL_RENDERER);
    g.vendor = GlString(GL_VENDOR);
    g.version = GlString(GL_VERSION);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g.max_texture_size);
    g.shader_level = ShaderLevelFromGlsl(GlString(GL_SHADING_LANGUAGE_VERSION));
    // Reset first, so a repeated capture on a driver with neither extension does not keep an old
    // figure.
    g.memory_mb = 0;
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        GLint kb = 0;
        glGetIntegerv(kGpuMemoryTotalNvx, &kb);
        g.memory_mb = kb / 1024;
    } else if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        // The query writes four integers, so the array needs all four. The first is the free
        // memory of the pool in kB, as it stood at capture.
        GLint info[4] = {};
        glGetIntegerv(kTextureFreeMemoryAti, info);
        g.memory_mb = info[0] / 1024;
    }
    // Clears the error flags, so that a query refused here is not blamed on later GL code.
    while (glGetError() != GL_NO_ERROR) {
    }
}

const std::string& SystemInfo::graphicsDeviceName() {
    return Graphics().name;
}
const std::string& SystemInfo::graphicsDeviceVendor() {
    return Graphics().vendor;
}
const std::string& SystemInfo::graphicsDeviceVersion() {
    return Graphics().version;
}
int SystemInfo::maxTextureSize() {
    return Graphics().max_texture_size;
}
int SystemInfo::graphicsShaderLevel() {
    return Graphics().shader_level;
}

int SystemInfo::graphicsMemorySize() {
    const int driver = Graphics().memory_mb;
    // When the driver gave no figure, a quarter of system memory stands in: 16000 MB gives 4000.
    // graphicsMemoryIsEstimate() makes the same test.
    return driver > 0 ? driver : systemMemorySize() / 4;
}

bool SystemInfo::graphicsMemoryIsEstimate() {
    return Graphics().memory_mb <= 0;
}

int SystemInfo::systemMemorySize() {
    static const int mb = [] {
        const int parsed = ParseMemTotalMB(ReadFile("/proc/meminfo"));
        if (parsed > 0)
            return parsed;
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long page_size = sysconf(_SC_PAGESIZE);
        // Widened before multiplying, since the byte count can overflow a 32-bit long. 2097152
        // pages of 4096 bytes give 8192 MB.
        return pages > 0 && page_size > 0
                   ? static_cast<int>(static_cast<long long>(pages) * page_size / (1024 * 1024))
                   : 0;
    }();
    return mb;
}

int SystemInfo::processorCount() {
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    // At least 1, so the loop in processorFrequency() looks at cpu0 even when the count is
    // unavailable.
    return n > 0 ? static_cast<int>(n) : 1;
}

int SystemInfo::processorFrequency() {
    static const int mhz = [] {
        // Phones report big.LITTLE clusters; the fastest core is what matters for one frame.
        int best_khz = 0;
        for (int cpu = 0; cpu < processorCount(); ++cpu) {
            const std::string path =
                "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/cpuinfo_max_freq";
            const std::string text = ReadFile(path.c_str());
            int khz = 0;
            // The file holds kHz. If it is missing or unreadable khz stays 0 and cannot win the
            // maximum.
            std::from_chars(text.data(), text.data() + text.size(), khz);
            best_khz = std::max(best_khz, khz);
        }
        if (best_khz > 0)
            return best_khz / 1000;
        // This too may give 0, when no line starts with "cpu MHz".
        return ParseCpuInfoMHz(ReadFile("/proc/cpuinfo"));
    }();
    return mhz;
}

int SystemInfo::ParseMemTotalMB(std::string_view meminfo) {
    int mb = 0;
    ForEachLine(meminfo, [&](std::string_view line) {
        // The first positive value wins; 16318412 kB becomes 15935 MB, rounded down.
        if (mb == 0 && line.starts_with("MemTotal")) {
            const double kb = NumberAfterColon(line);
            if (kb > 0)
                mb = static_cast<int>(kb / 1024.0);
        }
    });
    return mb;
}

int SystemInfo::ParseCpuInfoMHz(std::string_view cpuinfo) {
    double best = 0;
    ForEachLine(cpuinfo, [&](std::string_view line) {
        if (line.starts_with("cpu MHz"))
            best = std::max(best, NumberAfterColon(line));
    });
    // Rounds to the nearest MHz: 2899.886 becomes 2900. A line without a number yields -1, which
    // never beats the initial 0.
    return static_cast<int>(best + 0.5);
}

int SystemInfo::ShaderLevelFromGlsl(std::string_view v) {
    // "4.50 ...", "OpenGL ES GLSL ES 3.20": the first "<digit>.<digit>".
    for (std::size_t i = 0; i + 2 < v.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(v[i])) && v[i + 1] == '.' &&
            std::isdigit(static_cast<unsigned char>(v[i + 2]))) {
            // Only the first decimal counts: "4.50" gives 45 and "3.20" gives 32.
            return (v[i] - '0') * 10 + (v[i + 2] - '0');
        }
    }
    return 0;
}

}  // namespace engine
