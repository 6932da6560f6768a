/*
 * Checks before the game runs that the listed callbacks from lower layers to higher ones are
 * installed. It takes the current state of each into a table, logs the missing ones and returns a
 * single result. It installs nothing itself, so the installers must have run before it is called.
 */
#include "app/Hooks.h"

#include "game/screens/round/LoadingScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/VTASpecialObject.h"
#include "kiln/src/render/DirectX9SceneManagerHooks.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/ResourceManager.h"

// Only the window-event hook is read from the device passed in; the others come from shared state.
bool checkStartupHooks(const kiln::DeviceManager& device) {
    const kiln::ResourceHooks& resources = kiln::resourceHooks();
    const kiln::SceneManagerHooks& scene = kiln::sceneManagerHooks();
    const ScreenManagerHooks& screens = screenManagerHooks();
    // One row per hook: whether it is set now, and the name to log. The flags are worked out as
    // the table is built, so a hook installed later does not change them. A new required hook
    // needs a row here, or its absence goes unnoticed by this check.
    const struct {
        bool installed;
        // Printed as it stands, so it should name the hook the way the code does and let a search
        // lead to it.
        const char* name;
    } hooks[] = {
        {resources.textures != nullptr, "resourceHooks().textures"},
        {resources.shaders != nullptr, "resourceHooks().shaders"},
        {resources.techniques != nullptr, "resourceHooks().techniques"},
        {resources.pictures != nullptr, "resourceHooks().pictures"},
        {resources.models != nullptr, "resourceHooks().models"},
        {resources.fonts != nullptr, "resourceHooks().fonts"},
        {resources.specialObjects != nullptr, "resourceHooks().specialObjects"},
        {kiln::hasTextureMemoryProblemHook(), "setTextureMemoryProblemHook"},
        {kiln::ResourceManager::getInstance().hasDeferredReleaseHook(), "ResourceManager::setDeferredReleaseHook"},
        {static_cast<bool>(scene.invalidateGraphicObjects), "sceneManagerHooks().invalidateGraphicObjects"},
        {static_cast<bool>(scene.reloadScreens), "sceneManagerHooks().reloadScreens"},
        {scene.renderTargets != nullptr, "sceneManagerHooks().renderTargets"},
        {static_cast<bool>(scene.bindTexture), "sceneManagerHooks().bindTexture"},
        {static_cast<bool>(device.hooks().onWindowEvent), "DeviceManagerHooks::onWindowEvent"},
        {static_cast<bool>(screenRouteHook()), "screenRouteHook()"},
        {static_cast<bool>(screens.createCheatScreen), "screenManagerHooks().createCheatScreen"},
        {static_cast<bool>(screens.systemCursor), "screenManagerHooks().systemCursor"},
        {static_cast<bool>(screens.saveFullscreen), "screenManagerHooks().saveFullscreen"},
        {static_cast<bool>(loadingScreenHooks().unloadTemple), "loadingScreenHooks().unloadTemple"},
        {kiln::vtaEmitterDriver() != nullptr, "setVTAEmitterDriver"},
    };
    // Stays true only if no row fails.
    bool allInstalled = true;
    for (const auto& hook : hooks) {
        // The loop goes on after a failure, so one start reports all the gaps: with fonts and
        // models missing, it logs two lines and returns false.
        if (hook.installed) continue;
        KILN_ERROR("checkStartupHooks() The hook %s is not installed: the game cannot start\n", hook.name);
        allInstalled = false;
    }
    return allInstalled;
}
