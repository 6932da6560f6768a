// The program's start-up and shutdown in process: the launch words, the
// choice of the start-up profile, the font list, the window events without a
// screen manager, the second start that writes nothing, and whole runs on
// the shipped content with a stand-in device on SDL's window-less driver.

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppParticles.h"
#include "app/AppRoutes.h"
#include "app/AppServices.h"
#include "app/Hooks.h"
#include "app/Startup.h"
#include "game/data/PlayerProfile.h"
#include "game/data/SaveFile.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/SaveFolder.h"
#include "kiln/src/graphics/GraphicsResourceHooks.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/graphics/Widget.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/render/RenderResourceHooks.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/StartupLists.h"
#include "kiln/src/sound/SoundBank.h"
#include "kiln/src/sound/SoundManager.h"
#include "platform/win32/SingleInstance.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using testsupport::CapturedOutput;

std::string runFolder() {
    return buildpaths::runDir();
}

// A scratch save folder and the shipped working folder for one test, and
// every service back to its state at load afterwards.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(runFolder().empty()) << "G4_RUN_DIR names the assembled working folder";
        win32::processInstanceLock().release();
        kiln::ContentManager::release();
        kiln::ResourceManager::release();
    }
    void TearDown() override {
        CPlayerProfile::release();
        kiln::DeviceManager::release();
        kiln::ResourceManager::release();
        kiln::ContentManager::release();
        win32::processInstanceLock().release();
    }

    std::string saves() const { return kiln::getSaveFolder(); }

    testsupport::TempDir home;
    testsupport::ScopedEnv appData{"APPDATA", home.path().c_str()};
    testsupport::ScopedEnv headless{"G4_HEADLESS", "1"};
    testsupport::ScopedCwd cwd{runFolder()};
};

TEST(LaunchOptions, FollowTheWordsTheMarkerAndTheWindow) {
    struct Case {
        const char* commandLine;
        int show;
        bool marker;
        bool debug;
        bool keepFolder;
    };
    const Case cases[] = {
        {"", kShowNormal, false, false, false},
        {"debug", kShowNormal, true, true, true},
        {"xdebugger", kShowNormal, true, true, true},  // inside a longer word
        {"DEBUG", kShowNormal, true, false, false},    // case counts
        {"debug", kShowNormal, false, false, false},   // no marker file
        {"debug", 0, true, false, false},              // hidden window
        {"", kShowNormal, true, false, false},         // the marker alone
        {"nopatch", kShowNormal, false, false, true},
        {"foo nopatched", 0, false, false, true},
    };
    for (const Case& c : cases) {
        const LaunchOptions o = decideLaunchOptions(c.commandLine, c.show, c.marker);
        EXPECT_EQ(o.markerFilePresent, c.marker) << c.commandLine;
        EXPECT_EQ(o.debugMode, c.debug) << c.commandLine << " show " << c.show << " marker " << c.marker;
        EXPECT_EQ(o.keepStartFolder, c.keepFolder) << c.commandLine << " show " << c.show << " marker " << c.marker;
    }
}

// ---------------------------------------------------------------- profile

// Slots: '-' no save, 'S' a sound save, '*' a sound save marked default, 'D'
// a damaged save.
class StartupProfileTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        loadResourceLists();
    }

    void writeSaves(const std::string& slots) {
        for (int slot = 0; slot < CPlayerProfile::kSlotCount; ++slot) {
            const char kind = slots[static_cast<size_t>(slot)];
            if (kind == 'S' || kind == '*') {
                CPlayerProfile::SelectSlot(slot)->is_default_profile = kind == '*';
                CPlayerProfile::release();
            } else if (kind == 'D') {
                testsupport::writeFile(CPlayerProfile::SaveFilePath(slot), damagedBytes(slot));
            }
        }
    }
    static std::string damagedBytes(int slot) { return "not a save file of slot " + std::to_string(slot); }
};

