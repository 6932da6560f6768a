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
// then the frame is presented. A first frame, untimed, loads what the
// frame draws. Reports "fps" (aim: 40 or more on llvmpipe with two threads)
// and the particles drawn per frame.
//
// BM_GameFrameVsBare: that game frame alternating with its bare twin: the
// quads the engine frame drew (the background, the 64 chips, the glyph quads
// of the text lines, the particles), taken from the engine's objects after a
// first frame with their texels, positions, colours and blending, drawn by a
// bare OpenGL 3.3 program on its own window in one draw per texture and
// blending, and presented. Before each twin frame the twin takes the
// particles the engine frame just drew and writes them to its buffer in its
// own time. Reports "fps", "vs_bare" (engine frame time over the twin's),
// what a frame holds ("pictures", "glyphs", "particles" for the engine,
// "bare_particles" and "bare_draws" for the twin) and "mismatch", the share
// of pixels where the two pictures of the first frame differ.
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
// picked_quality:0 draws with every feature of the shipped quality table on;
// picked_quality:1 with the marks the game's first-launch hardware test
// picks on this machine (the label shows them).
//
// BM_StoryRoundFrame: a story round's frame at 1280 × 720: the first level
// of the story's first stage, started as the story map starts it (through
// its loading screen) over the content the game reads at start, tutorials
// off. Once it plays and its chips rest, each timed frame moves on by 1/60 s
// under autoplay (a move whenever the board is idle), so chips fall, lines
// break and their effects, the totem heads' videos and the round's particles
// run as in a player's round; every screen is drawn and the picture
// presented. Reports "fps", and "chips" on the board and "moves" made while
// timed.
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

#include <algorithm>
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
#include <optional>
#include <string>
#include <vector>

#include "app/AppParticles.h"
#include "bench/BareGl.h"
#include "bench/BenchRunSupport.h"
#include "bench/EngineFrames.h"
#include "game/board/Board.h"
#include "game/board/BoardSimulation.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/round/QualityMarks.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenParticles.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/Font.h"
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
#include "kiln/src/resource/FontResource.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/sound/SoundBank.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/Dxt.h"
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

using benchgl::coveredPixels;
using benchgl::FrameTimer;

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

// The game frame's content: the background over the whole window, the
// board's 64 chips, the text lines and the particle layer. Made and drawn in
// the engine's frame; everything goes with it.
struct GameScene {
    d3d9::Device* device = nullptr;
    kiln::Picture* background = nullptr;
    std::vector<kiln::Picture*> chips;
    std::vector<kiln::TextObject*> lines;
    ParticleLayer layer;
    int particles = 0;  // drawn in the last frame

    GameScene(const GameScene&) = delete;
    GameScene& operator=(const GameScene&) = delete;
    explicit GameScene(kiln::Renderer& r) : device(r.getDevice()), chips(chipPictures(64.0f)) {
        // The background: 1920 × 1080 design pixels, the whole window.
        background = new kiln::Picture("ziggurat_1_diffuse", 0, 0, 1, 1, 1920, 1080, 2);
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
        if (!device || chips.empty() || !layer.open(r)) device = nullptr;
    }
    ~GameScene() {
        for (kiln::TextObject* line : lines) line->release();
        background->release();
    }
    // Null when the content could not be made.
    explicit operator bool() const { return device != nullptr; }

    // The board's cell i (0..63): its chip and its centre.
    static Placement cell(int i) {
        return {416.0f + 64.0f * static_cast<float>(i % 8), 136.0f + 64.0f * static_cast<float>(i / 8),
                (i * 5 + i / 8) % kChipCount};
    }
    // The top-left corner of text line n.
    static Placement lineCorner(int n) {
        return {n < kTextLines / 2 ? 24.0f : 916.0f, 40.0f + 32.0f * static_cast<float>(n % 20), 0};
    }
    static constexpr float kNear = -1000, kFar = 1000;

