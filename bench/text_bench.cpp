// Text layout: a 500-character paragraph wrapped in a 900-pixel box, laid out
// again (new text every round, as a changing label does) and queued and
// flushed, against a plain copy of the same glyph quads' vertices, the least
// any text drawing must do. The font is the shipped "info_font" of the
// working folder (build/run). No renderer is current, so the draw itself
// costs nothing: the difference is layout and queueing.
// Run: build/bench/bench_text (the ratio of the two times is the layout's cost
// per quad against copying one).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

std::u16string paragraph(char16_t variant) {
    const std::u16string words[] = {u"glimmer",    u"stone",   u"match", u"three",  u"@color=ffffd040", u"chips",
                                    u"@basecolor", u"cascade", u"combo", u"temple", u"totem",           u"quest"};
    std::u16string text;
    for (size_t i = 0; text.size() < 500; ++i) text += words[i % std::size(words)] + u" ";
    text.resize(500);
    text[0] = variant;
    return text;
}

struct Setup {
    Setup() {
        if (chdir(buildpaths::runDir().c_str()) != 0) std::abort();
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        kiln::installRenderResourceHooks();
        kiln::installGraphicsResourceHooks();
        std::string errors;
        kiln::ResourceManager::getInstance().loadListFile(kiln::kFontListHD, 0, 0, errors, true);
        kiln::ResourceManager::getInstance().setInt("fontHD", 1);
    }
};

kiln::TextObject* makeParagraph() {
    static Setup setup;
    const std::u16string text = paragraph(u'G'), none;
    kiln::TextDescription d;
    d.fontId = "info_font";
    d.text = &text;
    d.extraText = &none;
    d.boxWidth = 900;
    d.horizontalAlign = kiln::kAlignLeft;
    d.verticalAlign = kiln::kAlignTop;
    return new kiln::TextObject(d);
}

void BM_LayOutAndQueueParagraph(benchmark::State& state) {
    kiln::TextObject* text = makeParagraph();
    const std::u16string a = paragraph(u'G'), b = paragraph(u'g'), none;
    bool flip = false;
    for (auto _ : state) {
        text->setText((flip = !flip) ? b : a, none);
        text->enqueue(kiln::Matrix4::identity());
        kiln::flushDrawQueue(0, 0, -1);
    }
    size_t quads = 0;
    for (const auto& page : text->findGeneration(text->generation)->quads) quads += page.size();
    state.counters["quads"] = static_cast<double>(quads);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quads));
    text->release();
}
BENCHMARK(BM_LayOutAndQueueParagraph);

void BM_CopyParagraphQuads(benchmark::State& state) {
    kiln::TextObject* text = makeParagraph();
    text->rebuild(true);
    const kiln::TextGeneration* g = text->findGeneration(text->generation);
    std::vector<std::vector<kiln::TexturedVertex>> copy(g->vertices.size());
    size_t quads = 0;
    for (auto _ : state) {
        quads = 0;
        for (size_t page = 0; page < g->vertices.size(); ++page) {
            copy[page].resize(g->vertices[page].size());
            std::memcpy(copy[page].data(), g->vertices[page].data(),
                        g->vertices[page].size() * sizeof(kiln::TexturedVertex));
            quads += g->vertices[page].size() / 4;
        }
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = static_cast<double>(quads);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(quads));
    text->release();
}
BENCHMARK(BM_CopyParagraphQuads);

}  // namespace