// The first slot marked default, else the last damaged slot seen, else the
// last slot whose save exists.
TEST_F(StartupProfileTest, TheDefaultSlotThenTheLastDamagedThenTheLastSave) {
    struct Case {
        const char* slots;
        int chosen;
    };
    const Case cases[] = {
        {"----", 0},               // no save: slot 0 with default values
        {"SS--", 1},               // the last save
        {"S-*-", 2}, {"*S-D", 0},  // the default stops the search before the damaged save
        {"-S-D", 3},               // saves for slots 1 and 3, neither default, slot 3 damaged: slot 3
        {"D-S-", 0},               // slot 0 counts when it is the first slot and damaged
        {"D*--", 1}, {"-D-D", 3}, {"SD*D", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        std::filesystem::remove_all(saves());
        writeSaves(c.slots);
        CapturedOutput out;
        chooseStartupProfile();
        const CPlayerProfile& chosen = CPlayerProfile::getInstance();
        EXPECT_EQ(chosen.slot, c.chosen);
        EXPECT_EQ(chosen.corrupted, c.slots[c.chosen] == 'D');
        if (chosen.corrupted) {
            EXPECT_TRUE(out.contains("The save file of slot " + std::to_string(c.chosen) +
                                     " is damaged: its profile starts from default values"))
                << out.text();
        } else {
            EXPECT_FALSE(out.contains("chooseStartupProfile()")) << out.text();
        }
        CPlayerProfile::release();
        // A damaged save is never overwritten by the choice or the release.
        for (int slot = 0; slot < CPlayerProfile::kSlotCount; ++slot) {
            if (c.slots[slot] != 'D') continue;
            EXPECT_EQ(testsupport::readFile(CPlayerProfile::SaveFilePath(slot)), damagedBytes(slot)) << slot;
        }
    }
}

// A real save damaged at random bytes, or cut short, beside a sound save of
// slot 0. Where the damage shows, the start-up chooses the damaged slot with
// default values and says so; neither the start-up nor the shutdown
// overwrites or deletes the damaged file; the slot's next save first moves it
// aside whole.
TEST_F(StartupProfileTest, ASaveDamagedAtRandomBytesIsKeptAndChosen) {
    const std::string damagedPath = CPlayerProfile::SaveFilePath(2);
    std::mt19937 random(56);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        std::filesystem::remove_all(saves());
        CPlayerProfile* player = CPlayerProfile::SelectSlot(2);
        player->light_rings = 1000u + static_cast<uint32_t>(round);
        player->name = u"Damaged slot";
        CPlayerProfile::release();
        std::string bytes = testsupport::readFile(damagedPath);
        ASSERT_FALSE(bytes.empty());
        if (round % 4 == 3) {
            bytes.resize(random() % bytes.size());
        } else {
            for (auto n = 1 + random() % 3; n > 0; --n)
                bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
        }
        testsupport::writeFile(damagedPath, bytes);
        Json::Value root;
        std::string error;
        const bool decodes = savefile::decodeDocument(bytes, root, error);

        writeSaves("S---");
        CapturedOutput out;
        chooseStartupProfile();
        const CPlayerProfile& chosen = CPlayerProfile::getInstance();
        EXPECT_EQ(chosen.slot, 2);
        if (!decodes) {
            EXPECT_TRUE(chosen.corrupted);
        }
        if (!chosen.corrupted) {  // damage the cipher does not show: the save loads as a sound one
            CPlayerProfile::release();
            continue;
        }
        EXPECT_TRUE(
            out.contains("The save file of slot 2 is damaged: its profile starts from default values; the "
                         "damaged file is kept"))
            << out.text();
        EXPECT_EQ(chosen.light_rings, 0u);
        CPlayerProfile::release();
        EXPECT_EQ(testsupport::readFile(damagedPath), bytes);

        EXPECT_TRUE(CPlayerProfile::SelectSlot(2)->Save());
        EXPECT_EQ(testsupport::readFile(damagedPath + ".bad"), bytes);
        EXPECT_TRUE(savefile::decodeDocument(testsupport::readFile(damagedPath), root, error)) << error;
        CPlayerProfile::release();
    }
}

// ---------------------------------------------------------------- lists

