#pragma once

// One compiled and linked GL program (a shader with one keyword set), with its uniforms
// reflected once at link time so that materials can fill them without asking GL each draw.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct UniformSlot {
    int property = -1;  // interned name (see shader_ids.h)
    int location = -1;
    unsigned type = 0;  // GL type enum
    int unit = -1;      // texture unit for samplers
    bool per_object = false;
};

class ShaderProgram {
public:
    // Compiles both stages and links. On failure logs the label, the stage and GL's message,
    // and returns null. Needs a current context (gpu::Ready()).
    static std::unique_ptr<ShaderProgram> Build(std::string_view label,
                                                const std::string& vertex_source,
                                                const std::string& fragment_source);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    unsigned id() const { return id_; }
    const std::string& label() const { return label_; }
    const std::vector<UniformSlot>& uniforms() const { return uniforms_; }
    const UniformSlot* Find(int property) const;
    // Location by name, asked of GL once per name and cached; -1 when the program lacks it.
    int UniformLocation(std::string_view name);

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    ShaderProgram() = default;
    void Reflect();

    unsigned id_ = 0;
    std::string label_;
    std::vector<UniformSlot> uniforms_;
    std::unordered_map<std::string, int, Hash, std::equal_to<>> locations_;
};

}  // namespace engine
