// The main road as a new player takes it, from the program's own start-up on
// the GL device and the shipped content, with a fresh save folder, the
// player's input arriving as the window's own mouse and keyboard events: the
// player clicks through the intro's pages one by one and skips the trailer,
// types a name and picks easy in the popup over the main menu, presses
// story, clicks through the first conversation over the map, follows the
// map's hint to the first totem and the wheel's hint to play, follows the
// round's swap lessons on the cells their arrows show, plays the round to a
// win by reading the board, follows the results' hint to the shop, buys the
// first dynamite upgrade there through the shop's own hints, leaves by the
// back button and presses next. The wheel turns to the second level by
// itself and starts it; the player follows its lessons, waits until the
// board hints at a move, pauses with Esc, lowers the music in the options,
// resumes, pauses again, leaves to the main menu and quits there with the
// confirmation's yes, which ends the program.
//
// Clicks outside what a hint lets through must leave the screen as it is.
// The screens are read only to find where to click and to check what the
// player sees. Afterwards the profile loads as the next start would load
// it, the log holds no error, and nothing was written outside the save
// folder.
//
// Each step's frame is kept as road_<n>_<step>.png in the test's build
// folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/AppScreens.h"
#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/Scorer.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/screens/menu/IntroScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/screens/menu/MoveScreen.h"
#include "game/screens/menu/OptionsScreen.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/PauseScreen.h"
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
#include "game/ui/GuiSlider.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "tests/e2e/LogFaults.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

using roundgl::fullyShown;
using roundgl::top;

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;
// A safety stop: the whole road takes about 2500 frames, the start-up
// loading alone some hundreds.
constexpr int kMaxFrames = 9000;
// Frames a blocked click is given to show that it changed nothing.
constexpr int kBlockedWait = 15;
// Frames from one move to the next: a pushed click reaches the board on the
// next frame.
constexpr int kFramesBetweenMoves = 3;
// Frames after which a click that changed nothing is sent again.
constexpr int kRetryFrames = 40;
// Where the music slider's thumb is dragged, as a share of its travel.
constexpr float kMusicShare = 0.3f;
// Moves of the first round before its frame is kept: the board is busy.
constexpr int kMovesBeforeShot = 10;
const std::u16string kName = u"Ayla";

void clickWidget(CGuiContainer* widget) {
    windowinput::clickCentre(widget->GetRect());
}

void clickCell(int cellX, int cellY) {
    windowinput::click(static_cast<int>(boardCellToScreenX(static_cast<float>(cellX))),
                       static_cast<int>(boardCellToScreenY(static_cast<float>(cellY))));
}

// A click just past the tip of a hint's first arrow, where it points.
void clickWhereArrowPoints(const TutorialPopupScreen& hint) {
    const TutorialPointer& arrow = hint.pointers[0];
    constexpr float kPastTip = 12.0f;
    windowinput::click(static_cast<int>(arrow.x - std::sin(arrow.angle) * kPastTip),
                       static_cast<int>(arrow.y + std::cos(arrow.angle) * kPastTip));
}

// The wheel's icon of a level state.
const char* medalIcon(int state) {
    static constexpr const char* kIcons[4] = {"level_open.png", "level_bronze.png", "level_silver.png",
                                              "level_gold.png"};
    return kIcons[state < 0 || state > 3 ? 0 : state];
}

// The trailer has shown its film's frames for a second.
bool filmShowing(MoveScreen& movie) {
    constexpr int kFilmFrames = 25;
    if (!movie.video) return false;
    std::lock_guard<std::recursive_mutex> hold(movie.video->videoLock());
    return movie.video->lastShownFrame >= kFilmFrames;
}

int dynamiteLevel() {
    return CPlayerProfile::getInstance(0).itemLevels[shop::bonusRecord(0)].current_level;
}

struct Shot {
    std::string name;
    size_t colours = 0;  // colour boxes on a grid of every eighth pixel
    bool seen = false;   // what the player should see at this step is there
};

struct Lesson {
    int id = 0;
    int scoreBefore = 0;
    bool swap = false;
};