// Only a list whose file is missing stops the reading; a list that is there
// but faulty is read as far as it goes, and the lists after it are read.
TEST_F(StartupTest, OnlyAMissingListFileStopsTheResourceLists) {
    struct Case {
        const char* first;  // the text of the first list; null: no file
        bool read;
    };
    const Case cases[] = {
        {"<document></document>", true},
        {R"(<document><resource id="" type="string">no id</resource></document>)", true},
        {"not a list", true},
        {nullptr, false},
    };
    const std::string last = kiln::kStartupResourceLists.back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first ? c.first : "no file");
        testsupport::TempDir folder;
        for (const char* list : kiln::kStartupResourceLists)
            testsupport::writeFile(folder.file(list), list == last ? R"(<document><resource id="last" type="string">)"
                                                                     R"(read</resource></document>)"
                                                                   : "<document></document>");
        const std::string first = folder.file(kiln::kStartupResourceLists.front());
        if (c.first)
            testsupport::writeFile(first, c.first);
        else
            std::filesystem::remove(first);
        testsupport::ScopedCwd cwd(folder.path());
        kiln::ContentManager::release();
        kiln::ResourceManager::release();
        CapturedOutput quiet;
        EXPECT_EQ(loadResourceLists(), c.read);
        EXPECT_EQ(kiln::ResourceManager::getInstance().getString("last") == u"read", c.read);
        kiln::ResourceManager::release();
        kiln::ContentManager::release();
    }
}

// ---------------------------------------------------------------- fonts

TEST(FontList, AWindowWiderThan1280ReadsTheHDList) {
    testsupport::TempDir folder;
    testsupport::writeFile(folder.file("xml/fonts.xml"),
                           R"(<document><resource id="fonts" type="string">hd</resource></document>)");
    testsupport::writeFile(folder.file("xml/fonts_sd.xml"),
                           R"(<document><resource id="fonts" type="string">sd</resource></document>)");
    testsupport::ScopedCwd cwd(folder.path());
    struct Case {
        int width;
        const char16_t* list;
        int fontHD;
    };
    for (const Case& c : {Case{1281, u"hd", 1}, Case{1280, u"sd", 0}, Case{1024, u"sd", 0}, Case{1920, u"hd", 1}}) {
        kiln::ContentManager::release();
        kiln::ResourceManager::release();
        loadFontList(c.width);
        kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
        EXPECT_EQ(resources.getString("fonts"), c.list) << c.width;
        EXPECT_EQ(resources.getInt("fontHD"), c.fontHD) << c.width;
    }
    kiln::ResourceManager::release();
    kiln::ContentManager::release();
}

// ---------------------------------------------------------------- window events

TEST(WindowEvents, ACloseRequestReachesTheScreenManagerWhichAsksFirst) {
    kiln::DeviceManager::release();
    resetScreenManager();
    AppServices services;
    CapturedOutput quiet;
    for (int event : {kiln::kWindowLocked, kiln::kWindowUnlocked, kiln::kWindowActivated, kiln::kWindowDeactivated,
                      kiln::kWindowModeToggled})
        onWindowEvent(services, event);
    EXPECT_FALSE(closeCallBackListener().exitDialogOpen);
    onWindowEvent(services, kiln::kWindowCloseRequested);
    EXPECT_TRUE(closeCallBackListener().exitDialogOpen);
    updateScreens(0.0f);
    EXPECT_NE(dynamic_cast<ConfirmationScreen*>(getTopScreen()), nullptr);
    EXPECT_FALSE(kiln::DeviceManager::getInstance().isQuitRequested());
    resetScreenManager();

    // A stand-in for the screen manager hears every event and decides itself.
    kiln::DeviceManager::release();
    struct StandInScreenManager : AppServices {
        void windowEvent(int event) override { heard.push_back(event); }
        std::vector<int> heard;
    } standIn;
    onWindowEvent(standIn, kiln::kWindowDeactivated);
    onWindowEvent(standIn, kiln::kWindowCloseRequested);
    EXPECT_EQ(standIn.heard, (std::vector<int>{kiln::kWindowDeactivated, kiln::kWindowCloseRequested}));
    EXPECT_FALSE(kiln::DeviceManager::getInstance().isQuitRequested());
    kiln::DeviceManager::release();
    resetScreenManager();
}

