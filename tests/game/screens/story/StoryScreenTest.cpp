// The story map on the screen manager, headless, with the shipped stage
// numbers (purple 0, green 1, white 2, yellow 3, red 4, blue 5, orange 6):
// which totems open, the order of pending unlock sequences and the input
// they drop, which conversation opens for which marks, the boss portal from
// its opening to the fight, and where the buttons lead.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/board/BoardSimulation.h"
#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryDialogs.h"
#include "game/data/StoryStore.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/story/ConversationScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryMapRules.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/ui/MarkerScreen.h"
#include "tests/game/ui/ScopedRoutes.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using namespace storymap;

constexpr float kFrame = 0.05f;

using screentest::Marker;

std::string topName() {
    BaseScreen* top = getTopScreen();
    if (auto* marker = dynamic_cast<Marker*>(top)) return marker->name;
    if (dynamic_cast<StoryScreen*>(top)) return "map";
    if (dynamic_cast<ConversationScreen*>(top)) return "conversation";
    if (dynamic_cast<ConfirmationScreen*>(top)) return "question";
    if (dynamic_cast<StoryLevelScreen*>(top)) return "levels";
    // The menu asks a new player's name over itself.
    if (dynamic_cast<MainScreen*>(top) || dynamic_cast<MainScreen*>(getScreenBelowTop())) return "menu";
    if (dynamic_cast<GameScreen*>(top)) return "game";
    if (auto* movie = dynamic_cast<MoveScreen*>(top))
        return movie->mode == 1 ? "outro" : movie->mode == 2 ? "replay" : "other";
    return top ? "other" : "none";
}

// One line before and after the stage for every colour.
const char* const kAllDialogs = R"(<document>
  <totem name="blue"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="orrik" text="story"/></dialog></totem>
  <totem name="green"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="orrik" text="story"/></dialog></totem>
  <totem name="orange"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="valdor" text="story"/></dialog></totem>
  <totem name="purple"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="orrik" text="story"/></dialog></totem>
  <totem name="red"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="orrik" text="story"/></dialog></totem>
  <totem name="white"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="orrik" text="story"/></dialog></totem>
  <totem name="yellow"><dialog position="before"><speech character="mira_1" text="story"/></dialog>
    <dialog position="after"><speech character="orrik" text="story"/></dialog></totem>
</document>)";

class StoryScreenTest : public testing::Test {
protected:
    void SetUp() override {
        boardtest::setUpBoardTests();
        // A program run in this process may have emptied the resources.
        if (!kiln::ResourceManager::getInstance().hasValue("purple_totem_progress")) {
            ASSERT_TRUE(BoardSimulation::LoadTuning(buildpaths::contentDir() + "/files/params/game.xml"));
        }
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        screenRouteHook() = nullptr;
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.storyLock3Mechanics = false;
        CStoryStore& s = story();
        s.Reset();
        s.unlockall = false;
        s.storyCurrentStage = 0;
        UseDialogs("<document/>");
    }
    void TearDown() override {
        resetScreenManager();
        screenRouteHook() = nullptr;
        setDocumentProvider({});
        CStoryDialogs::release();
        story().Reset();
        story().unlockall = false;
        kiln::DeviceManager::release();
    }

    static CStoryStore& story() { return CStoryStore::getInstance(); }

    static void UseDialogs(const std::string& document) {
        setDocumentProvider([document](const std::string& id, std::string& text) {
            if (id != "story_dialogs") return false;
            text = document;
            return true;
        });
        CStoryDialogs::release();
        CStoryDialogs::getInstance().Load("story_dialogs");
    }

    StoryScreen* Open(bool fromDebug = false) {
        auto* screen = new StoryScreen(fromDebug);
        switchScreen(screen, true, false, false, 1.0f);
        updateScreens(kFrame);
        EXPECT_EQ(topName(), "map");
        return screen;
    }

    // The unlock clips play to their end (no decoder runs headless).
    static void EndClips(StoryScreen* screen) {
        for (kiln::WebMVideo* video : {screen->unlockVideo, screen->unlockLightVideo})
            if (video) video->endOfStream[0] = video->endOfStream[1] = 1;
    }