    // One frame: clear, draw through the queue and the particle layer, wait
    // for the picture. False when it could not be read back.
    bool draw(kiln::Renderer& r) {
        r.clearBuffers();
        r.setOrthoScaled(kWidth, kHeight, kNear, kFar, 1.0f);
        background->enqueue(at(kWidth / 2.0f, kHeight / 2.0f));
        for (int i = 0; i < 64; ++i) {
            const Placement c = cell(i);
            chips[static_cast<size_t>(c.chip)]->enqueue(at(c.x, c.y));
        }
        for (int n = 0; n < kTextLines; ++n) {
            const Placement corner = lineCorner(n);
            lines[static_cast<size_t>(n)]->enqueue(at(corner.x, corner.y));
        }
        kiln::flushDrawQueue(0, 0, -1);
        layer.update();
        particles = layer.render(r);
        return finishFrame(*device);
    }
    // The same, then the picture presented.
    bool frame(kiln::Renderer& r) {
        if (!draw(r)) return false;
        r.present();
        return true;
    }
};

// The game frame alone, timed after a first frame that loads the font, the
// background and the programs. Null when it went through, else why not.
const char* timeGameFrames(kiln::Renderer& r, benchmark::State& state, FrameTimer& timer, double& particles) {
    GameScene scene(r);
    if (!scene) return "the frame's content cannot be made";
    if (!scene.frame(r)) return "the frame cannot be read back";
    for (auto _ : state) {
        timer.begin();
        if (!scene.frame(r)) return "the frame cannot be read back";
        timer.end();
        particles = scene.particles;
    }
    return nullptr;
}

// The frame time and rate a timer measured.
void reportFrames(benchmark::State& state, const FrameTimer& timer) {
    state.counters["frame_ms"] = timer.milliseconds();
    state.counters["fps"] = timer.milliseconds() > 0 ? 1000.0 / timer.milliseconds() : 0.0;
}

