#include "app/Startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppListeners.h"
#include "app/AppParticles.h"
#include "app/AppRoutes.h"
#include "app/AppScreens.h"
#include "app/AppServices.h"
#include "app/Hooks.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/StoryDialogs.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/app/InstanceGuard.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/ParserVTAScene.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/render/ShaderProgram.h"
#include "kiln/src/render/TextureRenderTargets.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/FileLookup.h"
#include "kiln/src/resource/FileStream.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/sound/SoundBank.h"
#include "kiln/src/sound/al/OpenALContext.h"
#include "platform/win32/DisplayLoss.h"
#include "platform/win32/System.h"
#include "platform/win32/Termination.h"
#include "platform/win32/Window.h"

namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
constexpr uint32_t kClearColour = 0xFF2BC1FF;
constexpr const char* kLocaleSet = "locales/QLX_2.1";

// Every list is read with language 0 ("english"), resolution 0
// ("screen1920x1080"), an empty error text and reloadChanged on. False when
// the list's file is not in the working folder (nor its ".XMB" twin); a list
// whose file is there but faulty counts as read, its faults in the log.
bool readList(const char* path) {
    std::string errors;
    if (kiln::ResourceManager::getInstance().loadListFile(path, 0, 0, errors, true)) return true;
    return !kiln::findFile(kiln::FileStream::resolvePath(path)).empty();
}

void installDeviceHooks(kiln::DeviceManager& device, AppServices& services) {
    kiln::installSceneManagerTextureHooks();
    kiln::DeviceManagerHooks hooks = device.hooks();
    hooks.onWindowEvent = [&services](int event) { onWindowEvent(services, event); };
    // A windowed run needs no display mode of the window's size: the window
    // only has to fit the desktop (a desktop may list its native mode alone).
    if (windowedRequested() && !hooks.displayModes) {
        hooks.displayModes = [] {
            std::vector<win32::DisplayMode> modes = win32::getDisplayModes();
            modes.push_back({kWindowWidth, kWindowHeight});
            return modes;
        };
    }
    device.setHooks(std::move(hooks));
    // The device manager makes the sound manager itself, and the scene
    // manager unless the services make the renderer.
    device.useRendererHost(services.createRenderer(device));
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    device.setSoundVolumes(profile.sound_volume, profile.music_volume);
}

void registerListeners(kiln::DeviceManager& device, AppServices& services) {
    device.registerListener(kiln::PlainListenerFn([&services] { onAppInitialised(services); }), kiln::kAppInitEvent,
                            false);
    device.registerListener(kiln::PlainListenerFn([&services] { onFrame(services); }), kiln::kFrameEvent, false);
    device.registerListener(kiln::KeyListenerFn([&services](KeyEventData key) { onKeyEvent(services, key); }),
                            kiln::kKeyEvent, true);
    device.registerListener(kiln::PointerListenerFn([&services](int x, int y) { onPointerMove(services, x, y); }),
                            kiln::kPointerMoveEvent, true);
    device.registerListener(
        kiln::ButtonListenerFn([&services](int x, int y, int button) { onButtonDown(services, x, y, button); }),
        kiln::kButtonDownEvent, true);
    device.registerListener(
        kiln::ButtonListenerFn([&services](int x, int y, int button) { onButtonUp(services, x, y, button); }),
        kiln::kButtonUpEvent, true);
}

// The language name of "locale.ini" (trimmed, and a plain folder name, since
// it also names the resource root folder), "English" when it is missing.
std::string readLocaleIni() {
    std::unique_ptr<kiln::ResourceData> data = kiln::ContentManager::getInstance().openResource("locale.ini");
    std::string text;
    if (data && data->size() > 0) {
        text.resize(static_cast<size_t>(data->size()));
        const int64_t got = data->read(text.data(), data->size());
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
    return kiln::languageFromLocaleIni(text);
}

void loadInterfaceSounds() {
    if (!g_interfaceSoundBank) g_interfaceSoundBank = new kiln::SoundBank();
    g_interfaceSoundBank->LoadSound("store/sfx/button.wav", "sfx_click");
    if (kiln::Sound* click = g_interfaceSoundBank->get("sfx_click")) click->setVolume(0.8f);
    g_interfaceSoundBank->LoadSound("store/music/main_menu.ogg", "music_main_menu");
}

// The display went away mid-run: the game cannot go back to its loop from
// the call that noticed, so it keeps here what its shutdown would keep (the
// profile, saved unless it loaded damaged) and ends its log's page as at
// any end; the process then ends at once, without running the static
// destructors in the middle of a frame.
void onDisplayLost(const char* displayName) {
    KILN_ERROR("runApplication() The connection to the display %s was lost: the profile is saved and the game ends\n",
               displayName);
    CPlayerProfile::release();
    kiln::Log& log = kiln::Log::getInstance();
    log.warning("Execution finished.");
    log.close();
}

}  // namespace