    static void Frames(int n, StoryScreen* screen = nullptr) {
        for (int i = 0; i < n; ++i) {
            if (screen && getTopScreen() == screen) EndClips(screen);
            updateScreens(kFrame);
            drawScreens();
        }
    }

    static void Seconds(float s, StoryScreen* screen = nullptr) {
        Frames(static_cast<int>(std::lround(s / kFrame)), screen);
    }

    // Any input reaches the map's HandleEvent, which switches to a chosen screen.
    static void Nudge() {
        InputEvent move;
        move.type = kInputPointerMoved;
        move.x = move.y = 1;
        postInputEvent(&move);
        updateScreens(kFrame);
    }
};

TEST_F(StoryScreenTest, TotemsOpenByStoryProgressAndShowTheirColourOnceDone) {
    struct Row {
        int progress;
        bool unlockall;
        // In dialog index order: blue green orange purple red white yellow.
        const char* open;     // x: the button is enabled
        const char* colours;  // c: the totem shows its colour pictures, else the grey ones
    };
    const Row rows[] = {
        {0, false, "...x...", "......."},
        {1, false, ".x.x...", "...c..."},
        {3, false, ".x.x.xx", ".c.c.c."},
        {6, false, "xxxxxxx", "cc.cccc"},
        {7, false, "xxxxxxx", "ccccccc"},
        // Unlock-all opens every totem but colours none.
        {0, true, "xxxxxxx", "......."},
    };
    // The shipped totem pictures, and the stage tuning the fixture read.
    graphicstest::ShippedScope shipped;
    graphicstest::RecordingRenderer renderer;
    graphicstest::loadShippedLists({"params/game.xml", "xml/story_screen.xml"});
    // Each totem's grey and colour pictures cut different parts of the art.
    for (int c = 0; c < kColourCount; ++c) {
        const std::string totem = std::string("totem_") + kColours[c].name;
        for (const char* state : {"_inactive_picture", "_active_picture"}) {
            const kiln::Picture* grey = pictureResource((totem + state).c_str());
            const kiln::Picture* colour = pictureResource((totem + "_color" + state).c_str());
            ASSERT_NE(grey, nullptr) << totem << state;
            ASSERT_NE(colour, nullptr) << totem << "_color" << state;
            const bool sameCut = grey->getTextureName() == colour->getTextureName() && grey->u1 == colour->u1 &&
                                 grey->v1 == colour->v1 && grey->u2 == colour->u2 && grey->v2 == colour->v2;
            ASSERT_FALSE(sameCut) << totem << state << " and " << totem << "_color" << state << " cut the same part of "
                                  << grey->getTextureName();
        }
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.progress) + (row.unlockall ? " with unlock-all" : ""));
        story().storyProgress = row.progress;
        story().unlockall = row.unlockall;
        StoryScreen* screen = Open();
        for (int c = 0; c < kColourCount; ++c) {
            SCOPED_TRACE(kColours[c].name);
            const CGuiButton& button = *screen->totemButtons[c];
            EXPECT_EQ(button.IsEnabled(), row.open[c] == 'x');
            const std::string shown =
                std::string("totem_") + kColours[c].name + (row.colours[c] == 'c' ? "_color" : "");
            EXPECT_EQ(button.GetPicture(), pictureResource((shown + "_inactive_picture").c_str()))
                << "the button does not show " << shown << "_inactive_picture";
            EXPECT_EQ(button.GetHoverPicture(), pictureResource((shown + "_active_picture").c_str()))
                << "the button's hover does not show " << shown << "_active_picture";
            // A click on a locked totem does nothing; an open one chooses its stage.
            screen->OnEvent(screen->totemButtons[c].get(), IEventCallback::kClicked, c);
            EXPECT_EQ(screen->pendingScreen != nullptr, row.open[c] == 'x');
            if (screen->pendingScreen) {
                EXPECT_EQ(story().storyCurrentStage, totemStageNumber(c));
            }
            screen->pendingScreen.reset();
        }
    }
}

