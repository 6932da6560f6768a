#include "game/screens/round/LoadingScreen.h"

#include <pthread.h>
#include <sched.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <utility>

#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/particles/MP.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/VTAResource.h"

namespace {

constexpr const char* kBarAtlas = "loading_atlas";
constexpr const char* kTestSceneId = "vta_plants_static";
constexpr int kTestSceneAlphaTest = 0x80;

std::string backgroundId(int n, const char* kind) {
    return "loading_back_" + std::to_string(n) + "_" + kind;
}

kiln::RenderTechnique* techniqueOf(const char* id) {
    auto* resource = dynamic_cast<kiln::RenderTechniqueResource*>(kiln::ResourceManager::getInstance().getResource(id));
    return resource ? resource->technique() : nullptr;
}

bool narrowWindow() {
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    return !device.isAspectWide() && !device.isAspect16x10();
}

// The machine tests run at time-critical priority on the first processor;
// both are asked for and given back as well as the system allows.
class RaisedThread {
public:
    RaisedThread() {
        pthread_t self = pthread_self();
        affinitySaved = pthread_getaffinity_np(self, sizeof(savedAffinity), &savedAffinity) == 0;
        if (affinitySaved) {
            cpu_set_t first;
            CPU_ZERO(&first);
            CPU_SET(0, &first);
            if (pthread_setaffinity_np(self, sizeof(first), &first) != 0)
                KILN_WARNING("The machine test runs on every processor: the thread cannot be bound to the first\n");
        }
        prioritySaved = pthread_getschedparam(self, &savedPolicy, &savedParam) == 0;
        if (prioritySaved) {
            sched_param raised{};
            raised.sched_priority = sched_get_priority_max(SCHED_FIFO);
            if (pthread_setschedparam(self, SCHED_FIFO, &raised) != 0) prioritySaved = false;
        }
    }
    ~RaisedThread() {
        pthread_t self = pthread_self();
        if (affinitySaved) static_cast<void>(pthread_setaffinity_np(self, sizeof(savedAffinity), &savedAffinity));
        if (prioritySaved) static_cast<void>(pthread_setschedparam(self, savedPolicy, &savedParam));
    }
    RaisedThread(const RaisedThread&) = delete;
    RaisedThread& operator=(const RaisedThread&) = delete;

private:
    cpu_set_t savedAffinity{};
    bool affinitySaved = false;
    int savedPolicy = SCHED_OTHER;
    sched_param savedParam{};
    bool prioritySaved = false;
};

}  // namespace

LoadingListNames loadingListNames(int mode, bool narrow) {
    const std::string game = narrow ? "loading_game_4x3" : "loading_game";
    const std::string menu = narrow ? "loading_menu_4x3" : "loading_menu";
    switch (mode) {
        case kLoadingFirstRelaxed:
            return {{}, {"loading_main", game, menu}};
        case kLoadingFirstStrict:
            return {{}, {"loading_main", menu}};
        case kLoadingLeaveRound:
            return {{"loading_game", "loading_game_4x3"}, {menu}};
        case kLoadingStartRound:
            return {{"loading_menu", "loading_menu_4x3"}, {game}};
        default:
            return {};
    }
}

bool readResourceIdList(const std::string& documentId, std::vector<std::string>& ids) {
    std::string text;
    if (!readDocument(documentId, text)) return false;
    TiXmlDocument doc;
    doc.Parse(text.c_str());
    if (doc.Error()) {
        std::fputs("error: can't parse params document\n", stdout);
        return false;
    }
    const TiXmlElement* root = doc.FirstChildElement("document");
    if (!root) {
        std::fputs("FAILED: can't find <document>\n", stdout);
        return false;
    }
    const TiXmlElement* entry = root->FirstChildElement("resource");
    if (!entry) {
        std::fputs("FAILED: can't find any resource", stdout);
        return false;
    }
    for (; entry; entry = entry->NextSiblingElement("resource"))
        if (const char* id = entry->Attribute("id")) ids.emplace_back(id);
    return true;
}

