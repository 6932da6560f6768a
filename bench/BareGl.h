#pragma once
// A bare OpenGL 3.3 core context on a window of its own, with one program,
// alpha blending, the viewport over the window and a mesh of static quads:
// the baseline the benchmarks measure the engine's drawing against, and the
// frame timer and pixel count they compare the two with. Header-only, for
// the benchmark programs.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlFunctions.h"

namespace benchgl {

class BareGl {
public:
    BareGl(int width, int height) : width_(width), height_(height) {}
    BareGl(const BareGl&) = delete;
    BareGl& operator=(const BareGl&) = delete;
    ~BareGl() {
        if (context_) makeCurrent();
        if (vao_) {
            gl.DeleteBuffers(2, buffers_);
            gl.DeleteVertexArrays(1, &vao_);
        }
        if (program_) gl.DeleteProgram(program_);
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // False when no GL 3.3 context can be made.
    bool open(const char* vertexSource, const char* fragmentSource) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        d3d9::prepareGlWindowAttributes();
        window_ = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width_, height_,
                                   SDL_WINDOW_OPENGL);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_ || !gl.load()) return false;
        SDL_GL_SetSwapInterval(0);
        auto compile = [&](GLenum type, const char* source) {
            GLuint s = gl.CreateShader(type);
            gl.ShaderSource(s, 1, &source, nullptr);
            gl.CompileShader(s);
            return s;
        };
        program_ = gl.CreateProgram();
        const GLuint vs = compile(GL_VERTEX_SHADER, vertexSource), fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
        gl.AttachShader(program_, vs);
        gl.AttachShader(program_, fs);
        gl.LinkProgram(program_);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        gl.UseProgram(program_);
        gl.Viewport(0, 0, width_, height_);
        gl.ClearColor(0, 0, 0, 1);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return true;
    }
    // The mesh: a vertex array with a vertex buffer of `vertexBytes` (filled
    // from `vertices` unless null; `usage` GL_STATIC_DRAW or GL_DYNAMIC_DRAW,
    // left bound for writes) and static 16-bit `indices`, bound for the
    // attribute pointers the caller sets next. Once per context.
    void makeMesh(const void* vertices, size_t vertexBytes, GLenum usage, const std::vector<uint16_t>& indices) {
        indexCount_ = static_cast<GLsizei>(indices.size());
        gl.GenVertexArrays(1, &vao_);
        gl.BindVertexArray(vao_);
        gl.GenBuffers(2, buffers_);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices, usage);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                      indices.data(), GL_STATIC_DRAW);
    }
    // One frame of the whole mesh: clear, draw, wait. The context must be
    // current.
    void meshFrame() {
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
        finish();
    }
    // Makes the context current again (after another one was).
    void makeCurrent() { SDL_GL_MakeCurrent(window_, context_); }
    // Shows the back buffer on the window, as a game's frame ends.
    void present() { SDL_GL_SwapWindow(window_); }
    // Waits for the frame's draws (a read-back cannot run ahead of them).
    void finish() {
        uint32_t pixel;
        gl.ReadPixels(0, height_ - 1, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &pixel);
        benchmark::DoNotOptimize(pixel);
    }
    // The whole frame as 0xAARRGGBB words (rows bottom-up).
    std::vector<uint32_t> frame() {
        std::vector<uint32_t> argb(static_cast<size_t>(width_) * height_);
        gl.ReadPixels(0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
        return argb;
    }

    d3d9::GlFunctions gl;

private:
    int width_, height_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint program_ = 0;
    GLuint vao_ = 0, buffers_[2] = {};
    GLsizei indexCount_ = 0;
};

// Pixels of a finished frame that are not the black background: the engine
// and its bare twin must cover the same ones.
inline double coveredPixels(const std::vector<uint32_t>& frame) {
    double n = 0;
    for (uint32_t p : frame) n += (p & 0xFFFFFF) != 0 ? 1 : 0;
    return n;
}

// Times a benchmark loop's frames by the wall clock.
struct FrameTimer {
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    int64_t frames = 0;
    Clock::time_point start;
    void begin() { start = Clock::now(); }
    void end() {
        total += Clock::now() - start;
        ++frames;
    }
    double milliseconds() const {
        return frames ? std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(frames) : 0.0;
    }
};

}  // namespace benchgl
