/*
 * Scrolls a block of credits text upwards while the temple model turns behind it and a looped
 * theme plays. FixedUpdate moves the offset, Update watches for the end distance, and HandleEvent
 * lets the player finish early; both routes meet in End, which acts once. Load and Unload change
 * state shared with other screens, namely the temple and the main menu's music, so they have to
 * stay paired.
 */
#include "game/screens/menu/CreditsScreen.h"

#include <cmath>
#include <cstdio>

#include "game/screens/menu/MainScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/GuiContainer.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/SkipHint.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/render/Matrix4.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/sound/Sound.h"

// ---- The pure parts.

float CreditsScreen::StartOffset(float height) {
    // Half the height, floored, is taken from the height: 1080 gives 540, and 721 gives 721 - 360
    // = 361.
    return height - std::floor(540.0f * height / 1080.0f);
}

float CreditsScreen::ScrollSpeed(float height) {
    // Floored to whole pixels per second: a height of 720 gives 40, and 800 gives 44.
    return std::floor(60.0f * height / 1080.0f);
}

// ---- Life.

CreditsScreen::CreditsScreen(int afterOutroValue)
    : scrollOffset(StartOffset(guiWindowHeight())), afterOutro(afterOutroValue) {
    opaque = true;
}

CreditsScreen::~CreditsScreen() {
    Unload();
    sounds.clear();
}

void CreditsScreen::Load() {
    startMusic();
    loadText();
    skipHint = makeSkipHint();
    ZigguratModel& temple = ZigguratModel::getInstance();
    temple.Load();
    temple.SetState(kZigguratAchievements);
}

void CreditsScreen::startMusic() {
    std::printf("CreditsScreen(): music init...\n");
    // A failed load is tolerated, because the theme is looked up by name and tested for null
    // wherever it is used.
    static_cast<void>(sounds.LoadSound("store/music/story_2.ogg", "credits_theme"));
    if (kiln::Sound* menuMusic = guiInterfaceSound("music_main_menu"); menuMusic && menuMusic->isPlaying())
        menuMusic->stop();
    if (kiln::Sound* theme = sounds.get("credits_theme")) theme->playLooped();
    std::printf("CreditsScreen(): music init finished\n");
}

void CreditsScreen::loadText() {
    const float width = guiWindowWidth(), height = guiWindowHeight();
    const std::u16string credits = kiln::LocaleManager::getInstance().getText("gls4_credits");
    const std::u16string none;
    kiln::TextDescription description;
    description.fontId = "info_font";
    description.text = &credits;
    description.extraText = &none;
    description.boxWidth = std::floor(1000.0f * width / 1920.0f);
    description.boxHeight = std::floor(3000.0f * height / 1080.0f);
    description.horizontalAlign = kiln::kAlignCenter;
    description.verticalAlign = kiln::kAlignTop;
    description.color = 0xFFFFFFFF;
    // The text's own place is where the credits start; the scroll offset is
    // added when it is drawn, so a reload mid-scroll keeps it in step.
    description.x = width / 2.0f;
    description.y = StartOffset(height);
    text = new kiln::TextObject(description);  // reference-counted: freed with release()
    // On a 1080-pixel window a text 2000 high gets 2540. At that offset its top is at 540 - 2540 =
    // -2000, so its bottom edge has just reached the window's top.
    endDistance = text->getHeight() + std::floor(540.0f * height / 1080.0f);
}

void CreditsScreen::Unload() {
    if (kiln::Sound* theme = sounds.get("credits_theme")) theme->stop();
    // A non-null text doubles as the mark of a loaded screen, so the destructor's Unload after an
    // earlier one does not start the menu music again.
    if (text) {
        if (kiln::Sound* menuMusic = guiInterfaceSound("music_main_menu")) menuMusic->play();
        text->release();
        text = nullptr;
    }
    skipHint.reset();
    ZigguratModel& temple = ZigguratModel::getInstance();
    temple.SetState(kZigguratIdle);
    temple.achievementsShown = false;
    sounds.clear();
}

void CreditsScreen::Reload() {
    // The screen's own Unload only sets the temple idle, so the model is unloaded here and Load
    // brings it back.
    ZigguratModel::Unload();
    Unload();
    Load();
}

// ---- Frame.

void CreditsScreen::FixedUpdate(float step) {
    // The temple turns at 30 % speed, easing towards speed 1 whatever a
    // previous screen left.
    ZigguratModel& temple = ZigguratModel::getInstance();
    temple.Update(step * 0.3f);
    // Each step closes a tenth of the gap to 1: from 3 the speed goes to 2.8, then 2.62.
    temple.turnSpeed = temple.turnSpeed * 0.9f + 0.1f;
    temple.zoom = 1.0f;
    lastStep = step;
    scrollOffset -= ScrollSpeed(guiWindowHeight()) * step;
}

void CreditsScreen::Update(float dt) {
    clock += dt;
    if (scrollOffset < -endDistance && active) End();
}

void CreditsScreen::HandleEvent(const InputEvent& event) {
    if (event.type == kInputKeyDown || event.type == kInputButtonUp) End();
}

void CreditsScreen::End() {
    // A key press and a release can both arrive before the screen is gone; without the flag the
    // second would ask for another switch or pop.
    if (ended) return;
    ended = true;
    if (afterOutro)
        switchScreen(std::make_unique<MainScreen>(false), true, true, 1.0f);
    else
        popScreen(true, false);
}

void CreditsScreen::Draw() {
    ZigguratModel::getInstance().Draw(kiln::Matrix4::identity(), lastStep);
    // Drops the depth the temple left, which could otherwise hide the text.
    if (kiln::Renderer* renderer = beginPopupDraw()) renderer->clearDepth();
    if (text) text->enqueue(kiln::Matrix4::translation(0.0f, scrollOffset, 0.0f));
    if (skipHint) {
        skipHint->SetColor(skipHintColor(clock));
        skipHint->Draw();
    }
    kiln::flushDrawQueue(0, 0, -1);
}