// ---------------------------------------------------------------- second start

// A second start finds the guard held: it asks the running game forward and
// ends, writing no log line, no log page and no profile.
TEST_F(StartupTest, ASecondStartWritesNothing) {
    win32::SingleInstanceLock running;
    ASSERT_EQ(running.acquire(saves(), "GLS4"), win32::SingleInstanceLock::State::First);
    std::string arg0 = "glimmerstone", arg1 = "nopatch";
    char* argv[] = {arg0.data(), arg1.data(), nullptr};

    CapturedOutput out;
    AppServices services;
    EXPECT_EQ(runEntry(2, argv, services), 0);
    EXPECT_TRUE(out.contains("already running")) << out.text();
    EXPECT_FALSE(out.contains("[WARNING]")) << out.text();
    EXPECT_TRUE(running.takeRaiseRequest());
    EXPECT_FALSE(kiln::fileExists(saves() + "/game.html"));
    for (int slot = 0; slot < CPlayerProfile::kSlotCount; ++slot)
        EXPECT_FALSE(CPlayerProfile::SaveFileExists(slot)) << slot;
}

// ---------------------------------------------------------------- whole runs

// A renderer that needs no display: it runs `frames` frames, or cannot start.
class StandInDevice : public kiln::IRendererHost {
public:
    StandInDevice(kiln::DeviceManager& dm, bool starts, std::vector<std::string>& calls)
        : dm_(dm), starts_(starts), calls_(calls) {}
    bool createDirect3D() override { return true; }
    bool onApplicationInit() override {
        for (const kiln::DeviceEventListener& listener : dm_.listeners())
            calls_.push_back("listener " + std::to_string(listener.kind));
        return starts_;
    }
    void renderFrame() override {
        dm_.fireFrameEvent();
        if (++frames_ == 3) dm_.quit();
    }
    void resetDevice() override {}
    bool needsOpenGLWindow() const override { return false; }

private:
    kiln::DeviceManager& dm_;
    bool starts_;
    std::vector<std::string>& calls_;
    int frames_ = 0;
};

// Start-up and shutdown services that each record their name, over a
// stand-in device; a few look at the state they run in.
class RecordingServices : public AppServices {
public:
    RecordingServices(bool deviceStarts, std::vector<std::string>& calls)
        : deviceStarts_(deviceStarts), calls_(calls) {}

    std::unique_ptr<kiln::IRendererHost> createRenderer(kiln::DeviceManager& dm) override {
        return std::make_unique<StandInDevice>(dm, deviceStarts_, calls_);
    }
    void createDebugTexts() override { record("createDebugTexts"); }
    void buildQuadIndexData() override { record("buildQuadIndexData"); }
    void createParticles() override { record("createParticles"); }
    void setClearColor(uint32_t argb) override { record("setClearColor " + std::to_string(argb)); }
    void createBuildText() override { record("createBuildText"); }
    void resetTweenClocks() override { record("resetTweenClocks"); }
    void startVideoDecoders() override { record("startVideoDecoders"); }
    void showFirstScreen() override {
        record("showFirstScreen");
        // The services the first screen finds.
        kiln::SoundManager* sound = kiln::DeviceManager::getInstance().getSoundManager();
        ASSERT_NE(sound, nullptr);
        EXPECT_FLOAT_EQ(sound->getEffectsVolume(), CPlayerProfile::getInstance().sound_volume);
        EXPECT_FLOAT_EQ(sound->getMusicVolume(), CPlayerProfile::getInstance().music_volume);
        ASSERT_NE(g_interfaceSoundBank, nullptr);
        ASSERT_NE(g_interfaceSoundBank->get("sfx_click"), nullptr);
        EXPECT_FLOAT_EQ(g_interfaceSoundBank->get("sfx_click")->getVolume(), 0.8f);
        EXPECT_NE(g_interfaceSoundBank->get("music_main_menu"), nullptr);
    }

