#pragma once
// A fixture for tests of the shipped pictures: the working folder assembled
// by the build becomes the current folder, the start's resource lists are
// read with the loaders the program installs, and `picture` finds a picture
// of an atlas by its name. Everything is released after each test. `Sheet`
// reads the pixels of a picture of a shipped sheet.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/Image.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

class ShippedArt : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string runDir = buildpaths::runDir();
        cwd = std::make_unique<resourcetest::ScopedCwd>(runDir);
        kiln::ResourceManager::release();
        kiln::installRenderResourceHooks();
        kiln::installGraphicsResourceHooks();
        std::string errors;
        for (const char* list : kiln::kStartupResourceLists)
            ASSERT_TRUE(kiln::ResourceManager::getInstance().loadListFile(list, 0, 0, errors, true)) << list << errors;
    }
    void TearDown() override {
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
        kiln::removeRenderResourceHooks();
        kiln::removeGraphicsResourceHooks();
    }

    static kiln::Picture* picture(const char* atlas, const std::string& name) {
        auto* sheet =
            dynamic_cast<kiln::TextureAtlasResource*>(kiln::ResourceManager::getInstance().getResource(atlas));
        return sheet ? sheet->getPicture(name) : nullptr;
    }

    rendertest::DeviceRenderer renderer;
    std::unique_ptr<resourcetest::ScopedCwd> cwd;
};

// A decoded sheet of the working folder, read by pixel from the top left.
class Sheet {
public:
    explicit Sheet(const std::string& file) : bytes_(testsupport::readFile(file)) {
        image_ = std::make_unique<kiln::PNGImage>(
            kiln::ImageInput(reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()));
    }
    bool ok() const { return image_->isOk() && image_->getChannels() == 4; }
    // The pixel (x, y) of a picture of this sheet, from its top left.
    const uint8_t* at(const kiln::Picture& picture, int x, int y) const {
        const int left = static_cast<int>(picture.u1 * image_->getWidth());
        const int top = static_cast<int>(picture.v1 * image_->getHeight());
        const int row = image_->getHeight() - 1 - (top + y);  // rows run from the bottom
        return image_->getPixels() + (static_cast<size_t>(row) * image_->getWidth() + left + x) * 4;
    }

private:
    std::string bytes_;
    std::unique_ptr<kiln::PNGImage> image_;
};