bool runFirstLaunchWork(CPlayerProfile& profile, kiln::FeatureTable& table,
                        const std::function<std::optional<HardwareTimes>()>& measure, bool shadersEnabled) {
    const int previous = profile.launchCount;
    // A count read from a save file may stand at the top of its range.
    if (profile.launchCount < INT32_MAX) ++profile.launchCount;
    if (previous > 0 && !profile.quality.empty()) {
        if (const std::optional<QualityMarks> marks = parseQualityMarks(profile.quality)) {
            table.setFeatureMarks(*marks);
            table.setScore(profile.timeGPUTest);
        } else {
            KILN_WARNING("The stored quality marks '%s' are not twelve marks: nothing is replayed\n",
                         profile.quality.c_str());
        }
    }
    if (!isHardwareTestLaunch(previous)) return false;
    const std::optional<HardwareTimes> times = measure ? measure() : std::nullopt;
    if (!times) return false;
    profile.timeGPUTest = static_cast<int32_t>(
        std::isfinite(times->gpu) && std::fabs(times->gpu) < 2.0e9f ? static_cast<int64_t>(times->gpu) : 0);
    table.evaluateBenchmark(times->cpu, times->ram, times->gpu, shadersEnabled);
    QualityMarks marks{};
    static_cast<void>(table.getFeatureMarks(marks));
    profile.quality = formatQualityMarks(marks);
    KILN_WARNING("save: %s", profile.quality.c_str());
    return true;
}

std::optional<HardwareTimes> measureHardware() {
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    if (!renderer) return std::nullopt;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    std::unique_ptr<kiln::VTAScene> scene;
    auto* resource = resources.hasValue(kTestSceneId)
                         ? dynamic_cast<kiln::VTAResource*>(resources.getResource(kTestSceneId))
                         : nullptr;
    if (resource && resource->model()) {
        resource->model()->setAlphaTest(kTestSceneAlphaTest);
        resource->model()->setFog(true);
        scene = std::make_unique<kiln::VTAScene>(resource->model(), 0);
    } else {
        KILN_WARNING("The graphics test draws no scene: '%s' is not shipped\n", kTestSceneId);
    }
    kiln::RenderTechnique* fixedFunction = techniqueOf("ffp_technique");
    HardwareTimes times;
    // The graphics test leaves the renderer clearing in black: the game's
    // frames after it clear in the game's colour again.
    const uint32_t clearColour = renderer->getClearColor();
    {
        RaisedThread raised;
        times.cpu = renderer->cpuTest();
        times.ram = renderer->ramTest();
        times.gpu = renderer->gpuTest([&](float x, float y) {
            if (!scene) return;
            renderer->pushTechnique(fixedFunction);
            renderer->clearDepth();
            scene->drawNow(kiln::Matrix4::translation(x, y, 0), scene->getSceneTime(), scene->getTime2(), false,
                           0xFFFFFFFFu);
            renderer->popTechnique();
        });
    }
    renderer->setClearColor(clearColour);
    return times;
}

void loadParticlePresets() {
    const bool high = kiln::FeatureTable::getInstance().isFeatureEnabled("CS_HIGTH_PARTICLE_GAME_PLAY");
    std::unique_ptr<kiln::ResourceData> data =
        kiln::ContentManager::getInstance().openResource(high ? "particles/default.ptc" : "particles/default_low.ptc");
    kiln::MP_Manager& manager = kiln::MP_Manager::getInstance();
    const auto* bytes = data ? reinterpret_cast<const char*>(data->data()) : nullptr;
    // Our engine takes the length from the file's header: a file shorter
    // than that is not handed over.
    if (bytes && !Magic_IsFileImageWithin(bytes, static_cast<size_t>(data->size()))) {
        KILN_WARNING("loadParticlePresets() The particle file '%s' is cut short: no emitter is loaded\n",
                     data->name().c_str());
        bytes = nullptr;
    }
    if (bytes) manager.loadEmittersFromMemory(bytes, 0);
    manager.refreshAtlases();
    manager.closeFiles();
    manager.stopAll();
}

LoadingScreen::LoadingScreen(int mode, std::unique_ptr<BaseScreen> next) : mode(mode), nextScreen(std::move(next)) {
    opaque = true;
}

LoadingScreen::~LoadingScreen() {
    ForgetStill();
}

void LoadingScreen::Load() {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    device.showCursor(true);
    const LoadingListNames names = loadingListNames(mode, narrowWindow());
    for (const std::string& name : names.load) static_cast<void>(readResourceIdList(name, listsToLoad));
    for (const std::string& name : names.unload) static_cast<void>(readResourceIdList(name, listsToUnload));

    const int n = kiln::randomInt() % 3 + 1;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    resources.request(kiln::ResourceManager::kLoadRequest, backgroundId(n, "texture"));
    resources.request(kiln::ResourceManager::kLoadRequest, "loading_texture");
    resources.loadRequested();
    background = pictureResource(backgroundId(n, "picture").c_str());
    barFrame = atlasPicture(kBarAtlas, "frame.png");
    barFill = atlasPicture(kBarAtlas, "liquid.png");
    barGlass = atlasPicture(kBarAtlas, "glass.png");
}

