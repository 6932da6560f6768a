// Frame cost of the engine on the GL device, on a 1280 × 720 window.
//
// BM_BarePictures, BM_QueuedPictures: 2,000 pictures of 32 × 32 pixels from
// the shipped chip atlas, alpha blended at scattered places, drawn one by one
// through the deferred draw queue, against the same quads (same places, same
// texture) in one draw of a bare OpenGL 3.3 program. BM_QueuedPictures
// alternates engine and bare frames and reports "vs_bare", its time per
// frame over the bare one's in the same run (aim: 1.3 or less);
// BM_BarePictures is the bare frame alone.
//
// BM_GameFrame: a full game frame at 1280 × 720: a background picture over
// the whole window, an 8 × 8 board of 64 chips (64 pixels) from the chip
// atlas, 40 lines of text (kiln::TextObject, the shipped "info_font") and
// about 500 particles of the shipped effects through the particle layer,
// then the frame is presented. Reports "fps" (aim: 60 or more on llvmpipe
// with two threads) and the particles drawn per frame.
//
// BM_MainMenuFrame: the main menu's full frame at 1280 × 720: a MainScreen
// over the content the game reads at start (with the fonts of a window 1280
// pixels wide, the English texts, the particle presets and the video
// decoders), for a player in mid-game: the name approved (no name popup),
// the temple at level 8, quest and puzzles open (no chains). Everything
// MainScreen::Draw draws is in the frame: the temple scene with its glow
// pass, the menu frame, the buttons, the logo, the profile panel and the
// rest of the menu's drawing. Each frame updates the menu by 1/60 s, then
// clears, draws and waits. The timing starts once the menu has settled (two
// seconds of frames, then until the panel is in place and the logo rests
// after its drop); the profile's save folder is a temporary APPDATA removed
// afterwards, and the menu music is not loaded. Reports "fps".
//
// Each frame clears, draws and waits for the picture (a one-pixel read
// back), so the times are the rendering cost, not how fast commands queue.
// The content comes from the working folder (build/run). Run under a display,
// on llvmpipe with two rasterizer threads:
//   LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/bench_frame
// Without a GL 3.3 context the benchmarks report an error and skip.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppParticles.h"
#include "bench/BareGl.h"
#include "bench/EngineFrames.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/particles/MPDevice.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/sound/SoundBank.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/GlDevice.h"
#include "platform/d3d9/GlFunctions.h"
#include "platform/particles/MagicParticles.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kPictures = 2000;
constexpr float kPictureSide = 32.0f;
constexpr const char* kChipNames[] = {"red.png",    "blue.png",   "green.png", "orange.png",
                                      "purple.png", "yellow.png", "white.png"};
constexpr int kChipCount = static_cast<int>(std::size(kChipNames));

using Clock = std::chrono::steady_clock;

// The same scatter every run: picture centres on whole pixels.
struct Placement {
    float x, y;
    int chip;
};
std::vector<Placement> scatter(int count) {
    std::vector<Placement> places;
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int i = 0; i < count; ++i) {
        const auto x = static_cast<float>(16 + next() % (kWidth - 32));
        const auto y = static_cast<float>(16 + next() % (kHeight - 32));
        places.push_back({x, y, static_cast<int>(next() % kChipCount)});
    }
    return places;
}

kiln::Matrix4 at(float x, float y) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

// Pixels of the finished frame that are not the black background: the two
// paths must cover the same ones.
double coveredPixels(const std::vector<uint32_t>& frame) {
    double n = 0;
    for (uint32_t p : frame) n += (p & 0xFFFFFF) != 0 ? 1 : 0;
    return n;
}

// Times the benchmark loop's frames by the wall clock.
struct FrameTimer {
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

// The engine on a 1280 × 720 window with the working folder's resource lists
// `lists` loaded; `body` runs in the first frame with the renderer, then the
// loop ends and the engine lets go of everything. False when no window or
// device could be made.
bool runInEngineFrame(const std::vector<std::string>& lists, const std::function<void(kiln::Renderer&)>& body) {
    return bench::runEngineFrames(kWidth, kHeight, lists, [&](kiln::Renderer& r, int) {
        body(r);
        return false;
    });
}

// Waits for the frame's draws (a read-back cannot run ahead of them).
bool finishFrame(d3d9::Device& device) {
    uint32_t pixel = 0;
    const bool read = d3d9::succeeded(device.readRenderTarget(d3d9::Rect{0, 0, 1, 1}, &pixel));
    benchmark::DoNotOptimize(pixel);
    return read;
}

std::vector<uint32_t> readFrame(d3d9::Device& device) {
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    if (!d3d9::succeeded(device.readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, frame.data()))) frame.clear();
    return frame;
}

