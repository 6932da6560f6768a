#pragma once
// What the VTA tests share: scenes written from descriptions by the scene
// tool's writer, a renderer over the null device that keeps a copy of every
// geometry draw, and a fixture with a 1920 x 1080 window (device scale 1),
// the render and graphics hooks and a texture "tex" for the objects to name.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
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
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/support/TestSupport.h"
#include "tools/scenes/VtaWriter.h"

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

using graphicstest::EngineScope;

// Reads the lists of the shipped working folder (G4_RUN_DIR must name it).
inline void loadShippedLists(std::initializer_list<const char*> lists) {
    std::string errors;
    for (const char* list : lists)
        ASSERT_TRUE(kiln::ResourceManager::getInstance().loadListFile(list, 0, 0, errors, true)) << list;
    ASSERT_EQ(errors, "");
}

// The picture fixture's window, hooks and scratch folder, a renderer that
// keeps the geometry draws, and the texture "tex" (white, 8 x 8).
class VtaFixture : public graphicstest::PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        graphicstest::writePng(dir.file("tex.png"), 8, 8, [](int, int) { return 0xFFFFFFFFu; });
        loadList(R"(<resource id="tex" type="texture"><params file="tex.png" mip="false" /></resource>)");
    }

    GeometryRecorder geometry;
};

}  // namespace vtatest