void LoadingScreen::Unload() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    for (int n = 1; n <= 3; ++n) resources.request(kiln::ResourceManager::kUnloadRequest, backgroundId(n, "texture"));
    resources.request(kiln::ResourceManager::kUnloadRequest, "loading_texture");
    resources.unloadRequested();
    background = barFrame = barFill = barGlass = nullptr;
    ForgetStill();
}

void LoadingScreen::RequestLists() {
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    for (const std::string& id : listsToUnload) resources.request(kiln::ResourceManager::kUnloadRequest, id);
    resources.unloadRequested();
    for (const std::string& id : listsToLoad) resources.request(kiln::ResourceManager::kLoadRequest, id);
    resources.cancelLoading();
    resources.startLoading();
}

void LoadingScreen::Update(float /*dt*/) {
    if (!shown || !nextScreen) return;
    if (!loadingStarted) {
        if (!drawnOnce) return;
        loadingStarted = true;
        // The temple scene goes with the round's way back to the menus (the
        // temple is rebuilt by the next screen that shows it).
        if (mode == kLoadingLeaveRound) {
            if (loadingScreenHooks().unloadTemple)
                loadingScreenHooks().unloadTemple();
            else
                KILN_WARNING("LoadingScreen: no temple scene is built: there is none to release\n");
        }
        RequestLists();
        return;
    }
    if (IsFading()) {
        RequestLists();
        return;
    }
    if (progress == 0.0f && mode == kLoadingDeveloper) loadParticlePresets();
    if (progress == 0.0f && (mode == kLoadingFirstRelaxed || mode == kLoadingFirstStrict)) {
        progress = 1.0f;
        kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
        runFirstLaunchWork(CPlayerProfile::getInstance(), kiln::FeatureTable::getInstance(), measureHardware,
                           renderer && renderer->areShadersEnabled());
        loadParticlePresets();
    }
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    static_cast<void>(resources.loadStep());
    if (resources.isLoading()) {
        progress = resources.getLoadingProgress();
        return;
    }
    progress = 1.0f;
    switchScreen(std::move(nextScreen), true, true, 1.0f);
}

void LoadingScreen::Draw() {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    const int w = static_cast<int>(device.getWidth()), h = static_cast<int>(device.getHeight());
    const float width = static_cast<float>(w);
    const float height = static_cast<float>(h);
    const float u = width / 1920.0f;
    beginPopupDraw(1000.0f);
    const float x0 = std::floor(960 * u), y0 = std::floor(918 * height / 1080);
    const float fillX = x0 + std::floor(18 * u), fillY = y0 - std::floor(5 * u);
    kiln::Renderer* renderer = device.getRenderer();
    if (still && (still->getWidth() != w || still->getHeight() != h)) ForgetStill();
    if (!stillTaken || !renderer || !renderer->restoreBackBuffer(still)) {
        if (background)
            background->drawNow(kiln::Matrix4::translation(std::floor(960 * u), std::floor(540 * height / 1080), 0));
        if (barFrame) barFrame->enqueue(kiln::Matrix4::translation(x0, y0, 0));
        kiln::flushDrawQueue(0, 0, -1);
        TakeStill(w, h);
    }
    if (barFill) {
        barFill->setVisibleArea(0, 0, progress, 1);
        barFill->enqueue(kiln::Matrix4::translation(fillX, fillY, 0));
    }
    if (barGlass) barGlass->enqueue(kiln::Matrix4::translation(fillX, fillY + std::floor(u), 0));
    kiln::flushDrawQueue(0, 0, -1);
    drawnOnce = true;
}

void LoadingScreen::TakeStill(int width, int height) {
    kiln::Renderer* renderer = kiln::DeviceManager::getInstance().getRenderer();
    stillTaken = false;
    if (!renderer || width <= 0 || height <= 0) return;
    if (!still)
        still = kiln::createTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                    kiln::kTextureRenderTarget);
    if (!still) return;
    renderer->copyBackBuffer(still);
    stillTaken = true;
}

void LoadingScreen::ForgetStill() {
    if (still) kiln::deferDelete(still);
    still = nullptr;
    stillTaken = false;
}

LoadingScreenHooks& loadingScreenHooks() {
    static LoadingScreenHooks hooks;
    return hooks;
}

std::unique_ptr<BaseScreen> behindLoadingScreen(int mode, std::unique_ptr<BaseScreen> next) {
    if (!next || !shouldUseLoadingScreen()) return next;
    // The loading screen owns `next` until it switches to it.
    return std::make_unique<LoadingScreen>(mode, std::move(next));
}