enum Step {
    kIntro,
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
    kWheelTurning,
    kSecondLessons,
    kBoardHint,
    kPause,
    kOptions,
    kOptionsSet,
    kResume,
    kPauseAgain,
    kLeaveQuestion,
    kMenuAgain,
    kExitQuestion,
    kExiting
};

struct RoadDriver : roundgl::StepMachine<Step> {
    std::vector<Shot> shots;

    // The intro.
    size_t clickedPage = 0;  // pages left when the last click went out
    int splashClicks = 0;
    bool trailerClicked = false;
    // The menu and the map.
    int conversationClicks = 0;
    bool mapHeldBackClick = false, wheelHeldBackClick = false, resultsHeldNextClick = false;
    // The rounds: the lessons of each, the hint last clicked and when.
    int round = 0;
    std::array<std::vector<Lesson>, 2> lessons;
    int clickedHint = -1, clickedHintStep = -1;
    int moves = 0;
    float roundSeconds = 0;
    int medal = -1;
    bool resultsHintShown = false;
    // The shop.
    uint64_t ringsBefore = 0, ringsAfter = 0;
    int dynamiteBefore = -1, dynamiteAfter = -1;
    // The wheel after the first level.
    int selectedAfter = -1;
    // The options.
    float musicBefore = -1, musicSet = -1;

    // Keeps the frame and whether the player sees what the step shows.
    void shoot(const std::string& name, bool seen) {
        std::vector<uint32_t> pixels;
        if (!roundgl::readWindow(kWidth, kHeight, pixels)) return;
        const std::string file = "road_" + std::to_string(shots.size() + 1) + "_" + name + ".png";
        roundgl::keepShot(file, kWidth, kHeight, pixels);
        shots.push_back({name, roundgl::colourBoxCount(pixels, kWidth, kHeight), seen});
    }

    void frame() {
        if (!tick(kMaxFrames)) return;
        switch (step) {
            case kIntro:
                return passIntro();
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
            case kSecondLessons:
                return followLessons();
            case kPlaying:
                return playToWin();
            case kResults:
                return tryNextPastResultsHint();
            case kResultsBlocked:
                return followResultsHint();
            case kShopHint:
                return followShopHint();
            case kShopConfirm:
                return answerYes(kShopBought);
            case kShopBought:
                return leaveShop();
            case kResultsHintClosing:
                return pressNext();
            case kWheelTurning:
                return watchWheelTurn();
            case kBoardHint:
                return pauseAfterBoardHint();
            case kPause:
                return openOptions();
            case kOptions:
                return lowerMusic();
            case kOptionsSet:
                return closeOptions();
            case kResume:
                return resume();
            case kPauseAgain:
                return leaveToMenu();
            case kLeaveQuestion:
                return answerYes(kMenuAgain);
            case kMenuAgain:
                return pressExit();
            case kExitQuestion:
                return answerExit();
            case kExiting:
                return;
        }
    }

    // One click on each splash page once it is fully shown, one on the trailer.
    void passIntro() {
        if (auto* intro = top<IntroScreen>()) {
            if (intro->pageTimeline.index != 2 || intro->pages.size() == clickedPage) return;
            if (splashClicks == 0) shoot("splash", intro->pages.front().picture != nullptr);
            clickedPage = intro->pages.size();
            ++splashClicks;
            return windowinput::click(kWidth / 2, kHeight / 2);
        }
        if (auto* movie = top<MoveScreen>()) {
            if (trailerClicked || !filmShowing(*movie)) return;
            shoot("trailer", !movie->skipRequested);
            trailerClicked = true;
            return windowinput::click(kWidth / 2, kHeight / 2);
        }
        if (top<ProfileCreationScreen>()) go(kNaming);
    }