TEST_F(StoryScreenTest, ATotemClickOpensTheLevelWheelAndBackLeadsToTheMenuOrTheLauncher) {
    testsupport::CapturedOutput output;
    story().storyProgress = 3;
    StoryScreen* screen = Open();
    screen->OnEvent(screen->totemButtons[kWhite].get(), IEventCallback::kClicked, kWhite);
    Nudge();
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "levels");
    EXPECT_EQ(story().storyCurrentStage, 2);
    EXPECT_FALSE(dynamic_cast<StoryLevelScreen*>(getTopScreen())->fromNext);

    // From the launcher without its screen: one line, and the main menu.
    screen = Open(true);
    screen->OnEvent(screen->backButton.get(), IEventCallback::kClicked, 0);
    Nudge();
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "menu");
    EXPECT_NE(output.text().find("no developer screen launcher"), std::string::npos);

    screenRouteHook() = screentest::ScopedRoutes::only(
        ScreenRoute::DebugLauncher, [](const ScreenRequest&) { return std::make_unique<Marker>("launcher"); });
    screen = Open(true);
    screen->OnEvent(screen->backButton.get(), IEventCallback::kClicked, 0);
    Nudge();
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "launcher");
}

TEST_F(StoryScreenTest, PendingUnlocksPlayInColourOrderAndDropAllInput) {
    story().storyProgress = 4;
    story().storyNewUnlockTotem =
        kColours[kPurple].unlockBit | kColours[kGreen].unlockBit | kColours[kOrange].unlockBit;
    StoryScreen* screen = Open();
    std::string order;
    int last = -1;
    for (int i = 0; i < 2000 && (story().storyNewUnlockTotem || screen->UnlockRunning()); ++i) {
        if (screen->UnlockRunning() && screen->unlockingTotem != last) {
            last = screen->unlockingTotem;
            order += std::string(order.empty() ? "" : " ") + kColours[last].name;
            // The sequence takes its totem off the pending marks at once.
            EXPECT_TRUE(story().storyUnlockTotem & kColours[last].unlockBit);
            EXPECT_FALSE(story().storyNewUnlockTotem & kColours[last].unlockBit);
            // Clicks, the back button's included, do nothing meanwhile.
            screen->OnEvent(screen->backButton.get(), IEventCallback::kClicked, 0);
            screen->OnEvent(screen->totemButtons[kPurple].get(), IEventCallback::kClicked, kPurple);
            EXPECT_EQ(screen->pendingScreen, nullptr);
            InputEvent press;
            press.type = kInputButtonDown;
            postInputEvent(&press);
        }
        Frames(1, screen);
        ASSERT_EQ(topName(), "map");
    }
    EXPECT_EQ(order, "green orange purple");
    EXPECT_EQ(screen->crystalPhaseTotem, -1);
    EXPECT_EQ(story().storyUnlockTotem,
              kColours[kPurple].unlockBit | kColours[kGreen].unlockBit | kColours[kOrange].unlockBit);
}

TEST_F(StoryScreenTest, AnUnlockRunsItsVideoThenItsCrystalThenTheAfterDialog) {
    UseDialogs(kAllDialogs);
    story().storyProgress = 1;
    story().conversationsShowed = kColours[kGreen].beforeDialogBit;
    story().storyNewUnlockTotem = kColours[kPurple].unlockBit;
    StoryScreen* screen = Open();
    ASSERT_TRUE(screen->UnlockRunning());
    ASSERT_NE(screen->unlockVideo, nullptr);
    // Purple's video segment is 4.366 s, then one second of fade.
    Seconds(5.2f, screen);
    EXPECT_NE(screen->unlockVideo, nullptr);
    Seconds(0.3f, screen);
    EXPECT_EQ(screen->unlockVideo, nullptr);
    EXPECT_TRUE(screen->CrystalPhase());
    // The crystal rises for 7.5 s; then the after dialog opens.
    Seconds(7.3f, screen);
    EXPECT_EQ(topName(), "map");
    Seconds(0.3f, screen);
    EXPECT_FALSE(screen->UnlockRunning());
    EXPECT_EQ(topName(), "conversation");
    EXPECT_TRUE(story().conversationsShowed & kColours[kPurple].afterDialogBit);
    EXPECT_FALSE(screen->backButton->IsEnabled());
    popScreen(false, false);
    Frames(2);
    EXPECT_EQ(topName(), "map");
    EXPECT_TRUE(screen->backButton->IsEnabled());
}

