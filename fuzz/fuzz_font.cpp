// Font files and marked-up texts from anywhere.
//
// The first byte picks the reader. Odd: the rest is a font file, read with
// its page textures on a null device, then looked up and measured. Even: the
// rest is UTF-16LE text; a U+0001 splits it into the text and a value given
// to every placeholder the text names; the text is laid out in a small font
// and drawn, inline pictures and all. Neither may touch a byte past the
// input, and no text may hang the layout.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Font.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/render/DeviceRenderer.h"
#include "tests/kiln/src/render/TextureFixtures.h"

namespace {

rendertest::DeviceRenderer* g_renderer = nullptr;

void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void putFloat(std::vector<uint8_t>& b, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    put32(b, bits);
}

// Glyphs for ' ', '?', '@', 'a' to 'z' (10 wide), 'b' kerned after 'a'.
std::vector<uint8_t> smallFont() {
    std::vector<uint32_t> codes = {' ', '?', '@'};
    for (uint32_t c = 'a'; c <= 'z'; ++c) codes.push_back(c);
    std::vector<uint8_t> b;
    put32(b, 0);
    putFloat(b, 20);
    putFloat(b, 16);
    for (int i = 0; i < 6; ++i) putFloat(b, 0);
    put32(b, static_cast<uint32_t>(codes.size()));
    for (const uint32_t code : codes) {
        put32(b, code);
        for (const float v : {0.0f, 0.25f, 0.0f, 0.25f, 10.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f}) putFloat(b, v);
        put32(b, 0);
        put32(b, code == 'b' ? 1 : 0);
        if (code == 'b') {
            put32(b, 'a');
            putFloat(b, -2);
        }
    }
    const std::vector<uint8_t> page = rendertest::encodePng(8, 8, 4, [](int, int) { return 0xFFFFFFFFu; });
    put32(b, 1);
    put32(b, static_cast<uint32_t>(page.size()));
    put32(b, 0);
    put32(b, 0);
    b.insert(b.end(), page.begin(), page.end());
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    g_renderer = new rendertest::DeviceRenderer();
    kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
    kiln::installRenderResourceHooks();
    kiln::installGraphicsResourceHooks();
    std::string folder = "/tmp/g4fuzzfont-XXXXXX";
    if (!mkdtemp(folder.data())) std::abort();
    const std::vector<uint8_t> font = smallFont();
    std::ofstream(folder + "/small.fnt", std::ios::binary)
        .write(reinterpret_cast<const char*>(font.data()), static_cast<std::streamsize>(font.size()));
    const std::vector<uint8_t> png = rendertest::encodePng(4, 4, 4, [](int, int) { return 0xFF00FF00u; });
    std::ofstream(folder + "/pic.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const std::string list =
        "<document><resource id=\"ffp_technique\" type=\"render_technique\"><params /></resource>"
        "<resource id=\"small_font\" type=\"font\"><params file=\"" +
        folder +
        "/small.fnt\" /></resource>"
        "<resource id=\"pic\" type=\"texture\"><params file=\"" +
        folder +
        "/pic.png\" mip=\"false\" /></resource>"
        "<resource id=\"pic_picture\" type=\"picture\"><params textureId=\"pic\" u1=\"0\" v1=\"0\" u2=\"1\" v2=\"1\" />"
        "</resource></document>";
    std::string errors;
    kiln::ResourceManager& rm = kiln::ResourceManager::getInstance();
    if (!rm.loadList(list.c_str(), 0, 0, errors, true) || !errors.empty()) std::abort();
    rm.setInt("fontHD", 1);
    rm.setString("res", u"$res$%p%");
    // The resources let go of their pictures before the graphics layer's
    // statics (made while the list was read) are destroyed at exit.
    std::atexit([] {
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Exactly the input's bytes, so that a read past them is caught.
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1) {
        kiln::Font* font = kiln::Font::load({}, bytes.data(), bytes.size(), "fuzz.fnt");
        if (font) {
            for (const char16_t c : {u'a', u'?', u' ', u'\u0416', u'\xFFFF'}) (void)font->getGlyph(c);
            (void)font->measureText(font->spaceWidth, font->charSpacing, u"ab a\u00A0?\u0416");
            font->clear();
            delete font;
        }
    } else {
        std::u16string all;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2)
            all.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        const size_t split = all.find(u'\u0001');
        const std::u16string text = all.substr(0, split);
        const std::u16string value = split == std::u16string::npos ? u"" : all.substr(split + 1);
        kiln::TextDescription d;
        d.fontId = "small_font";
        d.text = &text;
        d.extraText = &value;
        d.boxWidth = static_cast<float>(data[0]);
        d.horizontalAlign = data[0] >> 1 & 3;
        d.verticalAlign = data[0] >> 3 & 3;
        d.variableLineHeights = data[0] & 0x20;
        auto* object = new kiln::TextObject(d);
        for (const auto& [name, unused] : object->parameters) object->setParameter(name, value);
        object->drawNow(kiln::Matrix4::identity());
        (void)object->getHeight();
        object->release();
        kiln::clearDrawQueue();
    }
    kiln::processDeferredDeletes();
    return 0;
}
