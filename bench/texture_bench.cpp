// A PNG file to a GL texture: through the engine's path (kiln::loadTexture:
// the whole-file reader, the PNG reader, the device texture's staging level
// and its upload) against the least any loader must do (the file read,
// libpng's decode to RGBA and one glTexImage2D). The picture is 1024 × 1024
// RGBA with gradients and grain, as game art is. Report the ratio of the two
// times; the engine's path aims at no more than 1.2 times the bare one.
//
// Run under a display (xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 for llvmpipe);
// without a GL 3.3 context the benchmarks report an error and skip.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/render/DirectX9Texture.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlFunctions.h"
#include "tests/kiln/src/render/DeviceRenderer.h"

namespace {

constexpr int kSide = 1024;

std::string writePicture() {
    std::vector<uint8_t> pixels(static_cast<size_t>(kSide) * kSide * 4);
    uint32_t seed = 2024;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = static_cast<int>((seed >> 16) & 7);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kSide + x) * 4];
            p[0] = static_cast<uint8_t>((x * 255 / kSide + grain) & 0xFF);
            p[1] = static_cast<uint8_t>((y * 255 / kSide + grain) & 0xFF);
            p[2] = static_cast<uint8_t>(((x + y) * 127 / kSide + grain) & 0xFF);
            p[3] = static_cast<uint8_t>(255 - ((x ^ y) & 63));
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    const std::string path = (std::filesystem::temp_directory_path() / "g4_texture_bench.png").string();
    png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr);
    return path;
}

const std::string& picturePath() {
    static const std::string path = writePicture();
    return path;
}

// A GL device on a window of its own, as the renderer has it.
struct GlScene {
    std::unique_ptr<d3d9::Direct3D> d3d;
    SDL_Window* window = nullptr;
    std::unique_ptr<d3d9::Device> device;

    bool open() {
        d3d = d3d9::createGlDirect3D();
        if (d3d->getAdapterCount() == 0) return false;
        d3d9::prepareGlWindowAttributes();
        window = SDL_CreateWindow("texture bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 64,
                                  SDL_WINDOW_OPENGL);
        if (!window) return false;
        d3d9::PresentParameters pp;
        pp.window = window;
        pp.enableAutoDepthStencil = true;
        return d3d->createDevice(0, d3d9::DeviceType::Hardware, window, 0, pp, &device) == d3d9::Result::Ok;
    }
    ~GlScene() {
        device.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

void BM_EnginePngToTexture(benchmark::State& state) {
    GlScene scene;
    if (!scene.open()) return state.SkipWithError("no GL 3.3 device");
    rendertest::DeviceRenderer renderer(scene.device.get());
    renderer.deviceEx = scene.d3d->isExtended();
    auto finish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));
    const std::string& path = picturePath();
    for (auto _ : state) {
        std::unique_ptr<kiln::Texture> t(kiln::loadTexture(path, false));
        if (!t) return state.SkipWithError("the picture did not load");
        finish();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_EnginePngToTexture)->Unit(benchmark::kMillisecond);

void BM_BarePngToTexture(benchmark::State& state) {
    GlScene scene;
    if (!scene.open()) return state.SkipWithError("no GL 3.3 device");
    d3d9::GlFunctions gl;
    if (!gl.load()) return state.SkipWithError("no GL entry points");
    auto finish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));
    const std::string& path = picturePath();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        std::ifstream file(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            return state.SkipWithError("the picture did not decode");
        image.format = PNG_FORMAT_RGBA;
        pixels.resize(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        GLuint id = 0;
        gl.GenTextures(1, &id);
        gl.BindTexture(GL_TEXTURE_2D, id);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height),
                      0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        finish();
        gl.DeleteTextures(1, &id);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_BarePngToTexture)->Unit(benchmark::kMillisecond);

}  // namespace
