#include "app/AppScreens.h"

#include "game/data/PlayerProfile.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"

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
    kiln::SceneManagerHooks& scene = kiln::sceneManagerHooks();
    if (!scene.reloadScreens) scene.reloadScreens = reloadScreens;
}

void switchToFirstScreen() {
    switchScreen(new FirstScreen(), true, false, true, 1.0f);
}
