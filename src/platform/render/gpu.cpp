/*
 * Shadows the GL state in one process-wide State, so a setter reaches GL only when its value
 * differs from the recorded one. Start records the screen framebuffer and marks the whole cache
 * unknown; Stop releases every registered resource before clearing the ready flag. Resources enter
 * the registry on construction and leave it on destruction. Code that changes GL state without
 * these setters makes the cache stale until InvalidateState runs, and code that deletes a name
 * must call the matching Forget function.
 */
#include "platform/render/gpu.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

// Valid units are 0 to 15; BindTexture ignores others, and kUploadUnit is the last one.
constexpr int kTextureUnits = 16;

struct State {
    bool ready = false;
    bool gles = false;
    unsigned screen_framebuffer = 0;
    unsigned empty_vertex_array = 0;
    RenderStats stats;

    // Cache; -1 (as unsigned: all bits set) means unknown.
    unsigned program = ~0u;
    unsigned framebuffer = ~0u;
    unsigned vertex_array = ~0u;
    // Begins as 0 rather than unknown; Start sets every unit to unknown through InvalidateState
    // before drawing begins.
    unsigned textures[kTextureUnits] = {};
    int active_unit = -1;
    int blend = -1;
    int depth_test = -1;
    int depth_write = -1;
    int cull = -1;
    int viewport[4] = {-1, -1, -1, -1};
};

// Both live until the process ends (never destroyed): resources held by other function-local
// statics (built-in shaders, default textures) unregister during exit, in any order.
State& S() {
    static State* state = new State();
    return *state;
}

std::vector<GpuResource*>& Registry() {
    static auto* registry = new std::vector<GpuResource*>();
    return *registry;
}

}  // namespace

// Reaches the private registry_index_, which must equal the resource's position in the registry so
// that removal needs no search.
struct GpuRegistryAccess {
    static void Add(GpuResource* r) {
        auto& reg = Registry();
        r->registry_index_ = static_cast<std::uint32_t>(reg.size());
        reg.push_back(r);
    }
    static void Remove(GpuResource* r) {
        auto& reg = Registry();
        const std::uint32_t i = r->registry_index_;
        if (i < reg.size() && reg[i] == r) {
            // Fills the gap with the last entry: removing B from [A, B, C] moves C to index 1 and
            // leaves [A, C]. Registry order is therefore not creation order.
            reg[i] = reg.back();
            reg[i]->registry_index_ = i;
            reg.pop_back();
        }
    }
};

GpuResource::GpuResource() {
    GpuRegistryAccess::Add(this);
}

// A copy is a separate object and takes its own slot; sharing the source's index would make the
// two clash on removal.
GpuResource::GpuResource(const GpuResource&) {
    GpuRegistryAccess::Add(this);
}

// The derived part is already gone here, so ReleaseGpu can't be reached; a derived class has to
// release its names in its own destructor, as InstanceBuffer does.
GpuResource::~GpuResource() {
    GpuRegistryAccess::Remove(this);
}