void BM_GameFrame(benchmark::State& state) {
    FrameTimer timer;
    double particles = 0;
    const char* failure = "the engine drew no frame";
    const bool ran = runInEngineFrame({"xml/materials.xml", "xml/chips.xml", "xml/ziggurat.xml", "xml/fonts.xml"},
                                      [&](kiln::Renderer& r) { failure = timeGameFrames(r, state, timer, particles); });
    if (!ran) return state.SkipWithError("no GL 3.3 window with the engine's content");
    if (failure) return state.SkipWithError(failure);
    state.counters["particles"] = particles;
    reportFrames(state, timer);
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
    installVTAEmitters();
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

// After the engine has gone: what prepareMenuWorld made that outlives it
// (the texts, the profile, the particle device).
void releaseGameSingletons() {
    kiln::LocaleManager::release();
    CPlayerProfile::release();
    deleteParticleDevice();
}

// One menu frame as the game runs it: the update, then the menu drawn over a
// cleared window and waited for, and the particle layer's frame counted.
bool drawMenuFrame(kiln::Renderer& r, MainScreen& menu) {
    menu.Update(kMenuFrameTime);
    r.clearBuffers();
    menu.Draw();
    countParticleFrame();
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

// The marks the game's first-launch hardware test picks on this machine: the
// test run on the engine's renderer, judged by the feature table, as the
// first loading screen does.
bool pickQualityHere(std::string& marksText) {
    const std::optional<HardwareTimes> times = measureHardware();
    kiln::Renderer* renderer = kiln::currentRenderer();
    if (!times || !renderer) return false;
    kiln::FeatureTable& table = kiln::FeatureTable::getInstance();
    table.evaluateBenchmark(times->cpu, times->ram, times->gpu, renderer->areShadersEnabled());
    kiln::FeatureTable::Marks marks{};
    static_cast<void>(table.getFeatureMarks(marks));
    marksText = formatQualityMarks(marks);
    return true;
}

// state.range(0): 0 the shipped table with every feature on; 1 the quality
// the hardware test picks here, set a frame before the menu is made (the
// shader flag follows the marks after a present), and the table's marks put
// back afterwards, with the table's score.
void BM_MainMenuFrame(benchmark::State& state) {
    bench::TemporaryAppData saves("g4_bench_menu");
    if (!saves.made()) return state.SkipWithError("no temporary save folder");
    const bool picked = state.range(0) == 1;
    kiln::FeatureTable& table = kiln::FeatureTable::getInstance();
    kiln::FeatureTable::Marks shippedMarks{};
    static_cast<void>(table.getFeatureMarks(shippedMarks));
    const int shippedScore = table.getScore();
    FrameTimer timer;
    std::string failure, marksText;
    const bool ran = bench::runEngineFrames(kWidth, kHeight, gameResourceLists(), [&](kiln::Renderer& r, int frame) {
        if (frame == 0 && picked) {
            if (!pickQualityHere(marksText)) failure = "the hardware test did not run";
            return failure.empty();
        }
        prepareMenuWorld();
        auto menu = std::make_unique<MainScreen>(false);
        MainScreen* shown = menu.get();
        switchScreen(std::move(menu), false, false, 1.0f);
        updateScreens(0.0f);
        if (getTopScreen() != shown || !shown->frameImage) {
            failure = "the main menu did not show";
        } else if (!settleMenu(r, *shown)) {
            failure = "the frame cannot be read back";
        } else {
            for (auto _ : state) {
                timer.begin();
                if (!drawMenuFrame(r, *shown)) {
                    failure = "the frame cannot be read back";
                    break;
                }
                timer.end();
            }
        }
        releaseMenuWorld();
        return false;
    });
    // The hardware test set the score as well as the marks.
    table.setFeatureMarks(shippedMarks);
    table.setScore(shippedScore);
    releaseGameSingletons();
    if (!ran) return state.SkipWithError("no GL 3.3 window with the game's content");
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    reportFrames(state, timer);
    if (picked) state.SetLabel("marks " + marksText);
}

// ---- a story round's frame -------------------------------------------------------

// Frames a story round is given to load, start and bring its chips to rest
// before the timing; and the frames of play timed in a repetition.
constexpr int kRoundMaxStartFrames = 1500;
constexpr int kRoundPlayFrames = 240;

// The round on top while its level plays, else null.
GameScreen* playingRoundOnTop() {
    auto* screen = dynamic_cast<GameScreen*>(getTopScreen());
    CGameController* controller = screen ? screen->GetController() : nullptr;
    if (!controller || !controller->GetBoard() || controller->levelState != CGameController::kPlaying) return nullptr;
    return screen;
}

// One frame of the screens as the game runs them: the update, then every
// screen drawn over a cleared window and waited for, the particle layer's
// frame counted, and the picture presented.
bool drawScreensFrame(kiln::Renderer& r) {
    updateScreens(kMenuFrameTime);
    r.clearBuffers();
    drawScreens();
    countParticleFrame();
    if (!finishFrame(*r.getDevice())) return false;
    r.present();
    return true;
}

int chipsOnBoard(const CBoard& board) {
    int chips = 0;
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) chips += board.ChipAt(x, y) ? 1 : 0;
    return chips;
}

// The first level of the story's first stage, started as the story map
// starts it (through its loading screen), with tutorials off; once it plays
// and its chips rest, each timed frame plays on under autoplay (a move
// whenever the board is idle), so chips fall, lines break and their effects
// run as in a player's round.
void BM_StoryRoundFrame(benchmark::State& state) {
    bench::TemporaryAppData saves("g4_bench_round");
    if (!saves.made()) return state.SkipWithError("no temporary save folder");
    FrameTimer timer;
    std::string failure;
    int chips = 0, moves = 0;
    const bool ran = bench::runEngineFrames(kWidth, kHeight, gameResourceLists(), [&](kiln::Renderer& r, int) {
        prepareMenuWorld();
        CTutorialFlags::getInstance().SetEnabled(false);
        CStoryStore& story = CStoryStore::getInstance();
        story.LoadDefinitions(false);
        story.storyCurrentStage = 0;
        GameScreen* round = nullptr;
        if (!startLevel(storyLevelStart(0))) {
            failure = "the story's first level did not start";
        } else {
            for (int i = 0; i < kRoundMaxStartFrames && failure.empty(); ++i) {
                round = playingRoundOnTop();
                if (round && round->GetController()->GetBoard()->IsSettled()) break;
                if (!drawScreensFrame(r)) failure = "the frame cannot be read back";
            }
            if (failure.empty() && !round) failure = "the story round did not start";
        }
        for (auto _ : state) {
            if (!failure.empty()) break;
            round = playingRoundOnTop();
            if (!round) {
                failure = "the round ended while it was timed";
                break;
            }
            moves += autoplayMove(*round->GetController()) ? 1 : 0;
            timer.begin();
            const bool drawn = drawScreensFrame(r);
            timer.end();
            if (!drawn) failure = "the frame cannot be read back";
        }
        if (round) chips = chipsOnBoard(*round->GetController()->GetBoard());
        releaseMenuWorld();
        return false;
    });
    CStoryStore::getInstance().storyCurrentStage = 0;
    releaseGameSingletons();
    if (!ran) return state.SkipWithError("no GL 3.3 window with the game's content");
    if (!failure.empty()) return state.SkipWithError(failure.c_str());
    state.counters["chips"] = chips;
    state.counters["moves"] = moves;
    reportFrames(state, timer);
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
        if (!texture_) return;
        bare_.makeCurrent();
        bare_.gl.DeleteTextures(1, &texture_);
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
        bare_.makeMesh(vertices.data(), vertices.size() * sizeof(BareVertex), GL_STATIC_DRAW, indices);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(BareVertex), reinterpret_cast<void*>(8));
        return nullptr;
    }
    // One frame: clear, draw, wait. Its context must be current.
    void frame() { bare_.meshFrame(); }
    double covered() { return coveredPixels(bare_.frame()); }
    void makeCurrent() { bare_.makeCurrent(); }

