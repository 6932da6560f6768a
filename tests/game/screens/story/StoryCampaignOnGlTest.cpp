// The story campaign's first steps as a new player takes them, from the
// program's own start-up on the GL device and the shipped content, with a
// fresh save folder and real clicks at the widgets' places: the player clicks
// through the intro's pages and skips the trailer, names
// the profile and picks easy in the popup over the main menu, presses story,
// clicks through the first conversation over the map, follows the map's hint
// to the first totem and the wheel's hint to play, follows the round's swap
// lessons on the cells their arrows show, plays the round to a win by
// reading the board, follows the results' hint to the shop, buys the first
// dynamite upgrade there through the shop's own hints (the rings go down and
// the level star lights), leaves the shop by its back button as the next hint
// shows and returns to the level wheel, which shows the first level's medal
// and the second level open. Clicks outside what a hint lets through must leave the screen as it
// is. The screens are read only to find where to click and to check
// outcomes.
//
// Each step's frame is kept as campaign_<n>_<step>.png in the test's build
// folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/Scorer.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/shop/ShopCatalogue.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/story/ConversationScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryMapRules.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop: the whole road takes about 1500 frames, the start-up
// loading alone some hundreds.
constexpr int kMaxFrames = 8000;
// Frames a blocked click is given to show that it changed nothing.
constexpr int kBlockedWait = 15;
// Frames from one move to the next: the clicks of a move reach the board on
// the next frame.
constexpr int kFramesBetweenMoves = 3;
const std::u16string kName = u"Ayla";

void clickWidget(CGuiContainer* widget) {
    roundgl::clickCentre(widget->GetRect());
}

// A click just past the tip of a hint's first arrow, where it points.
void clickWhereArrowPoints(const TutorialPopupScreen& hint) {
    const TutorialPointer& arrow = hint.pointers[0];
    constexpr float kPastTip = 12.0f;
    roundgl::clickAt(static_cast<int>(arrow.x - std::sin(arrow.angle) * kPastTip),
                     static_cast<int>(arrow.y + std::cos(arrow.angle) * kPastTip));
}

bool fullyShown(const TutorialPopupScreen* hint) {
    return hint && hint->IsActive() && !hint->IsDismissed() && hint->GetAlpha() == 255;
}

// The wheel's icon of a level state.
const char* medalIcon(int state) {
    static constexpr const char* kIcons[4] = {"level_open.png", "level_bronze.png", "level_silver.png",
                                              "level_gold.png"};
    return kIcons[state < 0 || state > 3 ? 0 : state];
}

template <class Screen>
Screen* top() {
    return dynamic_cast<Screen*>(getTopScreen());
}

struct Shot {
    std::string name;
    size_t colours = 0;  // colour boxes on a grid of every eighth pixel
};

struct Lesson {
    int id = 0;
    int scoreBefore = 0;
    bool swap = false;
};

struct CampaignDriver {
    enum Step {
        kNaming,
        kMenu,
        kConversation,
        kMapHint,
        kMapBlocked,
        kWheelHint,
        kWheelBlocked,
        kLessons,
        kPlaying,
        kResults,
        kResultsBlocked,
        kShopHint,
        kShopConfirm,
        kShopBought,
        kResultsHintClosing,
        kWheelAfter,
        kDone
    };
    Step step = kNaming;
    int frames = 0, stepFrames = 0;
    std::vector<Shot> shots;

    size_t typed = 0;
    int conversationClicks = 0;
    bool mapHeldBackClick = false, wheelHeldBackClick = false, resultsHeldLevelsClick = false;
    std::vector<Lesson> lessons;
    int moves = 0;
    float roundSeconds = 0;
    int medal = -1;
    bool resultsHintShown = false;
    // The shop.
    uint64_t ringsBefore = 0, ringsAfter = 0;
    int dynamiteBefore = -1, dynamiteAfter = -1;
    bool dynamiteSelected = false, starLit = false, exitHintShown = false;
    // The wheel after the round.
    int firstState = -2, selectedAfter = -1;
    bool firstIconShowsState = false, secondOpen = false, thirdLocked = false;

    void go(Step next) {
        step = next;
        stepFrames = 0;
    }