TEST_F(StoryScreenTest, TheConversationThatOpensFollowsTheMarks) {
    UseDialogs(kAllDialogs);
    struct Row {
        const char* what;
        int progress;
        uint32_t shown;
        bool bossFightComplete;
        uint32_t markAfter;  // the marks once the map has run a frame; equal to `shown`: nothing opened
    };
    const Row rows[] = {
        {"the first stage's before dialog", 0, 0, false, 256},
        {"already shown", 0, 256, false, 256},
        {"yellow's before dialog at stage 3", 3, 0x0300, false, 0x0300 | 4096},
        {"orange's before dialog at stage 6", 6, 0, false, 64},
        {"every stage done, no boss fight yet: nothing", 7, 0, false, 0},
        // The final line has its own mark: yellow's shown dialogs do not hide it.
        {"the final line after yellow's dialogs", 7, 4096 | 8192, true, 4096 | 8192 | kFinalDialogBit},
        {"the final line shown once", 7, kFinalDialogBit, true, kFinalDialogBit},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        story().storyProgress = row.progress;
        story().conversationsShowed = row.shown;
        story().bossFightComplete = row.bossFightComplete;
        story().storyCompleted = row.progress == 7;
        Open();
        updateScreens(kFrame);
        EXPECT_EQ(story().conversationsShowed, row.markAfter);
        EXPECT_EQ(topName(), row.markAfter != row.shown ? "conversation" : "map");
        resetScreenManager();
    }
    // Missing or empty dialogs open nothing and set no mark.
    UseDialogs(R"(<document><totem name="purple"><dialog position="after"/></totem></document>)");
    story().storyProgress = 0;
    story().bossFightComplete = false;
    story().conversationsShowed = 0;
    StoryScreen* screen = Open();
    EXPECT_FALSE(screen->OpenConversation(kPurple, true));
    EXPECT_FALSE(screen->OpenConversation(kPurple, false));
    EXPECT_FALSE(screen->OpenConversation(kBlue, true));
    EXPECT_EQ(story().conversationsShowed, 0u);
    EXPECT_EQ(topName(), "map");
}

TEST_F(StoryScreenTest, TheFinalLineLeadsToTheOutroAndTheButtonReplaysIt) {
    story().storyProgress = 7;
    story().storyCompleted = true;
    story().bossFightComplete = true;
    StoryScreen* screen = Open();
    EXPECT_TRUE(screen->outroAvailable);
    EXPECT_FALSE(screen->bossAreaOpen);
    updateScreens(kFrame);
    ASSERT_EQ(topName(), "conversation");
    // The line's closing switches to the outro movie (which, its film
    // missing here, leads on by itself at once).
    popScreen(false, false);
    bool outro = false;
    for (int frame = 0; frame < 3 && !outro; ++frame) {
        Frames(1);
        outro = topName() == "outro";
    }
    EXPECT_TRUE(outro) << topName();
    // Later visits: the outro button replays the movie.
    screen = Open();
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "map");
    screen->OnEvent(screen->outroButton.get(), IEventCallback::kClicked, 0);
    updateScreens(kFrame);
    EXPECT_EQ(topName(), "replay");
}