// The chip pictures of the shipped atlas, made `side` pixels wide on screen.
std::vector<kiln::Picture*> chipPictures(float side) {
    std::vector<kiln::Picture*> chips;
    auto* atlas = dynamic_cast<kiln::TextureAtlasResource*>(
        kiln::ResourceManager::getInstance().getResource("chips_jewels_atlas"));
    if (!atlas) return chips;
    for (const char* name : kChipNames) {
        kiln::Picture* chip = atlas->getPicture(name);
        if (!chip || chip->getImageWidth() <= 0.0f) return {};
        chip->scale = side / chip->getImageWidth();
        chips.push_back(chip);
    }
    return chips;
}

// ---- a full game frame ---------------------------------------------------------

constexpr int kTextLines = 40;
constexpr int kParticlesWanted = 500;
constexpr int kParticleLayer = 4;

std::u16string textLine(int n) {
    static const char16_t* const kWords[] = {u"Level", u"score", u"combo",  u"cascade", u"temple", u"totem",
                                             u"quest", u"chips", u"bonus",  u"match",   u"three",  u"glimmer",
                                             u"stone", u"shop",  u"puzzle", u"story",   u"reward", u"moves"};
    std::u16string line;
    for (int w = 0; line.size() < 20; ++w) {
        line += kWords[static_cast<size_t>(n * 7 + w * 5) % std::size(kWords)];
        line += u' ';
        if (w % 3 == 1) {
            const std::string number = std::to_string(n * 1379 + w * 97);
            line.append(number.begin(), number.end());
            line += u' ';
        }
    }
    return line;
}

// The particle layer as the program makes it, with the shipped effects, and
// copies of the ambient motes over the screen until about 500 particles live.
struct ParticleLayer {
    std::unique_ptr<kiln::MP_Device_WRAP> device;
    kiln::MP_Manager manager;
    std::vector<char> file;
    std::vector<kiln::MP_Emitter*> emitters;

