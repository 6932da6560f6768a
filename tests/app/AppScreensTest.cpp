#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/AppListeners.h"
#include "app/AppParticles.h"
#include "app/AppScreens.h"
#include "app/AppServices.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "tests/support/TestSupport.h"

namespace {

TEST(AppScreens, TheGameStartsOnItsFirstScreenThroughTheScreenManager) {
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData("APPDATA", saves.path().c_str());
    testsupport::CapturedOutput quiet;
    CPlayerProfile::release();
    resetScreenManager();
    setLargeMemoryQuery([] { return true; });
    switchToFirstScreen();
    EXPECT_EQ(getTopScreen(), nullptr);  // queued until the first frame
    updateScreens(0.0f);
    // The intro comes first; without pages it hands over at once to the
    // first load of the run, with the lists of a relaxed memory policy.
    updateScreens(0.0f);
    auto* loading = dynamic_cast<LoadingScreen*>(getTopScreen());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetMode(), kLoadingFirstRelaxed);
    const auto* trailer = dynamic_cast<const MoveScreen*>(loading->PendingScreen());
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->mode, 0);
    // The trailer follows the load; without its film here it ends at once.
    for (int frame = 0; frame < 100 && !dynamic_cast<MainScreen*>(getTopScreen()); ++frame) {
        updateScreens(0.05f);
        drawScreens();
    }
    setLargeMemoryQuery(nullptr);
    EXPECT_EQ(CPlayerProfile::getInstance().launchCount, 1);  // the launch is counted
    CPlayerProfile::release();
    auto* first = dynamic_cast<MainScreen*>(getTopScreen());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->active);
    EXPECT_TRUE(first->ShowsCursorSparks());  // the pointer sparks follow the pointer over it
    EXPECT_TRUE(quiet.contains("Switch to screen class IntroScreen - finish."));
    EXPECT_TRUE(quiet.contains("Switch to screen class MainScreen - begin."));

    // Input of the listeners reaches the top screen through the real services.
    struct Recorder : BaseScreen {
        void HandleEvent(const InputEvent& event) override { types.push_back(event.type); }
        std::vector<int> types;
    };
    auto* recorder = new Recorder();
    pushScreen(recorder, true, false, false, 1.0f);
    AppServices services;
    KeyEventData key;
    key.virtualKey = 0x41;
    onKeyEvent(services, key);
    onPointerMove(services, 3, 4);
    updateScreens(0.0f);
    EXPECT_EQ(recorder->types, (std::vector<int>{kInputKeyDown, kInputPointerMoved}));

    // A device reset reloads the screens.
    kiln::sceneManagerHooks().reloadScreens = nullptr;
    installScreenManagerHooks();
    EXPECT_TRUE(static_cast<bool>(kiln::sceneManagerHooks().reloadScreens));
    EXPECT_TRUE(static_cast<bool>(screenManagerHooks().systemCursor));
    kiln::sceneManagerHooks().reloadScreens = nullptr;
    screenManagerHooks() = ScreenManagerHooks{};
    resetScreenManager();
    ZigguratModel::Unload();
    CPlayerProfile::release();
    kiln::DeviceManager::release();
}

TEST(AppScreens, TheWayBackFromARoundDropsTheTempleSceneUnlessAHookStandsIn) {
    testsupport::CapturedOutput quiet;
    bool stoodIn = false;
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given);
        loadingScreenHooks() = LoadingScreenHooks{};
        if (given) loadingScreenHooks().unloadTemple = [&stoodIn] { stoodIn = true; };
        installTempleHooks();
        ZigguratModel::getInstance().turnSpeed = 7.0f;
        loadingScreenHooks().unloadTemple();
        // A dropped scene comes back as a fresh one.
        EXPECT_FLOAT_EQ(ZigguratModel::getInstance().turnSpeed, given ? 7.0f : 0.0f);
        EXPECT_EQ(stoodIn, given);
    }
    loadingScreenHooks() = LoadingScreenHooks{};
    ZigguratModel::Unload();
    kiln::DeviceManager::release();
}

}  // namespace

// The VTA emitter objects reach the particle layer once the program installs
// them.
TEST(AppScreens, VtaEmittersAreWiredToTheParticleLayer) {
    kiln::setVTAEmitterDriver(nullptr);
    installVTAEmitters();
    EXPECT_NE(kiln::vtaEmitterDriver(), nullptr);
    kiln::setVTAEmitterDriver(nullptr);
    kiln::setVTAEmitterLookup(nullptr);
}

// A display-mode toggle saves the profile only when it lands on the other
// mode than the stored one.
TEST(AppScreens, ADisplayModeToggleSavesOnlyANewMode) {
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData("APPDATA", saves.path().c_str());
    testsupport::CapturedOutput quiet;
    screenManagerHooks() = ScreenManagerHooks{};
    installScreenManagerHooks();
    CPlayerProfile::release();
    CPlayerProfile* profile = CPlayerProfile::SelectSlot(0);
    profile->fullscreen = true;
    ASSERT_TRUE(profile->Save());
    const std::string path = CPlayerProfile::SaveFilePath(0);
    ASSERT_TRUE(std::filesystem::remove(path));

    screenManagerHooks().saveFullscreen(true);  // the stored mode: nothing to save
    EXPECT_FALSE(std::filesystem::exists(path));
    screenManagerHooks().saveFullscreen(false);
    ASSERT_TRUE(std::filesystem::exists(path));
    CPlayerProfile::release();
    EXPECT_FALSE(CPlayerProfile::SelectSlot(0)->fullscreen);
    CPlayerProfile::release();
    screenManagerHooks() = ScreenManagerHooks{};
    kiln::sceneManagerHooks().reloadScreens = nullptr;
}