namespace gpu {

bool Ready() {
    return S().ready;
}

bool IsGles() {
    return S().gles;
}

// Needs a current context, with the presenting framebuffer bound, because the binding found here
// is taken as the screen.
void Start(bool gles) {
    State& s = S();
    s.ready = true;
    s.gles = gles;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    s.screen_framebuffer = static_cast<unsigned>(bound);
    // Values cached under an earlier context would make the setters skip calls that the new one
    // needs.
    InvalidateState();
    // Our meshes wind clockwise seen from the front (the world is left-handed: x right, y up,
    // z forward); the z flip in the view matrix keeps screen-space winding, so CW is front.
    glFrontFace(GL_CW);
    glDepthFunc(GL_LEQUAL);
}

void Stop() {
    State& s = S();
    if (!s.ready)
        return;
    // Releasing can unregister nothing (names only), so iterate over a snapshot anyway in case
    // a release frees an owned resource.
    std::vector<GpuResource*> all = Registry();
    for (GpuResource* r : all)
        r->ReleaseGpu();
    if (s.empty_vertex_array) {
        glDeleteVertexArrays(1, &s.empty_vertex_array);
        s.empty_vertex_array = 0;
    }
    // Cleared last, since InstanceBuffer::ReleaseGpu deletes its buffer only while Ready() is
    // true.
    s.ready = false;
}

RenderStats& FrameStats() {
    return S().stats;
}

void CountDraw(int triangles) {
    ++S().stats.drawCalls;
    S().stats.triangles += triangles;
}

void CountStateChange() {
    ++S().stats.stateChanges;
}

unsigned ScreenFramebuffer() {
    return S().screen_framebuffer;
}

void UseProgram(unsigned program) {
    State& s = S();
    if (s.program == program)
        return;
    s.program = program;
    glUseProgram(program);
}

void BindFramebuffer(unsigned framebuffer) {
    State& s = S();
    if (s.framebuffer == framebuffer)
        return;
    s.framebuffer = framebuffer;
    // GL_FRAMEBUFFER sets both the draw and the read binding, so this also selects what
    // glReadPixels reads.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

unsigned BoundFramebuffer() {
    return S().framebuffer;
}

void BindVertexArray(unsigned vertex_array) {
    State& s = S();
    if (s.vertex_array == vertex_array)
        return;
    s.vertex_array = vertex_array;
    glBindVertexArray(vertex_array);
}

void BindTexture(int unit, unsigned texture) {
    State& s = S();
    if (unit < 0 || unit >= kTextureUnits)
        return;
    if (s.textures[unit] == texture)
        return;
    // glBindTexture acts on the active unit, so the unit has to be switched first.
    if (s.active_unit != unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        s.active_unit = unit;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    s.textures[unit] = texture;
}

void SetBlend(BlendMode mode) {
    State& s = S();
    const int m = static_cast<int>(mode);
    if (s.blend == m)
        return;
    s.blend = m;
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage accumulates: 0.5 drawn over 0.5 gives 0.5
            // + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE,
                                GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds colour scaled by source alpha and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

void SetDepth(bool test, bool write) {
    State& s = S();
    // A bool converts to 0 or 1, so the unknown value -1 differs from both and forces the call.
    if (s.depth_test != static_cast<int>(test)) {
        s.depth_test = test;
        if (test) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (s.depth_write != static_cast<int>(write)) {
        s.depth_write = write;
        // The mask also governs depth clears by glClear, and GL writes no depth while the test is
        // disabled, whatever the mask says.
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
}

void SetCull(CullMode mode) {
    State& s = S();
    const int m = static_cast<int>(mode);
    if (s.cull == m)
        return;
    s.cull = m;
    if (mode == CullMode::Off) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    // Which side counts as back depends on the clockwise front face set in Start.
    glCullFace(mode == CullMode::Back ? GL_BACK : GL_FRONT);
}

void SetViewport(int x, int y, int width, int height) {
    State& s = S();
    if (s.viewport[0] == x && s.viewport[1] == y && s.viewport[2] == width &&
        s.viewport[3] == height)
        return;
    s.viewport[0] = x;
    s.viewport[1] = y;
    s.viewport[2] = width;
    s.viewport[3] = height;
    glViewport(x, y, width, height);
}

// Changes only the records and makes no GL call; the real bindings stay until the next setters
// run.
void InvalidateState() {
    State& s = S();
    s.program = ~0u;
    s.framebuffer = ~0u;
    s.vertex_array = ~0u;
    for (unsigned& t : s.textures)
        t = ~0u;
    s.active_unit = -1;
    s.blend = s.depth_test = s.depth_write = s.cull = -1;
    for (int& v : s.viewport)
        v = -1;
}

void ForgetProgram(unsigned program) {
    if (S().program == program)
        S().program = ~0u;
}

void ForgetTexture(unsigned texture) {
    // One texture may be bound to several units, so the scan doesn't stop at the first match.
    for (unsigned& t : S().textures) {
        if (t == texture)
            t = ~0u;
    }
}

void ForgetFramebuffer(unsigned framebuffer) {
    if (S().framebuffer == framebuffer)
        S().framebuffer = ~0u;
}

void ForgetVertexArray(unsigned vertex_array) {
    if (S().vertex_array == vertex_array)
        S().vertex_array = ~0u;
}

// Created on first use and left unbound; the caller binds it. Stop zeroes the name, so a later
// context gets a new one.
unsigned EmptyVertexArray() {
    State& s = S();
    if (!s.empty_vertex_array)
        glGenVertexArrays(1, &s.empty_vertex_array);
    return s.empty_vertex_array;
}

}  // namespace gpu
}  // namespace engine