    // The particle engine starts afresh with every run of the benchmark.
    ParticleLayer() { Magic_Reset(); }
    bool open(kiln::Renderer& r) {
        std::ifstream in("particles/default.ptc", std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        device = std::make_unique<kiln::MP_Device_WRAP>(&r, kWidth, kHeight);
        if (file.empty() || !device->create()) return false;
        manager.initialize(1, 1, 2, 1024, 1024, 1, 1.0f, 0.1f, true);
        if (!manager.loadEmittersFromMemory(file.data(), 0)) return false;
        manager.refreshAtlases();
        manager.closeFiles();
        manager.stopAll();
        // They start full and drift for twelve seconds, longer than a run.
        kiln::MP_Emitter* motes = manager.findEmitter("emitter_scene_particles");
        if (!motes) return false;
        for (int drawn = 0; drawn < kParticlesWanted && emitters.size() < 64;) {
            kiln::MP_Emitter* e = manager.getEmitter(manager.duplicateEmitter(motes->id, kParticleLayer));
            if (!e) return false;
            e->setState(1);
            e->setScale(static_cast<float>(kHeight) / 1080.0f);
            e->setPosition(kWidth / 2.0f, kHeight / 2.0f, 0);
            emitters.push_back(e);
            e->update(16);
            drawn = render(r);
        }
        return true;
    }
    void update() {
        for (kiln::MP_Emitter* e : emitters) e->update(16);
    }
    int render(kiln::Renderer& r) {
        r.setOrthoScaled(kWidth, kHeight, -100, 100, 1.0f);
        const kiln::Matrix4 identity = kiln::Matrix4::identity();
        r.SetMatrix(2, &identity);
        kiln::Matrix4 view;
        r.getTransform(1, &view);
        Magic_SetViewMatrix(view.m);
        return manager.renderEmitters(kParticleLayer);
    }
    ~ParticleLayer() {
        manager.destroy();
        if (device) device->destroy();
        Magic_Reset();
    }
};

void BM_GameFrame(benchmark::State& state) {
    FrameTimer timer;
    double particles = 0;
    std::string failure;
    const bool ran = runInEngineFrame(
        {"xml/materials.xml", "xml/chips.xml", "xml/ziggurat.xml", "xml/fonts.xml"}, [&](kiln::Renderer& r) {
            d3d9::Device* device = r.getDevice();
            const std::vector<kiln::Picture*> chips = chipPictures(64.0f);
            // The background: 1920 × 1080 design pixels, the whole window.
            auto* background = new kiln::Picture("ziggurat_1_diffuse", 0, 0, 1, 1, 1920, 1080, 2);
            std::vector<kiln::TextObject*> lines;
            const std::u16string none;
            for (int n = 0; n < kTextLines; ++n) {
                const std::u16string text = textLine(n);
                kiln::TextDescription d;
                d.fontId = "info_font";
                d.text = &text;
                d.extraText = &none;
                d.boxWidth = 340;
                d.horizontalAlign = kiln::kAlignLeft;
                d.verticalAlign = kiln::kAlignTop;
                d.color = 0xFFFFF0D0;
                lines.push_back(new kiln::TextObject(d));
            }
            ParticleLayer layer;
            if (!device || chips.empty() || !layer.open(r)) {
                failure = "the frame's content cannot be made";
            } else {
                for (auto _ : state) {
                    timer.begin();
                    r.clearBuffers();
                    r.setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
                    background->enqueue(at(kWidth / 2.0f, kHeight / 2.0f));
                    for (int i = 0; i < 64; ++i) {
                        chips[static_cast<size_t>((i * 5 + i / 8) % kChipCount)]->enqueue(
                            at(416.0f + 64.0f * static_cast<float>(i % 8), 136.0f + 64.0f * static_cast<float>(i / 8)));
                    }
                    for (int n = 0; n < kTextLines; ++n) {
                        const float x = n < kTextLines / 2 ? 24.0f : 916.0f;
                        lines[static_cast<size_t>(n)]->enqueue(at(x, 40.0f + 32.0f * static_cast<float>(n % 20)));
                    }
                    kiln::flushDrawQueue(0, 0, -1);
                    layer.update();
                    particles = layer.render(r);
                    if (!finishFrame(*device)) {
                        failure = "the frame cannot be read back";
                        break;
                    }
                    r.present();
                    timer.end();
                }
            }
            for (kiln::TextObject* line : lines) line->release();
            background->release();
        });
    if (!ran) return state.SkipWithError("no GL 3.3 window with the engine's content");
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    state.counters["particles"] = particles;
    state.counters["frame_ms"] = timer.milliseconds();
    state.counters["fps"] = timer.milliseconds() > 0 ? 1000.0 / timer.milliseconds() : 0.0;
}

// ---- the main menu's frame -----------------------------------------------------

constexpr float kMenuFrameTime = 1.0f / 60.0f;
// Before the timing the menu runs two seconds of frames, the last half
// second of them drawn (the programs made, the textures loaded, the logo's
// frames decoded), then drawn frames until it has settled: the profile
// panel has slid in and the logo has dropped and rests before its next
// turn. The timed frames are the menu as it stays.
constexpr int kMenuWarmUpFrames = 120;
constexpr int kMenuDrawnWarmUpFrames = 30;
constexpr int kMenuMaxSettleFrames = 600;

// A save folder of the benchmark's own: APPDATA points at a fresh temporary
// folder while the object lives; then the folder goes with everything in it
// and APPDATA is given back as it was.
class TemporaryAppData {
public:
    TemporaryAppData() {
        if (const char* old = std::getenv("APPDATA")) {
            old_ = old;
            hadOld_ = true;
        }
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "g4_bench_menu_XXXXXX").string();
        if (!error && mkdtemp(pattern.data())) path_ = pattern;
        if (!path_.empty()) setenv("APPDATA", path_.c_str(), 1);
    }
    ~TemporaryAppData() {
        if (hadOld_)
            setenv("APPDATA", old_.c_str(), 1);
        else
            unsetenv("APPDATA");
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TemporaryAppData(const TemporaryAppData&) = delete;
    TemporaryAppData& operator=(const TemporaryAppData&) = delete;
    bool made() const { return !path_.empty(); }

private:
    std::string path_, old_;
    bool hadOld_ = false;
};

// The lists the game reads at start, with the font list of a window 1280
// pixels wide.
std::vector<std::string> gameResourceLists() {
    std::vector<std::string> lists(kiln::kStartupResourceLists.begin(), kiln::kStartupResourceLists.end());
    lists.emplace_back(kiln::kFontListSD);
    return lists;
}

// What the game sets up around its screens before the menu shows: the
// fonts of a 1280-pixel window, the locale texts, the video decoders and
// the particle layer with its presets. The profile is a player in mid-game,
// named (no name popup), the temple at level 8, the quest and the puzzles
// open with their chain breaks seen.
void prepareMenuWorld() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    resources.setInt("fontHD", 0);
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));
    resources.setRootFolder("English");

    CPlayerProfile::release();
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    profile.name = u"Ayla";
    profile.nameNotApproved = false;
    profile.zigguratLevel = 8;
    profile.questLocked = profile.puzzleLocked = false;
    profile.questUnlockAnimFinished = profile.puzzleUnlockAnimFinished = true;
    profile.storyLockSpring = profile.storyLockIce = profile.storyLockQuest = false;

    kiln::setVideoBenchmarkScore(kiln::FeatureTable::getInstance().getScore());
    kiln::startVideoDecoders();
    createParticleLayer();
    installScreenParticles();
    loadParticlePresets();
}