    // The road ends here: what was seen so far is checked.
    void finish() {
        go(kDone);
        kiln::DeviceManager::getInstance().quit();
    }

    void shoot(const std::string& name) {
        std::vector<uint32_t> pixels;
        if (!roundgl::readWindow(kWidth, kHeight, pixels)) return;
        const std::string file = "campaign_" + std::to_string(shots.size() + 1) + "_" + name + ".png";
        roundgl::keepShot(file, kWidth, kHeight, pixels);
        std::set<uint32_t> boxes;
        for (int y = 0; y < kHeight; y += 8)
            for (int x = 0; x < kWidth; x += 8)
                boxes.insert(roundgl::colourBox(roundgl::shotPixel(pixels, kWidth, x, y)));
        shots.push_back({name, boxes.size()});
    }

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        ++stepFrames;
        switch (step) {
            case kNaming:
                return nameProfile();
            case kMenu:
                return pressStory();
            case kConversation:
                return clickThroughConversation();
            case kMapHint:
                return tryBackPastMapHint();
            case kMapBlocked:
                return chooseFirstTotem();
            case kWheelHint:
                return tryBackPastWheelHint();
            case kWheelBlocked:
                return pressPlay();
            case kLessons:
                return followLessons();
            case kPlaying:
                return playToWin();
            case kResults:
                return tryLevelsPastResultsHint();
            case kResultsBlocked:
                return followResultsHint();
            case kShopHint:
                return followShopHint();
            case kShopConfirm:
                return confirmPurchase();
            case kShopBought:
                return leaveShop();
            case kResultsHintClosing:
                return backToWheel();
            case kWheelAfter:
                return readWheel();
            case kDone:
                return;
        }
    }

    // The popup comes preset with a default name: backspace clears it, a key
    // a frame; then the name, easy, and OK.
    void nameProfile() {
        if (roundgl::clickThroughStart()) return;
        auto* popup = top<ProfileCreationScreen>();
        if (!popup || !popup->open || stepFrames < 10) return;
        if (typed == 0 && popup->nameLength > 0) return roundgl::typeKey(u'\b');
        if (typed < kName.size()) return roundgl::typeKey(kName[typed++]);
        if (typed == kName.size()) {
            clickWidget(popup->easyBox);
            ++typed;
            return;
        }
        clickWidget(popup->okButton);
        go(kMenu);
    }

    void pressStory() {
        auto* menu = top<MainScreen>();
        // The panel has slid in.
        if (!menu || stepFrames < 60 || !menu->storyButton || !menu->storyButton->IsEnabled()) return;
        clickWidget(menu->storyButton);
        go(kConversation);
    }

    void clickThroughConversation() {
        if (auto* conversation = top<ConversationScreen>()) {
            if (conversation->IsFading() || !conversation->nextButton || stepFrames < 5) return;
            clickWidget(conversation->nextButton);
            ++conversationClicks;
            stepFrames = 0;
            return;
        }
        if (conversationClicks > 0 && top<StoryScreen>()) go(kMapHint);
    }

    // The first visit's hint points at the first totem: the back button must
    // not take a click meanwhile.
    void tryBackPastMapHint() {
        auto* map = top<StoryScreen>();
        if (!map || map->conversationOpen || !fullyShown(map->tutorialHint) || stepFrames < 5) return;
        shoot("map_hint");
        clickWidget(map->backButton);
        go(kMapBlocked);
    }

    void chooseFirstTotem() {
        if (stepFrames < kBlockedWait) return;
        auto* map = top<StoryScreen>();
        mapHeldBackClick = map && !map->pendingScreen;
        if (!map) return finish();
        clickWidget(map->totemButtons[storymap::colourOfStage(0)]);
        go(kWheelHint);
    }

    void tryBackPastWheelHint() {
        auto* wheel = top<StoryLevelScreen>();
        if (!wheel || !wheel->panelTimeline.IsFinished() || !fullyShown(wheel->hint) || stepFrames < 5) return;
        shoot("wheel_hint");
        clickWidget(wheel->backButton);
        go(kWheelBlocked);
    }

    void pressPlay() {
        if (stepFrames < kBlockedWait) return;
        auto* wheel = top<StoryLevelScreen>();
        wheelHeldBackClick = wheel && !wheel->pendingScreen;
        if (!wheel) return finish();
        clickWidget(wheel->playButton);
        go(kLessons);
    }

    // Each lesson as a player takes it: a swap lesson by clicking where its
    // arrow points (the arrow moves on to the second cell after the first
    // click), the others by their close button.
    void followLessons() {
        GameScreen* round = roundgl::playingRound();
        if (!round) return;
        if (round->hintQueue.empty()) return go(kPlaying);
        const TutorialPopupScreen& hint = *round->hintQueue.front();
        CBoard& board = *round->GetController()->GetBoard();
        if (!fullyShown(&hint) || !board.CanMix() || stepFrames < 3) return;
        if (lessons.empty() || lessons.back().id != hint.GetId()) {
            lessons.push_back({hint.GetId(), board.scorer->GetScore(), !hint.closeButtonVisible});
            if (lessons.size() == 1) shoot("swap_lesson");
        }
        if (hint.closeButtonVisible)
            clickWidget(hint.closeButton);
        else
            clickWhereArrowPoints(hint);
        stepFrames = 0;
    }

    // As a quick player: a swap that makes a line among the resting chips,
    // both cells clicked at once, the next a few frames later, while the
    // chips elsewhere may still fall.
    void playToWin() {
        GameScreen* round = roundgl::playingRound();
        if (!round) {
            if (top<LevelResultsScreen>()) go(kResults);
            return;
        }
        CBoard& board = *round->GetController()->GetBoard();
        roundSeconds = board.clock;
        if (stepFrames < kFramesBetweenMoves) return;
        const roundgl::Move move = roundgl::findMove(board);
        if (move.ax < 0) return;
        roundgl::clickCell(move.ax, move.ay);
        roundgl::clickCell(move.bx, move.by);
        ++moves;
        stepFrames = 0;
    }

    // The results of a level that unlocks the first shop item point at the
    // shop: the levels button must not take a click meanwhile.
    void tryLevelsPastResultsHint() {
        auto* results = top<LevelResultsScreen>();
        if (!results || !results->levelsButton || !results->levelsButton->IsEnabled()) return;
        const TutorialPopupScreen* hint = results->unlockHintDynamite;
        if (hint && hint->IsActive() && !fullyShown(hint)) return;
        if (stepFrames < 10) return;
        medal = results->result.medal;
        resultsHintShown = hint && hint->IsActive();
        shoot("results");
        clickWidget(results->levelsButton);
        go(resultsHintShown ? kResultsBlocked : kWheelAfter);
    }

    void followResultsHint() {
        if (stepFrames < kBlockedWait) return;
        auto* results = top<LevelResultsScreen>();
        resultsHeldLevelsClick = results && !results->pendingScreen;
        if (!results) return finish();
        clickWidget(results->shopButton);
        go(kShopHint);
    }

    static int dynamiteLevel() { return CPlayerProfile::getInstance(0).itemLevels[shop::bonusRecord(0)].current_level; }

    // The shop opens on dynamite with rings enough for its first level, and
    // its hint points at the buy button.
    void followShopHint() {
        auto* shopScreen = top<ShopScreen>();
        if (!shopScreen || !fullyShown(shopScreen->tutorialPanels[0]) || stepFrames < 10) return;
        ringsBefore = CPlayerProfile::getInstance(0).light_rings;
        dynamiteBefore = dynamiteLevel();
        dynamiteSelected = shopScreen->selectedBonus == 0;
        shoot("shop_hint");
        clickWhereArrowPoints(*shopScreen->tutorialPanels[0]);
        go(kShopConfirm);
    }

    void confirmPurchase() {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || !popup->timeline.IsFinished() || stepFrames < 5) return;
        clickWidget(popup->widgets.left);
        go(kShopBought);
    }

    // Bought: the rings went down, the first level star is lit, and the next
    // hint points the way out; its close button is not needed, the back
    // button gets through.
    void leaveShop() {
        auto* shopScreen = top<ShopScreen>();
        if (!shopScreen || !fullyShown(shopScreen->tutorialPanels[1]) || stepFrames < 40) return;
        ringsAfter = CPlayerProfile::getInstance(0).light_rings;
        dynamiteAfter = dynamiteLevel();
        CGuiImage* star = shopScreen->levelStarImages[0];
        starLit = star && star->IsVisible() && star->GetPicture() == shopScreen->starBoughtPicture;
        exitHintShown = true;
        shoot("shop_bought");
        clickWidget(shopScreen->backButton);
        go(kResultsHintClosing);
    }

    void backToWheel() {
        auto* results = top<LevelResultsScreen>();
        if (!results || !results->unlockHintDynamite->IsFinished()) return;
        clickWidget(results->levelsButton);
        go(kWheelAfter);
    }

    void readWheel() {
        auto* wheel = top<StoryLevelScreen>();
        if (!wheel || wheel->changeDelay > 0 || wheel->rotationProgress > 0 || !wheel->panelTimeline.IsFinished() ||
            stepFrames < 10)
            return;
        firstState = wheel->shownStates[0];
        firstIconShowsState =
            wheel->currentIcons[0]->GetPicture() == atlasPicture("story_level_select_atlas", medalIcon(firstState));
        selectedAfter = wheel->selectedLevel;
        secondOpen = wheel->previousIcons[1]->IsVisible() && wheel->previousIcons[1]->IsEnabled();
        thirdLocked = !wheel->previousIcons[2]->IsEnabled();
        shoot("wheel_after");
        finish();
    }
};

}  // namespace