    // The popup comes preset with a default name: backspace clears it, then
    // the name, a key every few frames, each typed once the last one showed;
    // then easy, and OK.
    void nameProfile() {
        auto* popup = top<ProfileCreationScreen>();
        if (!popup || !popup->open || stepFrames < 10 || stepFrames % kFramesBetweenMoves) return;
        const std::u16string name = popup->GetName();
        if (name != kName) {
            const bool onTheWay = name.size() < kName.size() && kName.compare(0, name.size(), name) == 0;
            return windowinput::typeCharacter(onTheWay ? kName[name.size()] : u'\b');
        }
        if (!popup->easyBox->IsChecked()) {
            if (stepFrames % kRetryFrames == 0 || stepFrames < 2 * kRetryFrames) clickWidget(popup->easyBox);
            return;
        }
        shoot("naming", popup->GetName() == kName && !popup->IsHard());
        clickWidget(popup->okButton);
        go(kMenu);
    }

    void pressStory() {
        auto* menu = top<MainScreen>();
        // The panel has slid in.
        if (!menu || stepFrames < 60 || !menu->storyButton || !menu->storyButton->IsEnabled()) return;
        shoot("menu", menu->storyButton->IsVisible());
        clickWidget(menu->storyButton);
        go(kConversation);
    }