// Everything prepareMenuWorld and the menu made, while the renderer and the
// sound system are still up.
void releaseMenuWorld() {
    resetScreenManager();
    kiln::clearPictureTweens(kiln::kTweenBothLayers);
    kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
    kiln::stopVideoDecoders();
    // The shared sound bank keeps the temple's sounds: both go while their
    // sound system is up.
    ZigguratModel::Unload();
    kiln::SoundBank::releaseSharedBank();
    kiln::clearDrawQueue();
    destroyParticleManager();
    screenManagerHooks() = ScreenManagerHooks{};
    kiln::setVTAEmitterDriver(nullptr);
}

// One menu frame as the game runs it: the update, then the menu drawn over a
// cleared window and waited for, and the particle layer's frame counted.
bool drawMenuFrame(kiln::Renderer& r, MainScreen& menu) {
    menu.Update(kMenuFrameTime);
    r.clearBuffers();
    menu.Draw();
    if (screenManagerHooks().countParticleFrame) screenManagerHooks().countParticleFrame();
    if (!finishFrame(*r.getDevice())) return false;
    r.present();
    return true;
}

// The menu as it stays: the panel in place, no leaf falling, the logo past
// its drop.
bool menuSettled(MainScreen& menu) {
    if (menu.slideDirection != 0 || !menu.leafTimeline.IsFinished() || !menu.logoDropVideo) return false;
    std::lock_guard<std::recursive_mutex> hold(menu.logoDropVideo->videoLock());
    return menu.logoDropVideo->hasEnded();
}

// The warm-up before the timing; false when a frame could not be read back.
bool settleMenu(kiln::Renderer& r, MainScreen& menu) {
    for (int i = 0; i < kMenuWarmUpFrames - kMenuDrawnWarmUpFrames; ++i) menu.Update(kMenuFrameTime);
    for (int i = 0; i < kMenuDrawnWarmUpFrames; ++i)
        if (!drawMenuFrame(r, menu)) return false;
    for (int i = 0; i < kMenuMaxSettleFrames && !menuSettled(menu); ++i)
        if (!drawMenuFrame(r, menu)) return false;
    return true;
}