TEST(StoryCampaignOnGl, ANewPlayerFollowsTheHintsFromTheMenuThroughTheFirstLevelBackToTheWheel) {
    G4_NEEDS_DISPLAY_GL();
    CampaignDriver driver;
    std::string log;
    const RunResult result = roundgl::runProgram([] { switchToFirstScreen(); }, [&driver] { driver.frame(); }, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, CampaignDriver::kDone)
        << "stopped at step " << driver.step << " after " << driver.frames << " frames, " << driver.moves
        << " moves in " << driver.roundSeconds << " s\n"
        << log;

    EXPECT_GT(driver.conversationClicks, 0);
    EXPECT_TRUE(driver.mapHeldBackClick) << "the map's hint let the back button through";
    EXPECT_TRUE(driver.wheelHeldBackClick) << "the wheel's hint let the back button through";

    std::vector<int> ids;
    for (const Lesson& lesson : driver.lessons) ids.push_back(lesson.id);
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 4, 5}));
    // Each swap lesson's two cells make a line: the score grows before the next lesson.
    for (size_t i = 0; i + 1 < driver.lessons.size(); ++i) {
        if (!driver.lessons[i].swap) continue;
        EXPECT_GT(driver.lessons[i + 1].scoreBefore, driver.lessons[i].scoreBefore)
            << "lesson " << driver.lessons[i].id;
    }

    EXPECT_GE(driver.medal, 1) << driver.moves << " moves in " << driver.roundSeconds << " s";
    EXPECT_TRUE(driver.resultsHintShown);
    EXPECT_TRUE(driver.resultsHeldLevelsClick) << "the results' hint let the levels button through";

    EXPECT_TRUE(driver.dynamiteSelected) << "the shop opens on the hinted upgrade";
    EXPECT_EQ(driver.dynamiteBefore, 0);
    EXPECT_EQ(driver.dynamiteAfter, 1);
    EXPECT_LT(driver.ringsAfter, driver.ringsBefore) << "the purchase costs rings";
    EXPECT_TRUE(driver.starLit) << "the first level star shows the purchase";
    EXPECT_TRUE(driver.exitHintShown);

    EXPECT_EQ(driver.firstState, driver.medal);
    EXPECT_TRUE(driver.firstIconShowsState);
    EXPECT_EQ(driver.selectedAfter, 1) << "the wheel turns to the newly opened level";
    EXPECT_TRUE(driver.secondOpen);
    EXPECT_TRUE(driver.thirdLocked);
    std::vector<std::string> shots;
    for (const Shot& shot : driver.shots) {
        shots.push_back(shot.name);
        // A painted screen, not an empty or flat one.
        EXPECT_GE(shot.colours, 40u) << shot.name;
    }
    EXPECT_EQ(shots, (std::vector<std::string>{"map_hint", "wheel_hint", "swap_lesson", "results", "shop_hint",
                                               "shop_bought", "wheel_after"}));
}
