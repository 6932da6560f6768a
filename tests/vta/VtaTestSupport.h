#pragma once
// What the VTA tests share: scenes written from descriptions by the scene
// tool's writer, a renderer over the null device that keeps a copy of every
// geometry draw, and a fixture with a 1920 x 1080 window (device scale 1),
// the render and graphics hooks and a texture "tex" for the objects to name.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/graphics/GraphicsFixture.h"
#include "tests/render/DeviceRenderer.h"
#include "tests/support/TestSupport.h"
#include "tools/vtabuild/VtaWriter.h"

namespace vtatest {

inline std::vector<uint8_t> sceneBytes(const std::string& description) {
    vtabuild::SceneDescription scene;
    std::string error;
    if (!vtabuild::parseDescription(description, scene, error)) {
        ADD_FAILURE() << "description: " << error;
        return {};
    }
    std::vector<uint8_t> bytes = vtabuild::writeScene(scene, error);
    if (bytes.empty()) ADD_FAILURE() << "writer: " << error;
    return bytes;
}

using ModelPtr = std::unique_ptr<kiln::VTAModel>;

inline ModelPtr modelOf(const std::vector<uint8_t>& bytes) {
    return ModelPtr(kiln::VTAModel::create(bytes.data(), bytes.size()));
}

inline ModelPtr modelOf(const std::string& description) {
    return modelOf(sceneBytes(description));
}

// One geometry draw as it reached the renderer.
struct GeometryDraw {
    kiln::Matrix4 world;
    kiln::DrawAttributes attributes;
    kiln::Material material;
    int kind = 0;
};

class GeometryRecorder : public rendertest::DeviceRenderer {
public:
    std::vector<GeometryDraw> draws;
    bool orthoMode = false;
    bool isOrtho() override { return orthoMode; }
    void drawGeometry(const kiln::Matrix4* world, const kiln::DrawAttributes* attributes,
                      const kiln::Material* material, kiln::Geometry*, int kind) override {
        draws.push_back({*world, *attributes, *material, kind});
    }
};

class VtaFixture : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        kiln::ResourceManager::releaseInstance();
        kiln::installRenderResourceHooks();
        kiln::installGraphicsResourceHooks();
        liveBefore = kiln::GraphicObject::liveCount();
        graphicstest::writePng(dir.file("tex.png"), 8, 8, [](int, int) { return 0xFFFFFFFFu; });
        const std::string list =
            R"(<document><resource id="tex" type="texture"><params file="tex.png" mip="false" /></resource></document>)";
        std::string errors;
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadList(list.c_str(), 0, 0, errors, true)) << errors;
    }
    void TearDown() override {
        kiln::clearDrawQueue();
        kiln::ResourceManager::releaseInstance();
        kiln::deleteAllDeferred();
        kiln::removeGraphicsResourceHooks();
        kiln::removeRenderResourceHooks();
        kiln::DeviceManager::destroyInstance();
        EXPECT_EQ(kiln::GraphicObject::liveCount(), liveBefore) << "graphic objects leaked";
    }

    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    GeometryRecorder renderer;
    size_t liveBefore = 0;
};

}  // namespace vtatest