void BM_MainMenuFrame(benchmark::State& state) {
    TemporaryAppData saves;
    if (!saves.made()) return state.SkipWithError("no temporary save folder");
    FrameTimer timer;
    std::string failure;
    const bool ran = runInEngineFrame(gameResourceLists(), [&](kiln::Renderer& r) {
        prepareMenuWorld();
        auto* menu = new MainScreen(false);
        switchScreen(menu, true, false, false, 1.0f);
        updateScreens(0.0f);
        if (getTopScreen() != menu || !menu->frameImage) {
            failure = "the main menu did not show";
        } else if (!settleMenu(r, *menu)) {
            failure = "the frame cannot be read back";
        } else {
            for (auto _ : state) {
                timer.begin();
                if (!drawMenuFrame(r, *menu)) {
                    failure = "the frame cannot be read back";
                    break;
                }
                timer.end();
            }
        }
        releaseMenuWorld();
    });
    kiln::LocaleManager::release();
    CPlayerProfile::release();
    deleteParticleDevice();
    if (!ran) return state.SkipWithError("no GL 3.3 window with the game's content");
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    state.counters["frame_ms"] = timer.milliseconds();
    state.counters["fps"] = timer.milliseconds() > 0 ? 1000.0 / timer.milliseconds() : 0.0;
}

// ---- the bare GL program --------------------------------------------------------

constexpr const char* kBareVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
out vec2 vTexCoord;
void main() {
    vTexCoord = aTexCoord;
    gl_Position = vec4(aPosition.x * (2.0 / 1280.0) - 1.0, 1.0 - aPosition.y * (2.0 / 720.0), 0.0, 1.0);
}
)";
constexpr const char* kBareFragment = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vTexCoord); }
)";

struct BareVertex {
    float x, y, u, v;
};

// The chip sheet as 0xAARRGGBB words, and the texture rectangles of the
// chips from its atlas list, in the order of kChipNames.
struct ChipSheet {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    std::vector<std::array<float, 4>> uv;  // u1, v1, u2, v2
};
bool loadChipSheet(ChipSheet* sheet) {
    const std::string dir = buildpaths::runDir() + "/textures/";
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, (dir + "chips.png").c_str())) return false;
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian machine
    sheet->width = static_cast<int>(image.width);
    sheet->height = static_cast<int>(image.height);
    sheet->argb.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, sheet->argb.data(), 0, nullptr)) return false;
    FILE* list = std::fopen((dir + "chips.txt").c_str(), "r");
    if (!list) return false;
    std::vector<std::pair<std::string, std::array<float, 4>>> entries;
    char line[256];
    while (std::fgets(line, sizeof line, list)) {
        char name[64];
        int x = 0, y = 0, w = 0, h = 0;
        if (std::sscanf(line, "%63[^,],%d,%d,%d,%d", name, &x, &y, &w, &h) != 5) continue;
        const auto sw = static_cast<float>(sheet->width), sh = static_cast<float>(sheet->height);
        entries.push_back({name, {x / sw, y / sh, (x + w) / sw, (y + h) / sh}});
    }
    std::fclose(list);
    for (const char* name : kChipNames) {
        bool found = false;
        for (const auto& [entry, uv] : entries)
            if (entry == name) {
                sheet->uv.push_back(uv);
                found = true;
            }
        if (!found) return false;
    }
    return true;
}

// The pictures' quads (32 × 32 pixels from (x − 16, y − 16), the chips'
// texture rectangles) in one static buffer, drawn by a bare GL program on
// its own window.
class BarePictures {
public:
    BarePictures() : bare_(kWidth, kHeight) {}
    BarePictures(const BarePictures&) = delete;
    BarePictures& operator=(const BarePictures&) = delete;
    ~BarePictures() {
        if (!vao_) return;
        bare_.makeCurrent();
        const d3d9::GlFunctions& gl = bare_.gl;
        gl.DeleteBuffers(2, buffers_);
        gl.DeleteVertexArrays(1, &vao_);
        gl.DeleteTextures(1, &texture_);
    }