private:
    benchgl::BareGl bare_;
    GLuint texture_ = 0;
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

// ---- the game frame's bare twin -----------------------------------------------

// The game frame as a bare GL program draws it: every quad the engine frame
// drew (the background, the chips, the glyph quads of the text lines and the
// particles), with the same texels, positions, colours and blending, taken
// from the engine once its content is laid out. Positions are in clip space,
// put through the engine's own transforms, half a pixel right and down as
// the GL device places them.
struct TwinVertex {
    float x, y, u, v;
    uint32_t color;  // 0xAARRGGBB, read as BGRA bytes
};
struct TwinImage {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // rows top-down
};
// Consecutive quads of one texture and one blending: one draw.
struct TwinRun {
    size_t image = 0;
    bool additive = false;
    size_t firstQuad = 0, quads = 0;
};

// Level 0 of a device texture as 0xAARRGGBB words, from the copy the device
// keeps in system memory.
bool readTexels(d3d9::BaseTexture* base, TwinImage* out) {
    auto* texture = dynamic_cast<d3d9::Texture*>(base);
    d3d9::LockedRect locked;
    if (!texture || !d3d9::succeeded(texture->lockRect(0, &locked, nullptr, d3d9::LockFlag::ReadOnly))) return false;
    out->width = static_cast<int>(texture->width());
    out->height = static_cast<int>(texture->height());
    out->argb.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height), 0);
    const auto* bytes = static_cast<const uint8_t*>(locked.bits);
    bool read = true;
    switch (texture->format()) {
        case d3d9::Format::A8R8G8B8:
        case d3d9::Format::X8R8G8B8: {
            const uint32_t opaque = texture->format() == d3d9::Format::X8R8G8B8 ? 0xFF000000u : 0u;
            for (int y = 0; y < out->height; ++y) {
                uint32_t* row = out->argb.data() + static_cast<size_t>(y) * static_cast<size_t>(out->width);
                std::memcpy(row, bytes + static_cast<ptrdiff_t>(y) * locked.pitch, static_cast<size_t>(out->width) * 4);
                for (int x = 0; x < out->width; ++x) row[x] |= opaque;
            }
            break;
        }
        default:
            read = d3d9::decodeDxtLevel(texture->format(), bytes, texture->width(), texture->height(),
                                        static_cast<uint32_t>(locked.pitch), out->argb.data());
    }
    static_cast<void>(texture->unlockRect(0));
    return read;
}

