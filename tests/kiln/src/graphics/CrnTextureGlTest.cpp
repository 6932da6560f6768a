// Texture entries whose picture has a CRN twin in the working folder, loaded
// and drawn by pictures on the GL device: a DXT1 and a DXT5 twin (with their
// own levels) show their texels; a damaged twin and twins of kinds the DDS
// reader does not take leave their entries without a texture, with the
// reasons in the log. The twins are the known-answer files of
// tests/testdata/crn, the texels expected those of the crunch tool's decoding.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/render/DirectX9SceneManagerHost.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureResource.h"
#include "platform/d3d9/Dxt.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;  // a display mode the device manager keeps
constexpr uint32_t kClear = 0xFF000000;

std::string knownAnswer(const std::string& name, const char* kind) {
    return testsupport::readFile(testsupport::testDataFolder() + "/crn/" + kind + "/" + name + "." + kind);
}

// The first level of a known-answer DDS file, decoded.
struct Texels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;

    uint32_t at(int x, int y) const {
        return argb[static_cast<size_t>(std::clamp(y, 0, height - 1)) * width + std::clamp(x, 0, width - 1)];
    }
};

Texels decodeKnownAnswer(const std::string& name, d3d9::Format format) {
    const std::string file = knownAnswer(name, "dds");
    Texels t;
    if (file.size() < 128) return t;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    t.height = static_cast<int>(kiln::loadLE32(bytes + 12));
    t.width = static_cast<int>(kiln::loadLE32(bytes + 16));
    t.argb.resize(static_cast<size_t>(t.width) * t.height);
    const uint32_t blockBytes = format == d3d9::Format::Dxt1 ? 8 : 16;
    const uint32_t pitch = (static_cast<uint32_t>(t.width) + 3) / 4 * blockBytes;
    if (file.size() < 128 + pitch * ((static_cast<size_t>(t.height) + 3) / 4) ||
        !d3d9::decodeDxtLevel(format, bytes + 128, static_cast<uint32_t>(t.width), static_cast<uint32_t>(t.height),
                              pitch, t.argb.data()))
        t = {};
    return t;
}

// One channel (shift 16 red, 8 green, 0 blue) as linear filtering between
// texel centres gives it at texel coordinates (x, y), clamped at the edges,
// blended by its alpha over the black clear.
double filteredOverBlack(const Texels& t, double x, double y, int shift) {
    const double fx = x - 0.5, fy = y - 0.5;
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const double wx = fx - x0, wy = fy - y0;
    double colour = 0, alpha = 0;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const double w = (dx ? wx : 1 - wx) * (dy ? wy : 1 - wy);
            const uint32_t texel = t.at(x0 + dx, y0 + dy);
            colour += w * testsupport::channel(texel, shift);
            alpha += w * testsupport::channel(texel, 24);
        }
    return colour * alpha / 255;
}

struct Shown {
    const char* name;  // the known-answer file and the picture's file stem
    d3d9::Format format;
    kiln::Vector3 position;
    kiln::Vector3 leftTop{}, rightBottom{};  // window positions of the picture's corners
    d3d9::Rect read{};
    std::vector<uint32_t> pixels{};  // of `read`
};