bool windowedRequested() {
    const char* value = std::getenv("G4_WINDOWED");
    return value && std::string(value) == "1";
}

LaunchOptions decideLaunchOptions(std::string_view commandLine, int showCommand, bool markerFilePresent) {
    LaunchOptions options;
    options.markerFilePresent = markerFilePresent;
    options.debugMode = showCommand > 0 && commandLine.find("debug") != std::string_view::npos && markerFilePresent;
    options.keepStartFolder = options.debugMode || commandLine.find("nopatch") != std::string_view::npos;
    return options;
}

int runEntry(int argc, char** argv, AppServices& services) {
    // Unhandled exceptions take the system's default course (the run time's
    // terminate): there is nothing to install for them.
    // The session's end and Ctrl+C end the game through its shutdown.
    win32::catchTerminationSignals();
    win32::setDisplayLostHandler(onDisplayLost);

    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    const LaunchOptions options = decideLaunchOptions(commandLine, kShowNormal, kiln::fileExists(kMarkerFileName));
    kiln::setMarkerFilePresent(options.markerFilePresent);
    g_debugMode = options.debugMode;
    if (!options.keepStartFolder) {
        const std::string folder = kiln::pathFolder(win32::getExecutablePath());
        if (!folder.empty()) win32::setCurrentFolder(folder);
    }

    const RunResult result = runApplication(services);
    if (result == RunResult::SecondInstance) {
        std::printf("Glimmerstone 4 is already running: its window is brought to the front.\n");
        std::fflush(stdout);
        return 0;
    }
    kiln::Log::getInstance().warning("Execution finished.");
    return result == RunResult::StartFailed ? 1 : 0;
}

RunResult runApplication(AppServices& services) {
    // Before anything writes: a second start must leave the running game's
    // log and profiles alone.
    if (!kiln::acquireSingleInstance()) return RunResult::SecondInstance;

    // Without a display there is nothing to start: said before any profile is
    // chosen (so no save is written) and before the window's size is decided
    // (which would blame a screen that is not there).
    std::string videoError;
    if (!win32::initVideo(&videoError)) {
        KILN_ERROR("runApplication() The game could not start: Can't open the display: %s\n", videoError.c_str());
        return RunResult::StartFailed;
    }

    // The power-scheme service has no counterpart here (see onAppInitialised).
    // Textures, shader programs, techniques and pictures of the lists are
    // made by the renderer's and the graphics layer's loaders.
    kiln::installRenderResourceHooks();
    kiln::installGraphicsResourceHooks();
    kiln::setTextureMemoryProblemHook([] {
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.problemWithMemory = true;
        profile.Save();
    });
    if (!loadResourceLists()) {
        // Started outside its content. No profile is chosen yet: the shutdown
        // saves none.
        std::error_code error;
        const std::string folder = std::filesystem::current_path(error).string();
        KILN_ERROR("runApplication() The game could not start: its resource lists are not in the working folder '%s'\n",
                   folder.c_str());
        shutdownApplication(services);
        return RunResult::StartFailed;
    }
    CQuestStore::getInstance().Load("game_quest_mod");
    CPuzzleStore::getInstance().Load("game_puzzle_mod");

    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    if (!locale.load(kLocaleSet)) KILN_ERROR("runApplication() Can't load the locale text set '%s'\n", kLocaleSet);
    const std::string language = readLocaleIni();
    if (!locale.selectLanguage(language)) locale.selectLanguage("English");
    kiln::ResourceManager::getInstance().setRootFolder(language);

    chooseStartupProfile();

    // The window title is the locale text "window_name", which the device
    // manager asks for through its hooks.
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    installDeviceHooks(device, services);
    installScreenManagerHooks();
    installScreenRoutes();
    installDebugScreenHooks();
    installTempleHooks();
    // Before the particle layer exists: the driver finds it at each draw.
    installVTAEmitters();
    if (!checkStartupHooks(device)) {
        KILN_ERROR("runApplication() The game could not start: an engine hook is missing\n");
        shutdownApplication(services);
        return RunResult::StartFailed;
    }
    resetFrameState();
    registerListeners(device, services);

    int width = kWindowWidth;
    int height = kWindowHeight;
    device.setFullscreen(CPlayerProfile::getInstance().fullscreen && !windowedRequested());
    if (!device.updateWindowSize(width, height)) {
        // No windowed size fits the desktop.
        device.setFullscreen(true);
        CPlayerProfile::getInstance().fullscreen = true;
        device.updateWindowSize(width, height);
    }
    loadFontList(width);

    const bool ran = device.Init();
    if (!ran) KILN_ERROR("runApplication() The game could not start: the device did not initialise\n");
    shutdownApplication(services);
    return ran ? RunResult::Finished : RunResult::StartFailed;
}