    void clearScreenStack() override {
        record("clearScreenStack");
        EXPECT_FALSE(CPlayerProfile::SaveFileExists(0));  // not saved before the screens go
    }
    void destroyEventNotifier() override {
        record("destroyEventNotifier");
        EXPECT_TRUE(CPlayerProfile::SaveFileExists(0));  // the profile saved itself on release
    }
    void releaseBuildText() override {
        record("releaseBuildText");
        EXPECT_EQ(g_interfaceSoundBank, nullptr);
    }
    void destroyVtaViewerScene() override { record("destroyVtaViewerScene"); }
    void shutdownWidgets() override { record("shutdownWidgets"); }
    void releaseDebugOverlay() override { record("releaseDebugOverlay"); }
    void unloadZiggurat() override { record("unloadZiggurat"); }
    void deleteAllDeferred() override { record("deleteAllDeferred"); }
    void destroyParticleManager() override { record("destroyParticleManager"); }
    void deleteParticleDevice() override {
        record("deleteParticleDevice");
        // The sound manager went with the device manager and closed its
        // OpenAL output: nothing is left for the OpenAL step to close.
        EXPECT_EQ(alcGetCurrentContext(), nullptr);
    }
    void releaseProfiler() override { record("releaseProfiler"); }

protected:
    void record(const std::string& name) { calls_.push_back(name); }

private:
    bool deviceStarts_;
    std::vector<std::string>& calls_;
};

class StartupRunTest : public StartupTest {
protected:
    std::vector<std::string> calls;
    testsupport::ScopedEnv driver{"SDL_VIDEODRIVER", "dummy"};
};

// Registered: initialised and frame at the back, then key, pointer move,
// button down and button up each at the front.
const std::vector<std::string> kListeners = {"listener 2", "listener 3", "listener 1",
                                             "listener 0", "listener 4", "listener 5"};

const std::vector<std::string> kShutdownSteps = {
    "clearScreenStack",       "destroyEventNotifier", "releaseBuildText", "destroyVtaViewerScene",
    "shutdownWidgets",        "releaseDebugOverlay",  "unloadZiggurat",   "deleteAllDeferred",
    "destroyParticleManager", "deleteParticleDevice", "releaseProfiler"};

TEST_F(StartupRunTest, ARunStartsItsServicesInOrderAndShutsThemDownInOrder) {
    RecordingServices services(true, calls);
    CapturedOutput out;
    EXPECT_EQ(runApplication(services), RunResult::Finished);
    std::vector<std::string> expected = kListeners;
    const std::vector<std::string> initialised = {
        "createDebugTexts", "buildQuadIndexData", "createParticles",    "setClearColor " + std::to_string(0xFF2BC1FFu),
        "createBuildText",  "resetTweenClocks",   "startVideoDecoders", "showFirstScreen"};
    expected.insert(expected.end(), initialised.begin(), initialised.end());
    expected.insert(expected.end(), kShutdownSteps.begin(), kShutdownSteps.end());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(out.count("[FATAL_ERROR]"), 0) << out.text();
    EXPECT_TRUE(CPlayerProfile::SaveFileExists(0));
}

// With the real step the run starts the engine's decoder threads; they are
// joined once the screens are gone, before anything else shuts down.
TEST_F(StartupRunTest, TheVideoDecoderThreadsRunFromStartUpUntilTheScreensAreGone) {
    struct Services : RecordingServices {
        using RecordingServices::RecordingServices;
        // The real step, past the recording one.
        void startVideoDecoders() override {
            AppServices::startVideoDecoders();  // NOLINT(bugprone-parent-virtual-call)
        }
        void showFirstScreen() override { runningAtFirstScreen = kiln::videoDecodersRunning(); }
        void destroyEventNotifier() override { runningAfterScreens = kiln::videoDecodersRunning(); }
        bool runningAtFirstScreen = false, runningAfterScreens = true;
    } services(true, calls);
    EXPECT_EQ(runApplication(services), RunResult::Finished);
    EXPECT_TRUE(services.runningAtFirstScreen);
    EXPECT_FALSE(services.runningAfterScreens);
    EXPECT_FALSE(kiln::videoDecodersRunning());
}