    void clickThroughConversation() {
        if (auto* conversation = top<ConversationScreen>()) {
            if (conversation->IsFading() || !conversation->nextButton || stepFrames < 10) return;
            if (conversationClicks == 0) shoot("conversation", conversation->nextButton->IsVisible());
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
        shoot("map_hint", fullyShown(map->tutorialHint));
        clickWidget(map->backButton);
        go(kMapBlocked);
    }

    void chooseFirstTotem() {
        if (stepFrames < kBlockedWait) return;
        auto* map = top<StoryScreen>();
        mapHeldBackClick = map && !map->pendingScreen;
        if (!map) return roundgl::endRun();
        clickWidget(map->totemButtons[storymap::colourOfStage(0)]);
        go(kWheelHint);
    }

    void tryBackPastWheelHint() {
        auto* wheel = top<StoryLevelScreen>();
        if (!wheel || !wheel->panelTimeline.IsFinished() || !fullyShown(wheel->hint) || stepFrames < 5) return;
        shoot("wheel_hint", wheel->selectedLevel == 0);
        clickWidget(wheel->backButton);
        go(kWheelBlocked);
    }

    void pressPlay() {
        if (stepFrames < kBlockedWait) return;
        auto* wheel = top<StoryLevelScreen>();
        wheelHeldBackClick = wheel && !wheel->pendingScreen;
        if (!wheel) return roundgl::endRun();
        clickWidget(wheel->playButton);
        go(kLessons);
    }

    // Each lesson as a player takes it: a swap lesson by clicking where its
    // arrow points (the arrow moves on to the second cell after the first
    // click), the others by their close button. A click goes again only when
    // it changed nothing for a while.
    void followLessons() {
        GameScreen* screen = roundgl::playingRound();
        if (!screen) return;
        if (screen->hintQueue.empty()) return go(round == 0 ? kPlaying : kBoardHint);
        const TutorialPopupScreen& hint = *screen->hintQueue.front();
        CBoard& board = *screen->GetController()->GetBoard();
        if (!fullyShown(&hint) || !board.CanMix() || stepFrames < 3) return;
        if (hint.GetId() == clickedHint && hint.step == clickedHintStep && stepFrames < kRetryFrames) return;
        std::vector<Lesson>& taken = lessons[round];
        if (taken.empty() || taken.back().id != hint.GetId()) {
            taken.push_back({hint.GetId(), board.scorer->GetScore(), !hint.closeButtonVisible});
            if (taken.size() == 1) shoot(round == 0 ? "swap_lesson" : "second_lesson", !hint.closeButtonVisible);
        }
        if (hint.closeButtonVisible)
            clickWidget(hint.closeButton);
        else
            clickWhereArrowPoints(hint);
        clickedHint = hint.GetId();
        clickedHintStep = hint.step;
        stepFrames = 0;
    }

    // As a quick player: a swap that makes a line among the resting chips,
    // both cells clicked at once, the next a few frames later, while the
    // chips elsewhere may still fall.
    void playToWin() {
        GameScreen* screen = roundgl::playingRound();
        if (!screen) {
            if (top<LevelResultsScreen>()) go(kResults);
            return;
        }
        CBoard& board = *screen->GetController()->GetBoard();
        roundSeconds = board.clock;
        if (stepFrames < kFramesBetweenMoves) return;
        const roundgl::Move move = roundgl::findMove(board);
        if (move.ax < 0) return;
        clickCell(move.ax, move.ay);
        clickCell(move.bx, move.by);
        if (++moves == kMovesBeforeShot) shoot("round", board.scorer->GetScore() > 0);
        stepFrames = 0;
    }

    // The results of a level that unlocks the first shop item point at the
    // shop: the next button must not take a click meanwhile.
    void tryNextPastResultsHint() {
        auto* results = top<LevelResultsScreen>();
        if (!results || !results->nextButton || !results->nextButton->IsEnabled()) return;
        const TutorialPopupScreen* hint = results->unlockHintDynamite;
        if (hint && hint->IsActive() && !fullyShown(hint)) return;
        if (stepFrames < 10) return;
        medal = results->result.medal;
        resultsHintShown = hint && hint->IsActive();
        shoot("results", medal >= 1);
        clickWidget(results->nextButton);
        go(resultsHintShown ? kResultsBlocked : kWheelTurning);
    }

    void followResultsHint() {
        if (stepFrames < kBlockedWait) return;
        auto* results = top<LevelResultsScreen>();
        resultsHeldNextClick = results && !results->pendingScreen;
        if (!results) return roundgl::endRun();
        clickWidget(results->shopButton);
        go(kShopHint);
    }

    // The shop opens on dynamite with rings enough for its first level, and
    // its hint points at the buy button.
    void followShopHint() {
        auto* shopScreen = top<ShopScreen>();
        if (!shopScreen || !fullyShown(shopScreen->tutorialPanels[0]) || stepFrames < 10) return;
        ringsBefore = CPlayerProfile::getInstance(0).light_rings;
        dynamiteBefore = dynamiteLevel();
        shoot("shop_hint", shopScreen->selectedBonus == 0);
        clickWhereArrowPoints(*shopScreen->tutorialPanels[0]);
        go(kShopConfirm);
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
        shoot("shop_bought", star && star->IsVisible() && star->GetPicture() == shopScreen->starBoughtPicture);
        clickWidget(shopScreen->backButton);
        go(kResultsHintClosing);
    }

    void pressNext() {
        auto* results = top<LevelResultsScreen>();
        if (!results || !results->unlockHintDynamite->IsFinished() || stepFrames < 10) return;
        clickWidget(results->nextButton);
        go(kWheelTurning);
    }

    // Opened by next, the wheel turns to the new level by itself and starts
    // it a second after it stopped: the first level shows its medal.
    void watchWheelTurn() {
        if (roundgl::playingRound()) {
            round = 1;
            return go(kSecondLessons);
        }
        auto* wheel = top<StoryLevelScreen>();
        if (!wheel || !wheel->fromNext || wheel->changeDelay > 0 || wheel->rotationProgress > 0 ||
            wheel->autoStart <= 0 || selectedAfter >= 0)
            return;
        selectedAfter = wheel->selectedLevel;
        shoot("wheel_after",
              wheel->shownStates[0] == medal &&
                  wheel->currentIcons[0]->GetPicture() == atlasPicture("story_level_select_atlas", medalIcon(medal)));
    }

    // The round hints at a move once the player has idled a while.
    void pauseAfterBoardHint() {
        GameScreen* screen = roundgl::playingRound();
        if (!screen) return;
        const CBoard& board = *screen->GetController()->GetBoard();
        if (board.hints.mode == 0 || stepFrames < 10) return;
        shoot("board_hint", board.hints.mode != 0);
        windowinput::pressEscape();
        go(kPause);
    }

    void openOptions() {
        auto* pause = top<PauseScreen>();
        if (!pause || stepFrames < 30) return;
        shoot("pause", pause->buttons[PauseScreen::kOptions]->IsEnabled());
        clickWidget(pause->buttons[PauseScreen::kOptions]);
        go(kOptions);
    }

    // The music slider's thumb dragged to the left part of its track.
    void lowerMusic() {
        auto* options = top<OptionsScreen>();
        if (!options || stepFrames < 30) return;
        CGuiSlider& slider = *options->musicSlider;
        musicBefore = CPlayerProfile::getInstance().music_volume;
        float lo = 0, hi = 0;
        slider.ThumbRange(lo, hi);
        const GuiRect rect = slider.GetRect();
        const int y = static_cast<int>((rect.top + rect.bottom) / 2);
        windowinput::drag(static_cast<int>(slider.ThumbX()), y, static_cast<int>(lo + (hi - lo) * kMusicShare), y, 8);
        go(kOptionsSet);
    }

    void closeOptions() {
        auto* options = top<OptionsScreen>();
        if (!options) return;
        const float music = CPlayerProfile::getInstance().music_volume;
        if (music == musicBefore || options->musicSlider->IsDragging()) {
            if (stepFrames > kRetryFrames) go(kOptions);
            return;
        }
        musicSet = music;
        shoot("options", options->musicSlider->GetValue() < 0.5f);
        clickWidget(options->back.button);
        go(kResume);
    }

    void resume() {
        auto* pause = top<PauseScreen>();
        if (pause && stepFrames >= 30) {
            clickWidget(pause->buttons[PauseScreen::kResume]);
            stepFrames = 0;
            return;
        }
        GameScreen* screen = roundgl::playingRound();
        if (!screen || stepFrames < 20 || top<GameScreen>() != screen) return;
        shoot("resumed", !screen->GetController()->paused);
        windowinput::pressEscape();
        go(kPauseAgain);
    }

    void leaveToMenu() {
        auto* pause = top<PauseScreen>();
        if (!pause || stepFrames < 30) return;
        clickWidget(pause->buttons[PauseScreen::kMainMenu]);
        go(kLeaveQuestion);
    }

    void answerYes(Step next) {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || !popup->timeline.IsFinished() || stepFrames < 5) return;
        clickWidget(popup->widgets.left);
        go(next);
    }