// What the engine frame drew, gathered from its objects after a frame.
class TwinContent {
public:
    std::vector<TwinImage> images;
    std::vector<TwinVertex> vertices;  // four per quad: the static quads, then the particles
    std::vector<TwinRun> runs;
    size_t staticQuads = 0, staticRuns = 0;
    int pictures = 0, glyphs = 0, particles = 0;

    // Null when it could be gathered, else why not. Right after an engine
    // frame, whose particles it takes.
    const char* gather(kiln::Renderer& r, GameScene& scene) {
        d3d9::Device& device = *scene.device;
        // The particle layer's transforms are still set.
        spaceOf(device, particleSpace_);
        r.setOrthoScaled(kWidth, kHeight, GameScene::kNear, GameScene::kFar, 1.0f);
        spaceOf(device, pictureSpace_);
        if (!addPicture(scene.background, kWidth / 2.0f, kHeight / 2.0f)) return "the background has no texels";
        for (int i = 0; i < 64; ++i) {
            const Placement c = GameScene::cell(i);
            if (!addPicture(scene.chips[static_cast<size_t>(c.chip)], c.x, c.y)) return "a chip has no texels";
        }
        const auto* fontResource =
            dynamic_cast<kiln::FontResource*>(kiln::ResourceManager::getInstance().getResource("info_font"));
        const kiln::Font* font = fontResource ? fontResource->font() : nullptr;
        if (!font) return "no info_font";
        for (int n = 0; n < kTextLines; ++n) {
            const kiln::TextObject& line = *scene.lines[static_cast<size_t>(n)];
            const kiln::TextGeneration* laidOut = line.findGeneration(line.generation);
            if (!laidOut) return "a text line has no layout";
            const Placement corner = GameScene::lineCorner(n);
            for (size_t page = 0; page < laidOut->vertices.size(); ++page) {
                const std::vector<kiln::TexturedVertex>& v = laidOut->vertices[page];
                kiln::Texture* texture = font->pageTexture(static_cast<int32_t>(page));
                if (v.empty() || !texture) continue;
                if (!addQuads(texture->getHandle(), false, v.data(), v.size() / 4, corner.x, corner.y))
                    return "a font page has no texels";
                glyphs += static_cast<int>(v.size() / 4);
            }
        }
        staticQuads = vertices.size() / 4;
        staticRuns = runs.size();
        return gatherParticles(scene.layer);
    }