// With the real step the shutdown deletes the engine widgets and groups
// still registered, after the viewer scene and before the debug overlay.
TEST_F(StartupRunTest, WidgetsStillRegisteredAtShutdownAreDeleted) {
    struct Tracked : kiln::Widget {
        explicit Tracked(bool& deleted) : Widget("left_over", 0x303), deleted_(deleted) {}
        ~Tracked() override { deleted_ = true; }
        bool& deleted_;
    };
    struct Services : RecordingServices {
        using RecordingServices::RecordingServices;
        void showFirstScreen() override {
            auto* group = new kiln::WidgetGroup("viewer");
            auto* widget = new Tracked(deleted);
            group->add(widget);
            ASSERT_TRUE(kiln::addWidget(widget));
            ASSERT_TRUE(kiln::addWidgetGroup(group));
            widget->beginHover();
        }
        void destroyVtaViewerScene() override { deletedBeforeViewer = deleted; }
        // The real step, past the recording one.
        void shutdownWidgets() override {
            AppServices::shutdownWidgets();  // NOLINT(bugprone-parent-virtual-call)
        }
        void releaseDebugOverlay() override { deletedBeforeOverlay = deleted; }
        bool deleted = false, deletedBeforeViewer = true, deletedBeforeOverlay = false;
    } services(true, calls);
    EXPECT_EQ(runApplication(services), RunResult::Finished);
    EXPECT_FALSE(services.deletedBeforeViewer);
    EXPECT_TRUE(services.deletedBeforeOverlay);
    EXPECT_TRUE(kiln::widgetRegistry().widgets.empty());
    EXPECT_TRUE(kiln::widgetRegistry().groups.empty());
    EXPECT_EQ(kiln::widgetRegistry().focused, "");
}

// The start-up seeds the game's random numbers before the first screen: with
// the clock's seconds, or with the seed override when a run sets one, so that
// a run under a given seed repeats from its first picture on.
class StartupSeedTest : public StartupRunTest {
protected:
    using Draws = std::array<int, 4>;

    // The first draws of a generator seeded with `seed`.
    static Draws sequence(uint32_t seed) {
        kiln::Random15 generator(seed);
        Draws values{};
        for (int& value : values) value = generator.next();
        return values;
    }

    // A whole run; the numbers its first screen draws.
    Draws drawnAtFirstScreen() {
        struct Services : RecordingServices {
            using RecordingServices::RecordingServices;
            void showFirstScreen() override {
                for (int& value : drawn) value = kiln::randomInt();
            }
            Draws drawn{};
        } services(true, calls);
        kiln::seedRandom(0);  // where a start-up that does not seed would draw from
        EXPECT_EQ(runApplication(services), RunResult::Finished);
        return services.drawn;
    }

    void TearDown() override {
        kiln::clearRandomSeedOverride();
        StartupRunTest::TearDown();
    }
};

TEST_F(StartupSeedTest, UnderASeedOverrideTheFirstScreenDrawsTheOverridesNumbers) {
    kiln::setRandomSeedOverride(4242);
    EXPECT_EQ(drawnAtFirstScreen(), sequence(4242)) << "the start-up did not seed with the override";
}

TEST_F(StartupSeedTest, OtherwiseTheFirstScreenDrawsFromTheClock) {
    const auto before = static_cast<uint32_t>(std::time(nullptr));
    const Draws drawn = drawnAtFirstScreen();
    const auto after = static_cast<uint32_t>(std::time(nullptr));
    bool fromClock = false;
    for (uint32_t second = before; second <= after; ++second) fromClock = fromClock || drawn == sequence(second);
    EXPECT_TRUE(fromClock) << "the start-up seeded with no second of the run's clock";
}