TEST_F(StoryScreenTest, TheLastUnlockOpensThePortalAndTheBossFightFollowsByItself) {
    UseDialogs(kAllDialogs);
    story().storyProgress = 7;
    story().storyCompleted = true;
    story().storyShowCompleteAnimation = true;
    story().conversationsShowed = 0x3FFF & ~kColours[kOrange].afterDialogBit;
    story().storyNewUnlockTotem = kColours[kOrange].unlockBit;
    StoryScreen* screen = Open();
    ASSERT_TRUE(screen->UnlockRunning());
    // Video (5.7 + 1 s) and crystal (7.5 s): orange opens no dialog of its own.
    int frames = 0;
    for (; frames < 400 && screen->UnlockRunning(); ++frames) Frames(1, screen);
    EXPECT_NEAR(frames * kFrame, 14.2f, 0.11f);
    EXPECT_EQ(topName(), "map");
    EXPECT_TRUE(screen->bossAreaOpen);
    EXPECT_TRUE(screen->bossConfirmed);
    EXPECT_FALSE(story().storyShowCompleteAnimation);
    // Two seconds of portal intro and one of countdown, then orange's after dialog.
    Seconds(2.8f, screen);
    EXPECT_EQ(topName(), "map");
    Seconds(0.3f, screen);
    ASSERT_EQ(topName(), "conversation");
    EXPECT_TRUE(story().conversationsShowed & kColours[kOrange].afterDialogBit);
    popScreen(false, false);
    Frames(2);
    // One second after it closes, the boss fight.
    Seconds(0.8f);
    EXPECT_EQ(topName(), "map");
    Seconds(0.4f);
    EXPECT_EQ(topName(), "game");
    EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "dooms_day");
    EXPECT_EQ(CPlayerProfile::getInstance().gameKind, CPlayerProfile::GameStory);
    EXPECT_EQ(story().storyCurrentStage, -1);
    EXPECT_EQ(story().currentLevel, -1);
}

TEST_F(StoryScreenTest, AnOpenPortalAsksOnceItsCountdownEndsAndAYesStartsTheFight) {
    story().storyProgress = 7;
    story().storyCompleted = true;
    story().conversationsShowed = 0x3FFF;
    StoryScreen* screen = Open();
    EXPECT_TRUE(screen->bossAreaOpen);
    EXPECT_FALSE(screen->bossConfirmed);
    const GuiRect area = screen->bossArea->GetRect();
    ASSERT_LT(area.left, area.right);
    InputEvent press;
    press.type = kInputButtonDown;
    press.x = (area.left + area.right) / 2;
    press.y = (area.top + area.bottom) / 2;
    // While the countdown runs a press on the portal does not ask.
    postInputEvent(&press);
    Frames(2);
    EXPECT_EQ(topName(), "map");
    // The first draw skips the intro; the countdown runs out without a fight.
    Seconds(1.2f);
    EXPECT_EQ(screen->bossCountdown, 0.0f);
    EXPECT_EQ(topName(), "map");
    postInputEvent(&press);
    Frames(2);
    ASSERT_EQ(topName(), "question");
    EXPECT_TRUE(screen->bossAreaHovered);
    // A no leaves the map as it was; a yes starts the fight after 0.1 s.
    screen->OnScreenResult(getTopScreen(), 0, 0);
    EXPECT_FALSE(screen->bossConfirmed);
    screen->OnScreenResult(getTopScreen(), 0, 1);
    popScreen(false, false);
    Frames(4);
    EXPECT_EQ(topName(), "game");
    EXPECT_EQ(CPlayerProfile::getInstance().mechanicsName, "dooms_day");
}

TEST_F(StoryScreenTest, TheCheatUnlocksTheNextStageOnTheMap) {
    story().storyProgress = 5;
    StoryScreen* screen = Open();
    screen->UnlockNextStage();
    EXPECT_EQ(story().storyProgress, 6);
    EXPECT_EQ(story().storyNewUnlockTotem, kColours[kBlue].unlockBit);
    EXPECT_FALSE(story().storyCompleted);
    story().storyNewUnlockTotem = 0;
    screen->UnlockNextStage();
    EXPECT_EQ(story().storyNewUnlockTotem, kColours[kOrange].unlockBit);
    EXPECT_TRUE(story().storyCompleted);
    EXPECT_TRUE(story().storyShowCompleteAnimation);
    // Past seven the story wraps to its start, with no totem to unlock.
    story().storyNewUnlockTotem = 0;
    screen->UnlockNextStage();
    EXPECT_EQ(story().storyProgress, 0);
    EXPECT_EQ(story().storyNewUnlockTotem, 0u);
}

}  // namespace