    // The particles again, as the engine's last frame drew them: the
    // particle layer's emitters as its drawing walks them.
    const char* gatherParticles(ParticleLayer& layer) {
        vertices.resize(staticQuads * 4);
        runs.resize(staticRuns);
        particles = 0;
        for (HM_EMITTER id = layer.manager.firstId(); id; id = layer.manager.nextId(id)) {
            kiln::MP_Emitter* e = layer.manager.getEmitter(id);
            if (!e || e->layer != kParticleLayer || e->state == 0 || !Magic_InInterval(id)) continue;
            MAGIC_RENDERING list{};
            Magic_CreateFirstRenderedParticlesList(id, &list);
            while (list.count != 0) {
                auto* atlas = dynamic_cast<kiln::MP_Atlas_WRAP*>(layer.manager.atlas(list.texture_id));
                if (!atlas || !atlas->texture()) return "a particle atlas has no texture";
                const size_t image = imageIndex(atlas->texture()->getHandle());
                if (image == std::string::npos) return "a particle atlas has no texels";
                appendRun({image, list.intense, vertices.size() / 4, static_cast<size_t>(list.count)},
                          runs.size() > staticRuns);
                for (int i = 0; i < list.count; ++i) {
                    MAGIC_PARTICLE_VERTEXES p;
                    Magic_GetNextParticleVertexes(&p);
                    for (const MAGIC_VERTEX* c : {&p.vertex1, &p.vertex2, &p.vertex3, &p.vertex4})
                        vertices.push_back(place(particleSpace_, c->x, c->y, c->z, c->u, c->v, p.color));
                }
                particles += list.count;
                Magic_CreateNextRenderedParticlesList(&list);
            }
        }
        return nullptr;
    }

private:
    // world × view × projection, row vectors
    float pictureSpace_[16] = {}, particleSpace_[16] = {};
    std::vector<const d3d9::BaseTexture*> imageOf_;

    static void spaceOf(const d3d9::Device& device, float (&space)[16]) {
        const d3d9::Matrix w = device.getTransform(d3d9::TransformState::World);
        const d3d9::Matrix v = device.getTransform(d3d9::TransformState::View);
        const d3d9::Matrix p = device.getTransform(d3d9::TransformState::Projection);
        float wv[16] = {};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) wv[i * 4 + j] += w.m[i * 4 + k] * v.m[k * 4 + j];
        std::fill(std::begin(space), std::end(space), 0.0f);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k) space[i * 4 + j] += wv[i * 4 + k] * p.m[k * 4 + j];
    }
    static TwinVertex place(const float (&space)[16], float x, float y, float z, float u, float v, uint32_t color) {
        float clip[4];
        for (int j = 0; j < 4; ++j) clip[j] = x * space[j] + y * space[4 + j] + z * space[8 + j] + space[12 + j];
        return {clip[0] / clip[3] + 1.0f / kWidth, clip[1] / clip[3] - 1.0f / kHeight, u, v, color};
    }
    // The image of a device texture, read the first time it is met; npos when it has no texels.
    size_t imageIndex(d3d9::BaseTexture* texture) {
        for (size_t i = 0; i < imageOf_.size(); ++i)
            if (imageOf_[i] == texture) return i;
        TwinImage image;
        if (!readTexels(texture, &image)) return std::string::npos;
        images.push_back(std::move(image));
        imageOf_.push_back(texture);
        return images.size() - 1;
    }
    // Joined to the last run when it continues it and `join` allows.
    void appendRun(const TwinRun& run, bool join = true) {
        TwinRun* last = runs.empty() || !join ? nullptr : &runs.back();
        if (last && last->image == run.image && last->additive == run.additive &&
            last->firstQuad + last->quads == run.firstQuad)
            last->quads += run.quads;
        else
            runs.push_back(run);
    }
    bool addQuads(d3d9::BaseTexture* texture, bool additive, const kiln::TexturedVertex* v, size_t quads, float dx,
                  float dy) {
        const size_t image = texture ? imageIndex(texture) : std::string::npos;
        if (image == std::string::npos) return false;
        appendRun({image, additive, vertices.size() / 4, quads});
        for (size_t i = 0; i < quads * 4; ++i)
            vertices.push_back(place(pictureSpace_, v[i].x + dx, v[i].y + dy, v[i].z, v[i].u, v[i].v, v[i].color));
        return true;
    }
    bool addPicture(kiln::Picture* picture, float x, float y) {
        kiln::Texture* texture = picture->getTexture();
        if (!texture || !addQuads(texture->getHandle(), false, picture->getVertices().data(), 1, x, y)) return false;
        ++pictures;
        return true;
    }
};