bool loadResourceLists() {
    for (const char* list : kiln::kStartupResourceLists)
        if (!readList(list)) return false;
    return true;
}

void loadFontList(int windowWidth) {
    const bool hd = windowWidth > kWindowWidth;
    readList(hd ? kiln::kFontListHD : kiln::kFontListSD);
    kiln::ResourceManager::getInstance().setInt("fontHD", hd ? 1 : 0);
}

void chooseStartupProfile() {
    int first = 0;
    for (int slot = 0; slot < CPlayerProfile::kSlotCount; ++slot) {
        if (CPlayerProfile::SaveFileExists(slot)) {
            first = slot;
            break;
        }
    }
    // The first slot marked default wins; failing that the last damaged slot
    // seen, so that its player meets the damaged-profile notice; failing that
    // the last slot whose save exists. Selecting another slot releases the
    // previous profile, which saves it unless it is damaged.
    int remembered = -1;
    CPlayerProfile::SelectSlot(first);
    if (CPlayerProfile::getInstance().corrupted)
        remembered = first;
    else if (CPlayerProfile::getInstance().is_default_profile)
        return;
    for (int slot = first + 1; slot < CPlayerProfile::kSlotCount; ++slot) {
        if (!CPlayerProfile::SaveFileExists(slot)) continue;
        CPlayerProfile::SelectSlot(slot);
        const CPlayerProfile& profile = CPlayerProfile::getInstance();
        if (profile.corrupted) remembered = slot;
        if (profile.is_default_profile) return;
    }
    if (remembered < 0) return;
    CPlayerProfile::SelectSlot(remembered);
    KILN_WARNING(
        "chooseStartupProfile() The save file of slot %d is damaged: its profile starts from default values; the "
        "damaged file is kept\n",
        remembered);
}

void onAppInitialised(AppServices& services) {
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();

    device.useSystemCursor(CPlayerProfile::getInstance().systemCursor);
    services.createDebugTexts();
    // The clock's seconds, or the seed override of a run that must repeat:
    // then the first screen's pictures already come from the override.
    kiln::seedRandomFromClock(static_cast<uint32_t>(std::time(nullptr)));
    kiln::buildFastTrigTables();
    services.buildQuadIndexData();
    services.createParticles();
    services.setClearColor(kClearColour);
    services.createBuildText();
    CStoryDialogs::getInstance().Load("story_dialogs");
    loadInterfaceSounds();
    KILN_WARNING("Power GUID = unknown: this system has no power-scheme service\n");
    kiln::resetPictureTweenClocks();
    services.resetTweenClocks();
    services.startVideoDecoders();
    device.showCursor(true);
    services.showFirstScreen();
}

void onWindowEvent(AppServices& services, int event) {
    services.windowEvent(event);
}

void shutdownApplication(AppServices& services) {
    services.clearScreenStack();
    // The tweens go with the screens that queued them.
    kiln::clearPictureTweens(kiln::kTweenBothLayers);
    kiln::clearVTASceneTweens(kiln::kTweenBothLayers);
    // The screens have let go of their videos: the decoder threads end here,
    // long before any static destructor.
    kiln::stopVideoDecoders();
    CGameSettings::release();
    CPlayerProfile::release();
    CStoryStore::release();
    CQuestStore::release();
    CPuzzleStore::release();
    services.destroyEventNotifier();
    CStoryDialogs::release();
    CTutorialFlags::release();
    kiln::LocaleManager::release();
    if (g_interfaceSoundBank) {
        g_interfaceSoundBank->stopAll();
        delete g_interfaceSoundBank;
        g_interfaceSoundBank = nullptr;
    }
    services.releaseBuildText();
    services.destroyVtaViewerScene();
    services.shutdownWidgets();
    services.releaseDebugOverlay();
    services.unloadZiggurat();
    kiln::SoundBank::releaseSharedBank();
    // Nothing is drawn any more: queued entries let go of their objects
    // before the resources that own them go.
    kiln::clearDrawQueue();
    kiln::ResourceManager::release();
    kiln::removeGraphicsResourceHooks();
    services.deleteAllDeferred();
    kiln::clearShaderPrograms();
    services.destroyParticleManager();
    // The renderer, then the sound manager (its worker stops and its output
    // closes), the listeners and the timer.
    kiln::DeviceManager::release();
    kiln::ContentManager::release();
    services.deleteParticleDevice();
    kiln::freeFastTrigTables();
    // Whatever OpenAL context the sound manager left open.
    kiln::releaseCurrentOpenALContext();
    kiln::FeatureTable::release();
    services.releaseProfiler();
}
