// The temple growth cinematic and its card on the shipped content, headless
// on a null device with the real temple model: what skips the cinematic,
// when it pops for each kind, the rise's rumble stopped at unload, the
// card's OK and replay flow and what the card shows for each kind.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/screens/ziggurat/ZigguratGrowthPopupScreen.h"
#include "game/screens/ziggurat/ZigguratGrowthScreen.h"
#include "game/screens/ziggurat/ZigguratModel.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/sound/SoundBank.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/kiln/src/sound/LoopbackOutput.h"

namespace {

constexpr float kStep = 0.05f;
constexpr float kFade = 0.3f;

struct Levels {
    int temple = 4, fence = 0, skin = 0, aura = 0;
};

class ZigguratGrowthScreensTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(soundOutput.problem(), "");
        ASSERT_TRUE(soundManager.isInitialized());
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists(
            {"xml/materials.xml", "xml/fonts_sd.xml", "xml/ziggurat.xml", "xml/growth.xml",
             "xml/level_results_screen.xml", "xml/confirmation_screen.xml"}));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        ASSERT_TRUE(locale.load("locales/QLX_2.1"));
        static_cast<void>(locale.selectLanguage("English"));
        kiln::ContentManager::getInstance().setSoundHooks(&soundHooks);
        resetScreenManager();
        CPlayerProfile::release();
        ZigguratModel::Unload();
        setLevels({});
    }
    void TearDown() override {
        resetScreenManager();
        ZigguratModel::Unload();
        CPlayerProfile::release();
        kiln::SoundBank::releaseSharedBank();
        kiln::ContentManager::getInstance().setSoundHooks(nullptr);
        kiln::LocaleManager::release();
        kiln::clearDrawQueue();
    }

    static void setLevels(const Levels& levels) {
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.zigguratLevel = levels.temple;
        profile.fenceLevel = levels.fence;
        profile.decorationsLevel = levels.skin;
        profile.auraLevel = levels.aura;
    }

    // Frames of at most `step`, each updated and drawn (the temple's rise
    // advances while it is drawn).
    static void run(float seconds, float step = kStep) {
        while (seconds > 1e-6f) {
            const float dt = std::min(seconds, step);
            updateScreens(dt);
            drawScreens();
            seconds -= dt;
        }
    }

    // The results below, the cinematic of `kind` on top.
    static ZigguratGrowthScreen* pushCinematic(int kind) {
        pushScreen(new BaseScreen(), true, false, false, 1.0f);
        pushScreen(new ZigguratGrowthScreen(kind), true, false, false, 1.0f);
        updateScreens(0.0f);
        return dynamic_cast<ZigguratGrowthScreen*>(getTopScreen());
    }

    static void post(int type, float x = 640, float y = 360) {
        InputEvent event;
        event.type = type;
        event.x = x;
        event.y = y;
        event.code = type == kInputKeyDown || type == kInputKeyUp ? 0x20 : 1;
        postInputEvent(&event);
    }

    static void click(CGuiContainer* widget) {
        const GuiRect r = widget->GetRect();
        post(kInputButtonDown, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        post(kInputButtonUp, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        updateScreens(0.0f);
    }

    graphicstest::ShippedScope shipped;
    graphicstest::RecordingRenderer renderer;
    // The rumble plays on a loopback output that nothing renders: it stays
    // playing, however long the frames take, until the screen stops it.
    soundtest::LoopbackOutput soundOutput;
    kiln::OpenALSoundManager soundManager{/*runWorker=*/false, kiln::OpenALSoundManager::Output::kCurrentContext};
    kiln::SoundManagerContentHooks soundHooks{soundManager};
};

TEST_F(ZigguratGrowthScreensTest, PressesAndKeysSkipTheCinematicButMovesAndReleasesDoNot) {
    struct Case {
        int type;
        bool skips;
    };
    const Case cases[] = {{kInputButtonDown, true},
                          {kInputKeyDown, true},
                          {kInputPointerMoved, false},
                          {kInputButtonUp, false},
                          {kInputKeyUp, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ZigguratGrowthScreen* growth = pushCinematic(kZigguratLevelGrowth);
        ASSERT_NE(growth, nullptr);
        EXPECT_TRUE(growth->opaque);
        run(1.0f);
        EXPECT_FLOAT_EQ(growth->GetFade(), 0.0f) << "out of black after 0.3 s";
        post(c.type);
        updateScreens(0.0f);
        EXPECT_EQ(growth->running, !c.skips);
        if (c.skips) {
            EXPECT_FLOAT_EQ(growth->GetFade(), 0.0f) << "the fade to black starts at once";
        }
        run(kFade + kStep);
        updateScreens(0.0f);
        EXPECT_EQ(screenStackSize(), c.skips ? 1 : 2);
        resetScreenManager();
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratGrowthScreensTest, ASecondPressDuringTheFadeChangesNothing) {
    ZigguratGrowthScreen* growth = pushCinematic(kZigguratLevelGrowth);
    ASSERT_NE(growth, nullptr);
    run(0.5f);
    post(kInputButtonDown);
    updateScreens(0.0f);
    run(0.15f);
    const float fadeTime = growth->fadeTimeline.time;
    post(kInputKeyDown);
    updateScreens(0.0f);
    EXPECT_FALSE(growth->running);
    EXPECT_FLOAT_EQ(growth->fadeTimeline.time, fadeTime);
    run(0.15f + kStep);
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 1) << "popped 0.3 s after the first press";
}

TEST_F(ZigguratGrowthScreensTest, TheCinematicPopsWhenTheTemplesTimersHaveRunOutThenFades) {
    struct Case {
        int kind;
        Levels levels;
        float seconds;  // until the temple's timers have run out
    };
    const Case cases[] = {
        {kZigguratLevelGrowth, {4, 0, 0, 0}, 2.0f + 1.4f + 2.0f + 7.0f},
        {kZigguratWallsUpgrade, {4, 1, 0, 0}, 2.0f + 35.0f},
        {kZigguratSkinUpgrade, {4, 0, 1, 0}, 4.0f + 35.0f},
        {kZigguratAuraUpgrade, {4, 0, 0, 1}, 4.0f + 35.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setLevels(c.levels);
        ZigguratGrowthScreen* growth = pushCinematic(c.kind);
        ASSERT_NE(growth, nullptr);
        EXPECT_EQ(ZigguratModel::getInstance().state(), c.kind);
        // In frames of 10 ms: each phase of the temple may end a frame late.
        constexpr float kFrame = 0.01f, kSlack = 0.1f;
        run(c.seconds - kSlack, kFrame);
        EXPECT_TRUE(growth->running);
        run(2 * kSlack, kFrame);
        EXPECT_FALSE(growth->running);
        run(kFade - 2 * kSlack, kFrame);
        updateScreens(0.0f);
        EXPECT_EQ(screenStackSize(), 2) << "still fading to black";
        run(2 * kSlack, kFrame);
        updateScreens(0.0f);
        EXPECT_EQ(screenStackSize(), 1);
        resetScreenManager();
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratGrowthScreensTest, TheRumbleOfTheRiseStopsWhenTheCinematicIsSkipped) {
    ASSERT_NE(pushCinematic(kZigguratLevelGrowth), nullptr);
    run(2.5f);  // the rise starts after 2 s, with its rumble
    kiln::Sound* rumble = kiln::SoundBank::getShared("result_ziccurat_up");
    ASSERT_NE(rumble, nullptr);
    ASSERT_TRUE(rumble->isPlaying());
    post(kInputKeyDown);
    run(kFade + 2 * kStep);
    updateScreens(0.0f);
    ASSERT_EQ(screenStackSize(), 1);
    EXPECT_FALSE(rumble->isPlaying());
}

TEST_F(ZigguratGrowthScreensTest, TheCardClosesWithOkAndReplaysOnlyWhenOffered) {
    for (bool offerReplay : {true, false}) {
        SCOPED_TRACE(offerReplay);
        pushScreen(new BaseScreen(), true, false, false, 1.0f);
        auto* popup = new ZigguratGrowthPopupScreen(kZigguratLevelGrowth, offerReplay);
        pushScreen(popup, true, false, false, 1.0f);
        updateScreens(0.0f);
        updateScreens(0.0f);
        ASSERT_NE(dynamic_cast<ZigguratGrowthScreen*>(getTopScreen()), nullptr) << "the cinematic first";
        EXPECT_FALSE(popup->shown);
        post(kInputKeyDown);
        run(kFade + 2 * kStep);
        updateScreens(0.0f);
        ASSERT_EQ(getTopScreen(), popup);
        EXPECT_TRUE(popup->shown);
        run(kFade);
        // Without replay the OK button sits centred under the card.
        EXPECT_FLOAT_EQ(popup->okButton->GetAnchor().anchorX, offerReplay ? 0.636f : 0.4851f);

        click(popup->replayButton.get());
        run(kFade + kStep);
        updateScreens(0.0f);
        if (offerReplay) {
            auto* replay = dynamic_cast<ZigguratGrowthScreen*>(getTopScreen());
            ASSERT_NE(replay, nullptr) << "replay plays the cinematic again";
            EXPECT_EQ(replay->kind, kZigguratLevelGrowth);
            EXPECT_TRUE(popup->staying);
            post(kInputKeyDown);
            run(kFade + 2 * kStep);
            updateScreens(0.0f);
            run(kFade);
        }
        ASSERT_EQ(getTopScreen(), popup);
        EXPECT_FALSE(popup->replayRequested);

        click(popup->okButton.get());
        EXPECT_FALSE(popup->staying);
        run(kFade - kStep);
        updateScreens(0.0f);
        EXPECT_EQ(screenStackSize(), 2) << "the card fades out over 0.3 s";
        run(2 * kStep);
        updateScreens(0.0f);
        EXPECT_EQ(screenStackSize(), 1);
        resetScreenManager();
        ZigguratModel::Unload();
    }
}

TEST_F(ZigguratGrowthScreensTest, TheCardShowsThePictureAndTitleOfItsKind) {
    struct Case {
        int kind;
        Levels levels;
        const char* picture;
        const char* atlas;
        const char* header;
    };
    const Case cases[] = {
        {kZigguratLevelGrowth, {7, 0, 0, 0}, "ziggurat_7.png", "lvl_up_ziggurat_atlas", "ziggurat_level_growth_header"},
        {kZigguratWallsUpgrade, {7, 2, 0, 0}, "lvl_3.png", "decoration_lvl_up_atlas", "ziggurat_walls_growth_header"},
        {kZigguratSkinUpgrade, {7, 0, 1, 0}, "lvl_t_2.png", "decoration_lvl_up_atlas", "ziggurat_skin_growth_header"},
        {kZigguratAuraUpgrade, {7, 0, 0, 3}, "ring_3.png", "decoration_lvl_up_atlas", "ziggurat_aura_growth_header"},
    };
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        setLevels(c.levels);
        const GrowthCard card = growthCard(c.kind, c.levels.temple, c.levels.fence, c.levels.skin, c.levels.aura);
        EXPECT_EQ(card.picture, c.picture);
        EXPECT_EQ(card.atlas, c.atlas);
        EXPECT_EQ(card.header, c.header);
        for (bool offerReplay : {true, false}) {
            ZigguratGrowthPopupScreen popup(c.kind, offerReplay);
            popup.Load();
            EXPECT_EQ(popup.frameImage->GetPicture(),
                      atlasPicture("lvl_up_atlas", offerReplay ? "video_frame.png" : "video_frame_achievements.png"));
            kiln::Picture* picture = atlasPicture(c.atlas, c.picture);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(popup.pictureImage->GetPicture(), picture);
            EXPECT_EQ(popup.headerLabel->GetText(), locale.getText(c.header));
            EXPECT_EQ(popup.headerLabel->GetText().find(u"Not_Found"), std::u16string::npos);
            popup.Unload();
            resetScreenManager();
            ZigguratModel::Unload();
        }
    }
    EXPECT_EQ(growthCard(4, 7, 1, 1, 1).picture, "") << "another kind shows no picture";
    EXPECT_EQ(growthCard(9, 7, 1, 1, 1).header, "");
}

TEST_F(ZigguratGrowthScreensTest, EveryCardTheGameCanShowHasItsPicture) {
    for (int level = 0; level <= kZigguratMaxLevel; ++level) {
        const GrowthCard card = growthCard(kZigguratLevelGrowth, level, 0, 0, 0);
        EXPECT_NE(atlasPicture(card.atlas.c_str(), card.picture.c_str()), nullptr) << card.picture;
    }
    // A card follows a purchase: the decoration's new level is 1 to 4.
    for (int level = 1; level <= 4; ++level)
        for (int kind : {kZigguratWallsUpgrade, kZigguratSkinUpgrade, kZigguratAuraUpgrade}) {
            const GrowthCard card = growthCard(kind, 7, level, level, level);
            EXPECT_NE(atlasPicture(card.atlas.c_str(), card.picture.c_str()), nullptr) << card.picture;
        }
}

}  // namespace