constexpr const char* kTwinVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;
layout(location = 2) in vec4 aColor;
out vec2 vTexCoord;
out vec4 vColor;
void main() {
    vTexCoord = aTexCoord;
    vColor = aColor;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";
constexpr const char* kTwinFragment = R"(#version 330 core
in vec2 vTexCoord;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = texture(uTexture, vTexCoord) * vColor; }
)";

// Quads the twin's buffers hold (16-bit indices).
constexpr size_t kTwinQuads = 16384;

// The twin on its own window: the static quads in one buffer, the particles
// behind them written again every frame (as a program whose particles move
// must), one draw per run, and the frame presented as the engine's is.
class BareGameFrame {
public:
    explicit BareGameFrame(const TwinContent& content) : content_(content), bare_(kWidth, kHeight) {}
    BareGameFrame(const BareGameFrame&) = delete;
    BareGameFrame& operator=(const BareGameFrame&) = delete;
    ~BareGameFrame() {
        if (textures_.empty()) return;
        bare_.makeCurrent();
        bare_.gl.DeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    }

    // Leaves its context current. Null when it cannot run, else why not.
    const char* open() {
        if (!bare_.open(kTwinVertex, kTwinFragment)) return "no GL 3.3 context";
        const d3d9::GlFunctions& gl = bare_.gl;
        textures_.resize(content_.images.size());
        gl.GenTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
        gl.ActiveTexture(GL_TEXTURE0);
        for (size_t i = 0; i < textures_.size(); ++i) {
            const TwinImage& image = content_.images[i];
            gl.BindTexture(GL_TEXTURE_2D, textures_[i]);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA,
                          GL_UNSIGNED_INT_8_8_8_8_REV, image.argb.data());
        }
        if (content_.vertices.size() / 4 > kTwinQuads) return "too many quads for the twin's buffers";
        std::vector<uint16_t> indices;
        for (size_t q = 0; q < kTwinQuads; ++q)
            for (size_t i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(q * 4 + i));
        bare_.makeMesh(nullptr, kTwinQuads * 4 * sizeof(TwinVertex), GL_DYNAMIC_DRAW, indices);
        gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(content_.staticQuads * 4 * sizeof(TwinVertex)),
                         content_.vertices.data());
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(TwinVertex), nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TwinVertex), reinterpret_cast<void*>(8));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TwinVertex), reinterpret_cast<void*>(16));
        return nullptr;
    }
    // One frame: clear, the particles written, the runs drawn, wait. Its
    // context must be current; false when the particles do not fit.
    bool draw() {
        const d3d9::GlFunctions& gl = bare_.gl;
        if (content_.vertices.size() / 4 > kTwinQuads) return false;
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const size_t first = content_.staticQuads * 4;
        gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(first * sizeof(TwinVertex)),
                         static_cast<GLsizeiptr>((content_.vertices.size() - first) * sizeof(TwinVertex)),
                         content_.vertices.data() + first);
        for (const TwinRun& run : content_.runs) {
            gl.BindTexture(GL_TEXTURE_2D, textures_[run.image]);
            gl.BlendFunc(GL_SRC_ALPHA, run.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quads * 6), GL_UNSIGNED_SHORT,
                            reinterpret_cast<void*>(run.firstQuad * 12));
        }
        bare_.finish();
        return true;
    }
    bool frame() {
        if (!draw()) return false;
        bare_.present();
        return true;
    }
    // The drawn frame as 0xAARRGGBB words, rows top-down.
    std::vector<uint32_t> picture() {
        std::vector<uint32_t> bottomUp = bare_.frame(), topDown(bottomUp.size());
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(topDown.data() + static_cast<size_t>(y) * kWidth,
                        bottomUp.data() + static_cast<size_t>(kHeight - 1 - y) * kWidth, kWidth * 4);
        return topDown;
    }
    void makeCurrent() { bare_.makeCurrent(); }

private:
    const TwinContent& content_;
    benchgl::BareGl bare_;
    std::vector<GLuint> textures_;
};