    void pressExit() {
        auto* menu = top<MainScreen>();
        if (!menu || stepFrames < 60 || !menu->exitButton || !menu->exitButton->IsEnabled()) return;
        shoot("menu_again", menu->storyButton->IsEnabled());
        clickWidget(menu->exitButton);
        go(kExitQuestion);
    }

    // Yes ends the program: the main loop stops by itself.
    void answerExit() {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || !popup->timeline.IsFinished() || stepFrames < 5) return;
        shoot("exit_question", popup->widgets.left->IsVisible());
        clickWidget(popup->widgets.left);
        go(kExiting);
    }
};

// Every file under `root` with its last write time.
std::map<std::string, fs::file_time_type> listFiles(const std::string& root) {
    std::map<std::string, fs::file_time_type> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[entry.path().string()] = entry.last_write_time();
    return files;
}

// What the next start loads from the save folder the run left.
struct SavedRoad {
    std::u16string name;
    int firstLevelState = -2;
    int dynamite = -1;
    float music = -1;
};

SavedRoad loadSavedRoad() {
    loadResourceLists();
    chooseStartupProfile();
    SavedRoad saved;
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    saved.name = profile.name;
    saved.dynamite = dynamiteLevel();
    saved.music = profile.music_volume;
    const std::vector<StoryStage>& stages = CStoryStore::getInstance().GetStages();
    if (!stages.empty() && !stages.front().levels.empty()) saved.firstLevelState = stages.front().levels.front().state;
    shutdownApplication();
    return saved;
}

}  // namespace

