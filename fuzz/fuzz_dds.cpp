// DDS bytes from anywhere, through every reader of them: the flat texture
// loader (one level and the chain, on a device smaller than the picture so
// levels get skipped) and the volume and cube readers. Each must refuse what
// it cannot read and never touch a byte past the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/render/Dds.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/resource/ResourceData.h"
#include "tests/kiln/src/render/DeviceRenderer.h"

namespace {

rendertest::DeviceRenderer* g_renderer = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    g_renderer = new rendertest::DeviceRenderer();
    g_renderer->maxTextureWidth = g_renderer->maxTextureHeight = 256;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that a read past them is caught.
    std::vector<uint8_t> bytes(data, data + size);
    for (int mip = 0; mip < 2; ++mip) {
        g_renderer->autoMipmaps = mip == 1;
        kiln::DirectX9Texture texture;
        kiln::ImageInput input(bytes.data(), bytes.size());
        if (texture.loadDds(0, 0, "dds", input, mip == 0 ? 1 : 0, kiln::kFormatUnspecified)) {
            if (texture.width == 0 || texture.height == 0 || texture.width > 256 || texture.height > 256) std::abort();
            if (!texture.getHandle()) std::abort();
        }
    }
    kiln::DdsImage image;
    if (image.read(bytes.data(), bytes.size())) {
        for (uint32_t i = 0; i < image.levelCount(); ++i) {
            const size_t faces = image.isCube() ? 6 : 1;
            if (image.level(i).size() != kiln::ddsLevelSize(image.width(), image.height(), std::max(1u, image.depth()),
                                                            i, image.header().blockSize) *
                                             faces)
                std::abort();
        }
    }
    for (int cube = 0; cube < 2; ++cube) {
        kiln::ResourceData resource("fuzz.dds", std::vector<uint8_t>(bytes), kiln::kContentDds);
        kiln::DirectX9Texture texture;
        if (cube ? texture.LoadCubeMap(resource) : texture.loadVolumeTexture(resource)) {
            if (!texture.getHandle()) std::abort();
        }
    }
    return 0;
}