// The share of pixels of two frames (as readRenderTarget gives them) whose
// colours differ by more than 24 in a channel.
double mismatch(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const int ca = static_cast<int>((a[i] >> shift) & 0xFF), cb = static_cast<int>((b[i] >> shift) & 0xFF);
            if (std::abs(ca - cb) > 24) {
                ++differ;
                break;
            }
        }
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

// The game frame and its bare twin alternate, each on its own window and
// context, so that both see the same load on the machine.
struct GameFrameVsBare {
    FrameTimer engineTimer, bareTimer;
    TwinContent content;
    double particles = 0;  // drawn by the engine's last frame
    double differ = 1;     // mismatch of the first frame's pictures

    // Null when the run went through, else why not.
    const char* run(kiln::Renderer& r, benchmark::State& state) {
        SDL_Window* engineWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext engineContext = SDL_GL_GetCurrentContext();
        auto engineCurrent = [&] { SDL_GL_MakeCurrent(engineWindow, engineContext); };
        GameScene scene(r);
        if (!scene) return "the frame's content cannot be made";
        // One frame lays everything out; the twin takes what it drew, and
        // both pictures of that frame are compared.
        if (!scene.draw(r)) return "the frame cannot be read back";
        if (const char* why = content.gather(r, scene)) return why;
        const std::vector<uint32_t> engineFrame = readFrame(*scene.device);
        r.present();
        // The engine's context is current again once the twin is gone,
        // before the scene lets go of its content.
        struct EngineCurrentAtExit {
            std::function<void()> makeCurrent;
            ~EngineCurrentAtExit() { makeCurrent(); }
        } restore{engineCurrent};
        BareGameFrame bare(content);
        if (const char* why = bare.open()) return why;
        if (!bare.draw()) return "too many particles for the twin";
        differ = mismatch(engineFrame, bare.picture());
        engineCurrent();
        for (auto _ : state) {
            engineTimer.begin();
            if (!scene.frame(r)) return "the frame cannot be read back";
            engineTimer.end();
            particles = scene.particles;
            // The twin draws the particles that frame drew.
            if (const char* why = content.gatherParticles(scene.layer)) return why;
            bare.makeCurrent();
            bareTimer.begin();
            const bool drawn = bare.frame();
            bareTimer.end();
            engineCurrent();
            if (!drawn) return "too many particles for the twin";
        }
        return nullptr;
    }
};

void BM_GameFrameVsBare(benchmark::State& state) {
    GameFrameVsBare run;
    const char* failure = "the engine drew no frame";
    const bool ran = runInEngineFrame({"xml/materials.xml", "xml/chips.xml", "xml/ziggurat.xml", "xml/fonts.xml"},
                                      [&](kiln::Renderer& r) { failure = run.run(r, state); });
    if (!ran) return state.SkipWithError("no GL 3.3 window with the engine's content");
    if (failure) return state.SkipWithError(failure);
    const double engineMs = run.engineTimer.milliseconds(), bareMs = run.bareTimer.milliseconds();
    state.counters["pictures"] = run.content.pictures;
    state.counters["glyphs"] = run.content.glyphs;
    state.counters["particles"] = run.particles;
    state.counters["bare_particles"] = run.content.particles;
    state.counters["bare_draws"] = static_cast<double>(run.content.runs.size());
    state.counters["mismatch"] = run.differ;
    state.counters["frame_ms"] = engineMs;
    state.counters["fps"] = engineMs > 0 ? 1000.0 / engineMs : 0.0;
    state.counters["bare_ms"] = bareMs;
    if (bareMs > 0) state.counters["vs_bare"] = engineMs / bareMs;
}

}  // namespace

BENCHMARK(BM_BarePictures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QueuedPictures)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameFrameVsBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoryRoundFrame)->Iterations(kRoundPlayFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MainMenuFrame)->ArgName("picked_quality")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