TEST(MainRoadOnGl, ANewPlayerPlaysTheFirstLevelsThroughTheHintsAndQuitsFromTheMenu) {
    G4_NEEDS_DISPLAY_GL();
    // The player's own folders stay untouched; the GL driver keeps its shader
    // cache apart.
    testsupport::TempDir home, dataHome, cacheHome;
    testsupport::ScopedEnv homeEnv("HOME", home.path().c_str());
    testsupport::ScopedEnv dataEnv("XDG_DATA_HOME", dataHome.path().c_str());
    testsupport::ScopedEnv cacheEnv("XDG_CACHE_HOME", cacheHome.path().c_str());
    const auto runFolderBefore = listFiles(buildpaths::runDir());

    RoadDriver driver;
    SavedRoad saved;
    std::string log;
    const RunResult result = roundgl::runProgram(
        switchToFirstScreen, [&driver] { driver.frame(); }, log, [&saved] { saved = loadSavedRoad(); });
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, kExiting) << "stopped at step " << driver.step << " after " << driver.frames << " frames, "
                                     << driver.moves << " moves in " << driver.roundSeconds << " s\n"
                                     << log;
    EXPECT_LT(driver.frames, kMaxFrames) << "the program did not end by itself";

    EXPECT_GT(driver.splashClicks, 0);
    EXPECT_TRUE(driver.trailerClicked);
    EXPECT_GT(driver.conversationClicks, 0);
    EXPECT_TRUE(driver.mapHeldBackClick) << "the map's hint let the back button through";
    EXPECT_TRUE(driver.wheelHeldBackClick) << "the wheel's hint let the back button through";

    const auto ids = [](const std::vector<Lesson>& lessons) {
        std::vector<int> out;
        for (const Lesson& lesson : lessons) out.push_back(lesson.id);
        return out;
    };
    EXPECT_EQ(ids(driver.lessons[0]), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(ids(driver.lessons[1]), (std::vector<int>{9, 10, 11, 12, 13}));
    // Each swap lesson's two cells make a line: the score grows before the next lesson.
    for (const std::vector<Lesson>& lessons : driver.lessons) {
        for (size_t i = 0; i + 1 < lessons.size(); ++i) {
            if (!lessons[i].swap) continue;
            EXPECT_GT(lessons[i + 1].scoreBefore, lessons[i].scoreBefore) << "lesson " << lessons[i].id;
        }
    }

    EXPECT_GE(driver.medal, 1) << driver.moves << " moves in " << driver.roundSeconds << " s";
    EXPECT_TRUE(driver.resultsHintShown);
    EXPECT_TRUE(driver.resultsHeldNextClick) << "the results' hint let the next button through";
    EXPECT_EQ(driver.dynamiteBefore, 0);
    EXPECT_EQ(driver.dynamiteAfter, 1);
    EXPECT_LT(driver.ringsAfter, driver.ringsBefore) << "the purchase costs rings";
    EXPECT_EQ(driver.selectedAfter, 1) << "the wheel turns to the newly opened level";
    EXPECT_LT(driver.musicSet, driver.musicBefore);

    std::vector<std::string> shots;
    for (const Shot& shot : driver.shots) {
        shots.push_back(shot.name);
        EXPECT_TRUE(shot.seen) << shot.name;
        // A painted screen, not an empty or flat one.
        EXPECT_GE(shot.colours, 40u) << shot.name;
    }
    EXPECT_EQ(shots,
              (std::vector<std::string>{"splash",    "trailer",     "naming",      "menu",          "conversation",
                                        "map_hint",  "wheel_hint",  "swap_lesson", "round",         "results",
                                        "shop_hint", "shop_bought", "wheel_after", "second_lesson", "board_hint",
                                        "pause",     "options",     "resumed",     "menu_again",    "exit_question"}));

    EXPECT_EQ(saved.name, kName);
    EXPECT_EQ(saved.firstLevelState, driver.medal);
    EXPECT_EQ(saved.dynamite, 1);
    EXPECT_FLOAT_EQ(saved.music, driver.musicSet);

    EXPECT_EQ(e2e::faultItems(log), std::vector<std::string>{});
    EXPECT_EQ(listFiles(buildpaths::runDir()), runFolderBefore) << "the run wrote into its working folder";
    EXPECT_TRUE(fs::is_empty(home.path())) << "the run wrote into the home folder";
    EXPECT_TRUE(fs::is_empty(dataHome.path()));
}