    // Leaves its context current. Null when it cannot run, else why not.
    const char* open() {
        ChipSheet sheet;
        if (!loadChipSheet(&sheet)) return "no chip sheet in the working folder";
        if (!bare_.open(kBareVertex, kBareFragment)) return "no GL 3.3 context";
        const d3d9::GlFunctions& gl = bare_.gl;
        gl.GenTextures(1, &texture_);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture_);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sheet.width, sheet.height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      sheet.argb.data());
        std::vector<BareVertex> vertices;
        std::vector<uint16_t> indices;
        const float h = kPictureSide / 2;
        for (const Placement& p : scatter(kPictures)) {
            const auto& uv = sheet.uv[static_cast<size_t>(p.chip)];
            const auto base = static_cast<uint16_t>(vertices.size());
            vertices.push_back({p.x - h, p.y - h, uv[0], uv[1]});
            vertices.push_back({p.x + h, p.y - h, uv[2], uv[1]});
            vertices.push_back({p.x + h, p.y + h, uv[2], uv[3]});
            vertices.push_back({p.x - h, p.y + h, uv[0], uv[3]});
            for (uint16_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(base + i));
        }
        indexCount_ = static_cast<GLsizei>(indices.size());
        gl.GenVertexArrays(1, &vao_);
        gl.BindVertexArray(vao_);
        gl.GenBuffers(2, buffers_);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(BareVertex)), vertices.data(),
                      GL_STATIC_DRAW);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(),
                      GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), reinterpret_cast<void*>(8));
        return nullptr;
    }
    // One frame: clear, draw, wait. Its context must be current.
    void frame() {
        bare_.gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        bare_.gl.DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
        bare_.finish();
    }
    double covered() { return coveredPixels(bare_.frame()); }
    void makeCurrent() { bare_.makeCurrent(); }

private:
    benchgl::BareGl bare_;
    GLuint texture_ = 0, vao_ = 0, buffers_[2] = {};
    GLsizei indexCount_ = 0;
};

void BM_BarePictures(benchmark::State& state) {
    BarePictures bare;
    if (const char* failure = bare.open()) return state.SkipWithError(failure);
    FrameTimer timer;
    for (auto _ : state) {
        timer.begin();
        bare.frame();
        timer.end();
    }
    state.counters["covered"] = bare.covered();
    state.counters["frame_ms"] = timer.milliseconds();
}

// Engine and bare frames alternate, each on its own window and context, so
// that both see the same load on the machine.
void BM_QueuedPictures(benchmark::State& state) {
    const std::vector<Placement> places = scatter(kPictures);
    FrameTimer queuedTimer, bareTimer;
    double covered = 0, bareCovered = 0;
    std::string failure;
    const bool ran = runInEngineFrame({"xml/materials.xml", "xml/chips.xml"}, [&](kiln::Renderer& r) {
        SDL_Window* engineWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext engineContext = SDL_GL_GetCurrentContext();
        auto engineCurrent = [&] { SDL_GL_MakeCurrent(engineWindow, engineContext); };
        {
            BarePictures bare;
            const char* bareFailure = bare.open();
            engineCurrent();
            const std::vector<kiln::Picture*> chips = chipPictures(kPictureSide);
            d3d9::Device* device = r.getDevice();
            if (bareFailure || chips.empty() || !device) {
                failure = bareFailure ? bareFailure : "no chip pictures or no device";
                return;
            }
            for (auto _ : state) {
                queuedTimer.begin();
                r.clearBuffers();
                r.setOrthoScaled(kWidth, kHeight, -1000, 1000, 1.0f);
                for (const Placement& p : places) chips[static_cast<size_t>(p.chip)]->enqueue(at(p.x, p.y));
                kiln::flushDrawQueue(0, 0, -1);
                if (!finishFrame(*device)) {
                    failure = "the frame cannot be read back";
                    break;
                }
                queuedTimer.end();
                bare.makeCurrent();
                bareTimer.begin();
                bare.frame();
                bareTimer.end();
                engineCurrent();
            }
            covered = coveredPixels(readFrame(*device));
            bare.makeCurrent();
            bareCovered = bare.covered();
        }
        engineCurrent();
    });
    if (!ran) return state.SkipWithError("no GL 3.3 window with the engine's content");
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    state.counters["covered"] = covered;
    state.counters["bare_covered"] = bareCovered;
    state.counters["frame_ms"] = queuedTimer.milliseconds();
    state.counters["bare_ms"] = bareTimer.milliseconds();
    if (bareTimer.milliseconds() > 0) state.counters["vs_bare"] = queuedTimer.milliseconds() / bareTimer.milliseconds();
}

}  // namespace

BENCHMARK(BM_BarePictures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueuedPictures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
