#include "app/AppScreens.h"

#include "app/AppGlobals.h"
#include "game/data/AchievementCounter.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/debug/DebugScreens.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/round/LoadingScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EventNotifier.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/resource/LocaleManager.h"

void installScreenManagerHooks() {
    ScreenManagerHooks& hooks = screenManagerHooks();
    if (!hooks.systemCursor) hooks.systemCursor = [] { return CPlayerProfile::getInstance().systemCursor; };
    if (!hooks.saveFullscreen) {
        hooks.saveFullscreen = [](bool fullscreen) {
            CPlayerProfile& profile = CPlayerProfile::getInstance();
            if (profile.fullscreen == fullscreen) return;
            profile.fullscreen = fullscreen;
            profile.Save();
        };
    }
    // The notifier is made by its first event: frames before it have nothing to show.
    if (!hooks.notifierUpdate) {
        hooks.notifierUpdate = [](float dt) {
            if (CEventNotifier::exists()) CEventNotifier::getInstance().Update(dt);
        };
    }
    if (!hooks.notifierDraw) {
        hooks.notifierDraw = [] {
            if (CEventNotifier::exists()) CEventNotifier::getInstance().Draw();
        };
    }
    if (!hooks.notifierRebuild) {
        hooks.notifierRebuild = [] {
            if (CEventNotifier::exists()) CEventNotifier::getInstance().Rebuild();
        };
    }
    if (!hooks.createExitConfirmation) hooks.createExitConfirmation = createExitConfirmation;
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
    BaseScreen* next = g_debugMode ? createDebugStartScreen() : nullptr;
    if (!next) next = new MoveScreen(0);
    switchScreen(new IntroScreen(next), true, false, true, 1.0f);
}

BaseScreen* createExitConfirmation(IScreenCallback* listener, int requestId) {
    auto* popup = new ConfirmationScreen(listener, requestId);
    popup->SetText(kiln::LocaleManager::getInstance().getText("exit_confirmation"));
    return popup;
}

void destroyEventNotifier() {
    setAchievementEventSink(nullptr);
    CEventNotifier::release();
}
