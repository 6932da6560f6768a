#pragma once
// What the picture tests share: PNG files drawn in the test, a renderer over
// the null device that keeps a copy of every draw reaching it, and a resource
// manager holding "ffp_technique" and the lists a test gives.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/support/PngEncode.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace graphicstest {

// The render and graphics hooks over a fresh resource manager for one test;
// on leaving, the draw queue, resources, deferred textures, hooks and the
// device manager go again.
class EngineScope {
public:
    EngineScope() {
        kiln::ResourceManager::release();
        kiln::installRenderResourceHooks();
        kiln::installGraphicsResourceHooks();
    }
    ~EngineScope() {
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
        kiln::removeGraphicsResourceHooks();
        kiln::removeRenderResourceHooks();
        kiln::DeviceManager::release();
    }
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;
};

// Drawing from the shipped working folder (G4_RUN_DIR names it): headless,
// with that folder current and the engine's services up for the scope.
class ShippedScope {
public:
    ShippedScope() : headless_("G4_HEADLESS", "1"), cwd_(runDir()) {}

    static std::string runDir() { return buildpaths::runDir(); }

private:
    testsupport::ScopedEnv headless_;
    testsupport::ScopedCwd cwd_;
    EngineScope engine_;
};

// Reads resource lists of the current working folder; a list that does not
// read fails the test with what went wrong.
inline void loadShippedLists(std::initializer_list<const char*> lists) {
    std::string errors;
    for (const char* list : lists)
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadListFile(list, 0, 0, errors, true)) << list << errors;
}

// The folder of the running test program, where drawing tests leave their pictures.
inline std::filesystem::path programFolder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

// An RGBA PNG of that size; `pixel` answers 0xAARRGGBB for (x, y), y downward.
inline void writePng(const std::string& path, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixel(x, y);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    const std::vector<uint8_t> file = testsupport::encodePng(width, height, PNG_FORMAT_RGBA, rgba.data());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Keeps a drawn picture as `name` in the test's output folder
// (buildpaths::outputDir(), never the folder the test starts in), and in
// G4_SHOT_DIR too when that is set.
inline void keepPng(const std::string& name, int width, int height, const std::function<uint32_t(int, int)>& pixel) {
    ASSERT_NO_FATAL_FAILURE(writePng(buildpaths::outputDir() + "/" + name, width, height, pixel));
    if (const char* shots = std::getenv("G4_SHOT_DIR")) {
        ASSERT_NO_FATAL_FAILURE(writePng(std::string(shots) + "/" + name, width, height, pixel));
    }
}

// A copy of one draw: the technique on top, the matrix, attributes, material and vertex bytes.
struct RecordedDraw {
    kiln::RenderTechnique* technique = nullptr;
    kiln::Matrix4 world;
    kiln::DrawAttributes attributes;
    kiln::Material material;
    int kind = 0, stride = 0, vertexCount = 0, indexCount = 0;
    std::vector<uint8_t> vertices;

    template <typename Vertex>
    Vertex vertex(int i) const {
        Vertex v;
        std::memcpy(&v, vertices.data() + static_cast<size_t>(i) * sizeof(Vertex), sizeof(Vertex));
        return v;
    }
};

class RecordingRenderer : public rendertest::DeviceRenderer {
public:
    std::vector<RecordedDraw> draws;
    // Like the scene manager: nothing is drawn while the technique stack is empty.
    void drawUserPrimitives(const kiln::Matrix4* world, const kiln::DrawAttributes* attributes,
                            const kiln::Material* material, int kind, const void* vertices, int stride, int vertexCount,
                            const void*, bool, int indexCount) override {
        if (!getTechnique()) return;
        RecordedDraw d;
        d.technique = getTechnique();
        d.world = *world;
        d.attributes = *attributes;
        d.material = *material;
        d.kind = kind;
        d.stride = stride;
        d.vertexCount = vertexCount;
        d.indexCount = indexCount;
        const auto* bytes = static_cast<const uint8_t*>(vertices);
        d.vertices.assign(bytes, bytes + static_cast<size_t>(stride) * static_cast<size_t>(vertexCount));
        draws.push_back(std::move(d));
    }
};

// A 1920 x 1080 window (screen scale 1), the render and graphics hooks, and
// a resource manager with "ffp_technique" and the test's lists, read from a
// scratch folder that is the working folder.
class PictureFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        engine.emplace();
        liveBefore = kiln::GraphicObject::liveCount();
        loadList(R"(<resource id="ffp_technique" type="render_technique"><params /></resource>)");
    }
    void TearDown() override {
        engine.reset();
        EXPECT_EQ(kiln::GraphicObject::liveCount(), liveBefore) << "graphic objects leaked";
    }

    void loadList(const std::string& resources) {
        const std::string text = "<document>" + resources + "</document>";
        std::string errors;
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(text.c_str(), 0, 0, errors, true)) << errors;
        ASSERT_EQ(errors, "");
    }
    kiln::RenderTechnique* ffp() {
        auto* r = dynamic_cast<kiln::RenderTechniqueResource*>(
            kiln::ResourceManager::getInstance().getResource("ffp_technique"));
        return r ? r->technique() : nullptr;
    }

    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    RecordingRenderer renderer;
    size_t liveBefore = 0;
    std::optional<EngineScope> engine;
};

// A texture object of that size with no device texture (pictures read only its measures).
struct BareTexture {
    explicit BareTexture(uint32_t w, uint32_t h) {
        texture.width = w;
        texture.height = h;
    }
    kiln::DirectX9Texture texture;
};

}  // namespace graphicstest