TEST(CrnTextureOnGl, PicturesWithCrnTwinsDrawTheTwinsTexels) {
    G4_NEEDS_DISPLAY_GL();
    testsupport::ScopedEnv headless("G4_HEADLESS", "1");
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());

    // Each entry names a picture <stem>.png; beside it lies <stem>.crn. The
    // pictures are plain magenta, so a texture made of one shows.
    std::vector<Shown> shown = {
        {"p128_dxt1_mips", d3d9::Format::Dxt1, {300.0f, 200.0f, 0.0f}},
        {"a64_dxt5_mips", d3d9::Format::Dxt5, {600.0f, 200.0f, 0.0f}},
    };
    const struct {
        const char* stem;
        std::string twin;
        const char* line;  // the reason the texture is refused
    } refused[] = {
        {"damaged", "", "DirectX9Texture::loadCrn() cannot convert the CRN file: "},
        {"a64_dxt5a", knownAnswer("a64_dxt5a", "crn"), "DirectX9Texture::loadDds() Unsupported DDS format 'ATI1'"},
        {"p128_dxn", knownAnswer("p128_dxn", "crn"), "DirectX9Texture::loadDds() Unsupported DDS format 'ATI2'"},
    };
    std::string list = R"(<resource id="ffp_technique" type="render_technique"><params /></resource>)";
    const auto addEntry = [&](const std::string& stem, const std::string& twin) {
        ASSERT_GT(twin.size(), 0u) << stem;
        testsupport::writeFile(dir.file(stem + ".crn"), twin);
        graphicstest::writePng(dir.file(stem + ".png"), 4, 4, [](int, int) { return 0xFFFF00FFu; });
        list += "<resource id=\"" + stem + "\" type=\"texture\"><params file=\"" + stem + ".png\" /></resource>";
        list += "<resource id=\"" + stem + "_picture\" type=\"picture\"><params textureId=\"" + stem +
                "\" u1=\"0\" v1=\"0\" u2=\"1\" v2=\"1\" /></resource>";
    };
    for (const Shown& s : shown) addEntry(s.name, knownAnswer(s.name, "crn"));
    std::string damaged = knownAnswer("p128_dxt1_mips", "crn");
    ASSERT_FALSE(damaged.empty());
    damaged.back() = static_cast<char>(damaged.back() ^ 0x10);  // its data checksum fails
    for (const auto& r : refused) addEntry(r.stem, r.twin.empty() ? damaged : r.twin);

    graphicstest::EngineScope engine;
    kiln::ResourceManager& manager = kiln::ResourceManager::getInstance();
    std::string errors;
    ASSERT_TRUE(manager.loadList(("<document>" + list + "</document>").c_str(), 0, 0, errors, true)) << errors;

    const auto texture = [&manager](const std::string& id) {
        return dynamic_cast<kiln::TextureResource*>(manager.getResource(id));
    };
    std::vector<kiln::Picture*> pictures;
    const testsupport::GlFrameRun run = testsupport::runGlFrames(2, kClear, [&](kiln::Renderer& r, int frame) {
        r.setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
        if (frame == 0) {
            for (const Shown& s : shown) manager.request(kiln::ResourceManager::kLoadRequest, s.name);
            for (const auto& f : refused) manager.request(kiln::ResourceManager::kLoadRequest, f.stem);
            manager.loadRequested();
            for (const Shown& s : shown) {
                auto* resource =
                    dynamic_cast<kiln::PictureResource*>(manager.getResource(s.name + std::string("_picture")));
                kiln::Picture* p = resource ? resource->picture() : nullptr;
                if (!p) return false;
                p->scale = 1920.0f / kWidth;  // screen scale 1 on this window: a texel a pixel
                pictures.push_back(p);
            }
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            Shown& s = shown[i];
            const float hw = pictures[i]->getImageWidth() / 2, hh = pictures[i]->getImageHeight() / 2;
            s.leftTop = r.projectPoint({s.position.x - hw, s.position.y - hh, 0});
            s.rightBottom = r.projectPoint({s.position.x + hw, s.position.y + hh, 0});
            kiln::Matrix4 at = kiln::Matrix4::identity();
            at.m[12] = s.position.x;
            at.m[13] = s.position.y;
            pictures[i]->enqueue(at);
        }
        kiln::flushDrawQueue(0, 0, -1);
        for (Shown& s : shown) {
            s.read = {static_cast<int>(std::floor(s.leftTop.x)) - 2, static_cast<int>(std::floor(s.leftTop.y)) - 2,
                      static_cast<int>(std::ceil(s.rightBottom.x)) + 2,
                      static_cast<int>(std::ceil(s.rightBottom.y)) + 2};
            s.pixels.assign(static_cast<size_t>(s.read.right - s.read.left) * (s.read.bottom - s.read.top), 0);
            EXPECT_EQ(r.getDevice()->readRenderTarget(s.read, s.pixels.data()), d3d9::Result::Ok);
        }
        return true;
    });
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(pictures.size(), shown.size()) << run.log;

    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        kiln::TextureResource* resource = texture(s.name);
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->file(), s.name + std::string(".crn"));
        ASSERT_NE(resource->texture(), nullptr);
        const Texels expected = decodeKnownAnswer(s.name, s.format);
        ASSERT_GT(expected.width, 0);
        EXPECT_EQ(resource->texture()->width, static_cast<uint32_t>(expected.width));
        EXPECT_EQ(resource->texture()->height, static_cast<uint32_t>(expected.height));

        // Pixel centres are whole window coordinates: each covered pixel shows
        // the texture where its vertices put it, half a texel to the left and up.
        const int first = static_cast<int>(std::ceil(s.leftTop.x)),
                  last = static_cast<int>(std::ceil(s.rightBottom.x)) - 1;
        const int top = static_cast<int>(std::ceil(s.leftTop.y)),
                  bottom = static_cast<int>(std::ceil(s.rightBottom.y)) - 1;
        const int width = s.read.right - s.read.left;
        const auto seen = [&](int x, int y) {
            return s.pixels[static_cast<size_t>(y - s.read.top) * width + (x - s.read.left)];
        };
        EXPECT_EQ(seen(first - 1, (top + bottom) / 2), kClear) << "left of the picture";
        EXPECT_EQ(seen((first + last) / 2, bottom + 1), kClear) << "below the picture";
        int wrong = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = first; x <= last; ++x) {
                const double tx = (x - s.leftTop.x) / (s.rightBottom.x - s.leftTop.x) * expected.width - 0.5;
                const double ty = (y - s.leftTop.y) / (s.rightBottom.y - s.leftTop.y) * expected.height - 0.5;
                for (int shift : {16, 8, 0}) {
                    const double want = filteredOverBlack(expected, tx, ty, shift);
                    const int got = testsupport::channel(seen(x, y), shift);
                    if (std::abs(got - want) > 4 && ++wrong <= 5)
                        ADD_FAILURE() << "pixel " << x - first << "," << y - top << " channel " << shift << ": " << got
                                      << ", expected " << want;
                }
            }
        EXPECT_EQ(wrong, 0);
    }

    for (const auto& f : refused) {
        SCOPED_TRACE(f.stem);
        kiln::TextureResource* resource = texture(f.stem);
        ASSERT_NE(resource, nullptr);
        EXPECT_TRUE(resource->isLoaded());
        EXPECT_EQ(resource->file(), f.stem + std::string(".crn"));
        EXPECT_EQ(resource->texture(), nullptr);
        EXPECT_NE(run.log.find(f.line), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("Can't make a texture of file '" + std::string(f.stem) + ".crn' for resource '" +
                               f.stem + "'"),
                  std::string::npos)
            << run.log;
    }
}

}  // namespace