TEST_F(StartupRunTest, ADeviceThatCannotStartFailsTheRunButStillShutsDown) {
    RecordingServices services(false, calls);
    CapturedOutput out;
    EXPECT_EQ(runApplication(services), RunResult::StartFailed);
    std::vector<std::string> expected = kListeners;
    expected.insert(expected.end(), kShutdownSteps.begin(), kShutdownSteps.end());
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(out.contains("[FATAL_ERROR] runApplication() The game could not start")) << out.text();
}

// Started in a folder without its content, the run ends at the first list:
// one error line names the folder it looked in, the shutdown runs, and the
// profile, never chosen, is not saved.
TEST_F(StartupRunTest, AStartOutsideItsContentNamesTheFolderAndSavesNothing) {
    struct Services : RecordingServices {
        using RecordingServices::RecordingServices;
        void destroyEventNotifier() override { record("destroyEventNotifier"); }
    } services(true, calls);
    testsupport::TempDir empty;
    testsupport::ScopedCwd elsewhere(empty.path());
    CapturedOutput out;
    EXPECT_EQ(runApplication(services), RunResult::StartFailed);
    EXPECT_EQ(calls, kShutdownSteps);  // no listener: the device was never reached
    EXPECT_EQ(out.count("Can't open resource list"), 1) << out.text();
    EXPECT_TRUE(out.contains(
        "[FATAL_ERROR] runApplication() The game could not start: its resource lists are not in the working folder '" +
        std::filesystem::canonical(empty.path()).string() + "'"))
        << out.text();
    for (int slot = 0; slot < CPlayerProfile::kSlotCount; ++slot)
        EXPECT_FALSE(CPlayerProfile::SaveFileExists(slot)) << slot;
}

}  // namespace

// Every upward hook the program needs is looked at once: a missing one is
// named in an error line and fails the start; the start-up installs them all.
TEST_F(StartupTest, MissingEngineHooksAreNamedAndFailTheStart) {
    const char* const resourceHooks[] = {"resourceHooks().textures", "resourceHooks().pictures",
                                         "resourceHooks().models", "resourceHooks().fonts",
                                         "ResourceManager::setDeferredReleaseHook"};
    kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    kiln::removeGraphicsResourceHooks();
    kiln::removeRenderResourceHooks();
    {
        CapturedOutput out;
        EXPECT_FALSE(checkStartupHooks(device));
        const std::string text = out.text();
        for (const char* name : resourceHooks)
            EXPECT_NE(text.find(std::string("The hook ") + name + " is not installed"), std::string::npos) << name;
    }
    kiln::installRenderResourceHooks();
    kiln::installGraphicsResourceHooks();
    {
        CapturedOutput out;
        static_cast<void>(checkStartupHooks(device));  // the window-event hook belongs to a whole start
        const std::string text = out.text();
        for (const char* name : resourceHooks) EXPECT_EQ(text.find(name), std::string::npos) << name;
    }
    kiln::removeGraphicsResourceHooks();
    kiln::removeRenderResourceHooks();

    // The up-calls of the screens and the scenes are looked at too. (The
    // screen manager's installer is left out: its other hooks would outlive
    // the test.)
    struct Case {
        const char* name;
        void (*remove)();
        void (*install)();
    };
    const Case cases[] = {
        {"screenRouteHook()", [] { screenRouteHook() = nullptr; }, installScreenRoutes},
        {"sceneManagerHooks().reloadScreens", [] { kiln::sceneManagerHooks().reloadScreens = nullptr; },
         [] { kiln::sceneManagerHooks().reloadScreens = reloadScreens; }},
        {"setVTAEmitterDriver",
         [] {
             kiln::setVTAEmitterDriver(nullptr);
             kiln::setVTAEmitterLookup(nullptr);
         },
         installVTAEmitters},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.remove();
        {
            CapturedOutput out;
            EXPECT_FALSE(checkStartupHooks(device));
            EXPECT_TRUE(out.contains(std::string("The hook ") + c.name + " is not installed")) << out.text();
        }
        c.install();
        {
            CapturedOutput out;
            static_cast<void>(checkStartupHooks(device));
            EXPECT_FALSE(out.contains(c.name)) << out.text();
        }
        c.remove();
    }
}
