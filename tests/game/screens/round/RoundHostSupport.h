#pragma once
// What the headless tests of the round host share: a frame of the game,
// input events, and real hint panels on the shipped art.

#include "game/board/BoardSimulation.h"
#include "game/data/TutorialFlags.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/InputEvent.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tools/buildpaths/BuildPaths.h"

namespace roundhost {

// One frame of the game: the screens' update, then their drawing (which
// advances the round's elements, as the game's frame does).
inline void frame(float dt) {
    updateScreens(dt);
    drawScreens();
}

inline InputEvent event(int type, float x = 0, float y = 0, int code = 0) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.code = code;
    return e;
}

// Real hint panels on the shipped art, fonts and texts, with every hint
// pending; `lists` are loaded too.
struct HintArt {
    explicit HintArt(std::initializer_list<const char*> lists = {}) {
        graphicstest::loadShippedLists(
            {"xml/materials.xml", "xml/tutorial.xml", "xml/confirmation_screen.xml", "xml/ui.xml", "xml/fonts_sd.xml"});
        for (const char* list : lists) graphicstest::loadShippedLists({list});
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        if (locale.load("locales/QLX_2.1")) static_cast<void>(locale.selectLanguage("English"));
        CTutorialFlags::getInstance().Reset();
    }
    ~HintArt() {
        CTutorialFlags::release();
        kiln::LocaleManager::release();
        // The textures go while the device they live on is still there.
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
        // The rounds after this one play on the shipped tuning again.
        EXPECT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
    }
};

}  // namespace roundhost
