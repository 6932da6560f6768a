/*
 * Connects the screen manager, the renderer and the loading screen to the profile, the notifier
 * and the temple scene, and starts the first screen. The hooks are filled only where empty, so one
 * set earlier wins. The achievement sink is different: it is replaced on every call and cleared
 * again at shutdown.
 */
#include "app/AppScreens.h"

#include <memory>
#include <utility>

#include "app/AppGlobals.h"
#include "game/data/AchievementCounter.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"

void installScreenManagerHooks() {
    ScreenManagerHooks& hooks = screenManagerHooks();
    if (!hooks.systemCursor) hooks.systemCursor = [] { return CPlayerProfile::getInstance().systemCursor; };
    if (!hooks.saveFullscreen) {
        hooks.saveFullscreen = [](bool fullscreen) {
            CPlayerProfile& profile = CPlayerProfile::getInstance();
            // An unchanged flag returns early, so the profile is saved only on a real change.
            if (profile.fullscreen == fullscreen) return;
            profile.fullscreen = fullscreen;
            profile.Save();
        };
    }
    setAchievementEventSink(
        [](int event, int parameter) { CEventNotifier::getInstance().PushEvent(event, parameter); });
    kiln::SceneManagerHooks& scene = kiln::sceneManagerHooks();
    if (!scene.reloadScreens) scene.reloadScreens = reloadScreens;
}

void installTempleHooks() {
    LoadingScreenHooks& hooks = loadingScreenHooks();
    if (!hooks.unloadTemple) hooks.unloadTemple = ZigguratModel::Unload;
}

void switchToFirstScreen() {
    // The intro leads through the first loading screen to the trailer, which
    // leads to the main menu; in debug mode to the developer start screen.
    std::unique_ptr<BaseScreen> next = g_debugMode ? createDebugStartScreen() : nullptr;
    // Also the way on in debug mode when the factory gives no start screen.
    if (!next) next = std::make_unique<MoveScreen>(0);
    // The intro takes ownership of the screen that follows it.
    switchScreen(std::make_unique<IntroScreen>(std::move(next)), false, true, 1.0f);
}

void destroyEventNotifier() {
    // The sink is cleared first, because its callback asks for the notifier instance and must not
    // run once that is released.
    setAchievementEventSink(nullptr);
    CEventNotifier::release();
}
