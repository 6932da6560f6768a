// The main road as a new player takes it, from the program's own start-up on
// the GL device and the shipped content, with a fresh save folder, the
// player's input arriving as the window's own mouse and keyboard events: the
// player clicks through the intro's pages one by one and skips the trailer,
// types a name, picks hard and then easy in the popup over the main menu,
// presses story, clicks through the first conversation over the map,
// follows the map's hint to the first totem and the wheel's hint to play,
// follows the round's swap lessons on the cells their arrows show, plays
// the round to a win by reading the board, follows the results' hint to the
// shop, buys the first dynamite upgrade there through the shop's own hints,
// leaves by the back button and presses next. The wheel turns to the
// second level by itself and starts it; the player follows its lessons,
// waits until the board hints at a move, pauses with Esc, lowers the music
// in the options, resumes, pauses again, leaves to the main menu and quits
// there with the confirmation's yes, which ends the program.
//
// Clicks outside what a hint lets through must leave the screen as it is.
// Every other click, key or drag must act: one that changes nothing of what
// its step watches within a stated number of frames fails the run, and so
// does a step that waits longer than its bound; the failure names the step
// and shows the log's last lines. A pair of clicks on the board acts only by
// a swap of the two clicked cells (kept or sent back); a swap of any other
// cells fails the run at once. No step expects the board to refuse a pair.
// The rounds run on a fixed seed (printed at the start; G4_TEST_SEED sets
// another), so a failure replays.
//
// The screens are read to find where to click and to check what the
// player sees: each step's picture is taken on a held clock, and what the
// step must show (a button, a hint's plate and arrow, the slider's thumb,
// the board's chips) is probed in it: left out for a frame, its colours go
// where it stands and nothing changes elsewhere; the chips at rest show
// their own colours. Afterwards the profile loads as the next start would
// load it, the log holds no error, and nothing was written outside the save
// folder.
//
// Each step's frame is kept as road_<n>_<step>.png in the test's build
// folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/AppScreens.h"
#include "app/AppServices.h"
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
#include "tests/e2e/RunReport.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/ScreenProbes.h"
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
// Frames a step may wait for what it waits for (a screen to open or settle,
// a hint to show); the start-up and the round played to its win take longer.
constexpr int kStepFrames = 1500;
constexpr int kStartupFrames = 4000;
constexpr int kRoundFrames = 4000;
// Frames a blocked click is given to show that it changed nothing.
constexpr int kBlockedWait = 15;
// Frames a click, key or drag is given to change what its step watches: a
// pushed event reaches the program at the next frame.
constexpr int kActFrames = 30;
// ... and to change the screen on top (through a fade and a load).
constexpr int kSwitchFrames = 150;
// Frames from one move to the next: a pushed click reaches the board on the
// next frame.
constexpr int kFramesBetweenMoves = 3;
// Where the music slider's thumb is dragged, as a share of its travel.
constexpr float kMusicShare = 0.3f;
// Moves of the first round before its frame is kept: the board is busy.
constexpr int kMovesBeforeShot = 10;
// Chips at rest a picture of a board must read: a busy board, one under a
// hint and one at rest.
constexpr int kBusyBoardChips = 16, kHintedBoardChips = 24, kRestingBoardChips = 40;
const std::u16string kName = u"Ayla";

std::string topClass() {
    BaseScreen* screen = getTopScreen();
    return screen ? screenClassName(*screen) : "none";
}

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

// ---- What a step's picture must show.

// The rectangle an arrow of a hint covers: a square of its length around
// its middle, which lies half its length from the point it aims at.
GuiRect arrowRect(const TutorialPointer& pointer, CGuiImage& arrow) {
    const float length = std::max(arrow.GetHeight(), arrow.GetWidth());
    const float cx = pointer.x + std::sin(pointer.angle) * length / 2;
    const float cy = pointer.y - std::cos(pointer.angle) * length / 2;
    return {cx - length / 2, cy - length / 2, cx + length / 2, cy + length / 2};
}

e2e::Standing hintPlate(TutorialPopupScreen* hint) {
    e2e::Standing plate;
    plate.what = "the hint's plate";
    for (size_t i = 0; i < hint->plateImages.size(); ++i) {
        const GuiRect r = hint->plateImages[i]->GetRect();
        plate.rect = i == 0 ? r : e2e::unite(plate.rect, r);
    }
    plate.hide = [hint](bool hidden) {
        for (const auto& image : hint->plateImages) image->SetVisible(!hidden);
    };
    return plate;
}

e2e::Standing hintArrow(TutorialPopupScreen* hint) {
    e2e::Standing arrow;
    arrow.what = "the hint's arrow";
    arrow.rect = arrowRect(hint->pointers[0], *hint->arrow);
    arrow.minShare = 0.3f;
    arrow.hide = [hint](bool hidden) { hint->pointers[0].enabled = !hidden; };
    return arrow;
}

// Where a hint stands over a board: its plate and its arrows.
std::vector<GuiRect> hintCover(const TutorialPopupScreen& hint) {
    std::vector<GuiRect> cover;
    for (const auto& image : hint.plateImages) cover.push_back(image->GetRect());
    for (const TutorialPointer& pointer : hint.pointers)
        if (pointer.enabled) cover.push_back(arrowRect(pointer, *hint.arrow));
    return cover;
}

// The point a hint's first arrow aims at lies on `rect` (or within `slack`
// pixels of it).
bool pointsAt(const TutorialPopupScreen& hint, const GuiRect& rect, float slack) {
    const TutorialPointer& p = hint.pointers[0];
    return p.enabled && p.x >= rect.left - slack && p.x <= rect.right + slack && p.y >= rect.top - slack &&
           p.y <= rect.bottom + slack;
}

// The move the board's hint shows now: its two cells, or none (ax < 0).
roundgl::Move hintedMove(const CBoard& board) {
    for (int x = 0; x + 1 < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y)
            if (board.hints.horizontal[x][y].state == CBoardHints::kShown) return {x, y, x + 1, y};
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y + 1 < kBoardSize; ++y)
            if (board.hints.vertical[x][y].state == CBoardHints::kShown) return {x, y, x, y + 1};
    return {};
}

// A swap that makes a line and that a pair of clicks carries out: both chips
// stand still (one that has landed while others still fall takes no click
// until the board settles) and the board takes clicks (it is not mixing);
// else none (ax < 0).
roundgl::Move clickableMove(CBoard& board) {
    CRoundMode* mode = board.GetRoundMode();
    if (board.mixing || (mode && !mode->AcceptsInput())) return {};
    const auto still = [&board](int x, int y) {
        const CChip* chip = board.ChipAt(x, y);
        return chip && chip->motion == CHIP_MOTION_NONE;
    };
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            if (!still(x, y)) continue;
            if (x + 1 < kBoardSize && still(x + 1, y) && board.IsSwapRightMove(x, y, false)) return {x, y, x + 1, y};
            if (y + 1 < kBoardSize && still(x, y + 1) && board.IsSwapUpMove(x, y, false)) return {x, y, x, y + 1};
        }
    return {};
}

// "(x, y)" of a board cell, or of a cell code x + 8 y.
std::string cellName(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}
std::string cellName(int code) {
    return cellName(code % kBoardSize, code / kBoardSize);
}

// The round's lesson on top of its hint queue, or "no lesson".
std::string lessonState(const GameScreen& round) {
    if (round.hintQueue.empty()) return "no lesson";
    const TutorialPopupScreen& now = *round.hintQueue.front();
    return "lesson " + std::to_string(now.GetId()) + " (stage " + std::to_string(now.step) + ")" +
           (fullyShown(&now) ? "" : ", closing");
}

// The swaps the board reports through its event sink, sent back or not.
struct BoardSwaps {
    int made = 0, back = 0;
    int lastA = -1, lastB = -1;    // the cells of the last one, as codes x + 8 y
    int firstA = -1, firstB = -1;  // ... of the first one since mark()

    void mark() { firstA = firstB = -1; }

    // Counts the swaps of `board` from now on.
    void trace(CBoard& board) {
        board.SetEventSink(
            [](void* user, const BoardEvent& event) {
                if (event.kind != BoardEvent::kSwap && event.kind != BoardEvent::kSwapBack) return;
                auto& swaps = *static_cast<BoardSwaps*>(user);
                ++(event.kind == BoardEvent::kSwap ? swaps.made : swaps.back);
                swaps.lastA = event.a;
                swaps.lastB = event.b;
                if (swaps.firstA < 0) {
                    swaps.firstA = event.a;
                    swaps.firstB = event.b;
                }
            },
            this);
    }

    std::string describe() const {
        std::string text = std::to_string(made) + " swaps on the board (" + std::to_string(back) + " sent back)";
        if (lastA >= 0) text += ", the last of " + cellName(lastA) + " and " + cellName(lastB);
        return text;
    }
};

// The rectangle of the board's arrow between the cells of `move`.
GuiRect moveRect(const roundgl::Move& move) {
    const float cell = boardCellSize();
    const float cx = boardCellToScreenX(static_cast<float>(move.ax + move.bx) / 2);
    const float cy = boardCellToScreenY(static_cast<float>(move.ay + move.by) / 2);
    const float w = move.ax == move.bx ? cell / 2 : cell, h = move.ay == move.by ? cell / 2 : cell;
    return {cx - w, cy - h, cx + w, cy + h};
}

e2e::ProbedPicture::Reader chipsOf(GameScreen* screen, const std::string& what, int minRead,
                                   std::vector<GuiRect> covered = {}) {
    return [screen, what, minRead, covered = std::move(covered)](const e2e::Frame& frame) {
        return e2e::chipFaults(what, e2e::readChips(frame, *screen->GetController()->GetBoard(), covered), minRead);
    };
}

struct Probes {
    std::vector<e2e::Standing> standing;
    e2e::ProbedPicture::Reader reader;
};

struct Shot {
    std::string name;
    size_t colours = 0;               // colour boxes on a grid of every eighth pixel
    bool seen = false;                // what the player should see at this step is there
    std::vector<std::string> faults;  // what its probes found wrong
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

constexpr const char* kStepNames[] = {
    "intro",          "naming",        "menu",          "conversation",    "map hint",      "map blocked",
    "wheel hint",     "wheel blocked", "lessons",       "playing",         "results",       "results blocked",
    "shop hint",      "shop confirm",  "shop bought",   "results closing", "wheel turning", "second lessons",
    "board hint",     "pause",         "options",       "options set",     "resume",        "pause again",
    "leave question", "menu again",    "exit question", "exiting"};
static_assert(std::size(kStepNames) == kExiting + 1);

struct RoadDriver : roundgl::StepMachine<Step> {
    std::vector<Shot> shots;
    e2e::RunFailure failure;

    // The intro and the naming.
    bool hardPicked = false;
    size_t clickedPage = 0;  // pages left when the last click went out
    int splashClicks = 0;
    bool trailerClicked = false;
    // The menu and the map.
    int conversationClicks = 0;
    bool mapHeldBackClick = false, wheelHeldBackClick = false, resultsHeldNextClick = false;
    // The rounds: the lessons of each.
    int round = 0;
    std::array<std::vector<Lesson>, 2> lessons;
    int moves = 0;
    BoardSwaps swaps;
    roundgl::Move pair;  // the pair of board clicks out (none: ax < 0)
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

    // The input out now that must act, what it must change and the step
    // that sent it.
    e2e::ExpectedAct act;
    std::function<std::string()> watched;
    std::string actStep;
    // The picture being taken and the steps' pictures taken so far.
    e2e::HoldableClock clock;
    e2e::ProbedPicture picture;
    std::string pictureName;
    bool pictureSeen = false;
    std::set<std::string> taken;

    const char* stepName() const { return kStepNames[step]; }

    int stepBound() const {
        if (step == kIntro) return kStartupFrames;
        if (step == kPlaying) return kRoundFrames;
        return kStepFrames;
    }

    // The input `what` just went out; `watch` reads what it must change
    // within `limit` frames.
    void expect(const std::string& what, std::function<std::string()> watch, int limit = kActFrames) {
        watched = std::move(watch);
        actStep = stepName();
        act.sent(what, watched(), limit);
    }
    // ... a click that must change the screen on top.
    void expectSwitch(const std::string& what) { expect(what, topClass, kSwitchFrames); }

    // Answers true once the step's picture `name` is taken; else starts it
    // (its frames follow on a held clock) and answers false.
    bool pictured(const std::string& name, bool seen, const std::function<Probes()>& probes) {
        if (taken.count(name)) return true;
        Probes p = probes();
        pictureName = name;
        pictureSeen = seen;
        picture.start(clock, kWidth, kHeight, std::move(p.standing), std::move(p.reader));
        return false;
    }

    void frame() {
        clock.install();
        if (failure.failed() || !tick(kMaxFrames)) return;
        if (picture.active()) {
            if (picture.advance()) keepPicture();
            return;
        }
        if (const std::string stray = strayPairSwap(); !stray.empty()) return failure.fail(actStep, stray);
        switch (act.check(act.pending() ? watched() : std::string())) {
            case e2e::ExpectedAct::Outcome::kNoEffect:
                return failure.fail(actStep, act.noEffect() + (pair.ax < 0 ? "" : "; " + roundState()));
            case e2e::ExpectedAct::Outcome::kWaiting:
                return;
            default:
                break;
        }
        pair = {};
        if (stepFrames > stepBound())
            return failure.fail(stepName(), "what it waits for did not come within " + std::to_string(stepBound()) +
                                                " frames (the top screen is " + topClass() + ")");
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

    void keepPicture() {
        const std::string file = "road_" + std::to_string(shots.size() + 1) + "_" + pictureName + ".png";
        roundgl::keepShot(file, kWidth, kHeight, picture.frame.pixels);
        shots.push_back(
            {pictureName, roundgl::colourBoxCount(picture.frame.pixels, kWidth, kHeight), pictureSeen, picture.faults});
        taken.insert(pictureName);
    }

    // One click on each splash page once it is fully shown, one on the trailer.
    void passIntro() {
        if (auto* intro = top<IntroScreen>()) {
            if (intro->pageTimeline.index != 2 || intro->pages.size() == clickedPage) return;
            if (splashClicks == 0 && !pictured("splash", intro->pages.front().picture != nullptr, [intro] {
                    return Probes{{titlePage(intro)}, {}};
                }))
                return;
            clickedPage = intro->pages.size();
            ++splashClicks;
            windowinput::click(kWidth / 2, kHeight / 2);
            return expect("the click on splash page " + std::to_string(splashClicks), [] {
                const auto* page = top<IntroScreen>();
                return page ? std::to_string(page->pages.size()) + " pages left, at segment " +
                                  std::to_string(page->pageTimeline.index)
                            : topClass();
            });
        }
        if (auto* movie = top<MoveScreen>()) {
            if (trailerClicked || !filmShowing(*movie)) return;
            if (!pictured("trailer", !movie->skipRequested, [movie] {
                    return Probes{{film(movie), e2e::standingWidget("the skip hint", movie->skipHint.get(), 0.05f)},
                                  {}};
                }))
                return;
            trailerClicked = true;
            windowinput::click(kWidth / 2, kHeight / 2);
            return expect("the click on the trailer", [] {
                const auto* film = top<MoveScreen>();
                return film && !film->skipRequested ? std::string("playing") : "skipped";
            });
        }
        if (top<ProfileCreationScreen>()) go(kNaming);
    }

    // The intro's page picture, left out by taking it away for a frame.
    static e2e::Standing titlePage(IntroScreen* intro) {
        e2e::Standing page;
        page.what = "the title page";
        page.rect = {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        page.margin = -1;
        page.hide = [intro, saved = std::make_shared<kiln::Picture*>()](bool hidden) {
            std::swap(intro->pages.front().picture, *saved);
            static_cast<void>(hidden);
        };
        return page;
    }

    // The trailer's film, which fills the window.
    static e2e::Standing film(MoveScreen* movie) {
        e2e::Standing film;
        film.what = "the film";
        film.rect = {0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight)};
        film.margin = -1;
        film.hide = [movie, saved = std::make_shared<kiln::WebMVideo*>()](bool hidden) {
            std::swap(movie->video, *saved);
            static_cast<void>(hidden);
        };
        return film;
    }

    // The popup comes preset with a default name: backspace clears it, then
    // the name, a key once the last one showed; then hard, then easy after
    // all, and OK.
    void nameProfile() {
        auto* popup = top<ProfileCreationScreen>();
        if (!popup || !popup->open || stepFrames < 10) return;
        const std::u16string name = popup->GetName();
        const auto nameNow = [] {
            const auto* p = top<ProfileCreationScreen>();
            if (!p) return topClass();
            std::string text = "name \"";
            for (char16_t c : p->GetName()) text += c < 0x80 ? static_cast<char>(c) : '?';
            return text + "\"";
        };
        if (name != kName) {
            const bool onTheWay = name.size() < kName.size() && kName.compare(0, name.size(), name) == 0;
            const char16_t key = onTheWay ? kName[name.size()] : u'\b';
            windowinput::typeCharacter(key);
            return expect(key == u'\b' ? std::string("backspace") : std::string("the key ") + static_cast<char>(key),
                          nameNow);
        }
        // The boxes answer each other: a click on the one not checked checks
        // it and unchecks the other.
        const auto boxes = [] {
            const auto* p = top<ProfileCreationScreen>();
            if (!p) return topClass();
            return std::string("easy ") + (p->easyBox->IsChecked() ? "checked" : "unchecked") + ", hard " +
                   (p->hardBox->IsChecked() ? "checked" : "unchecked");
        };
        if (!hardPicked) {
            hardPicked = true;
            clickWidget(popup->hardBox.get());
            return expect("the click on the hard box", boxes);
        }
        if (!popup->easyBox->IsChecked()) {
            clickWidget(popup->easyBox.get());
            return expect("the click on the easy box", boxes);
        }
        if (!pictured("naming", popup->GetName() == kName && !popup->IsHard() && !popup->hardBox->IsChecked(), [popup] {
                return Probes{{e2e::checkMark("the easy box's check mark", popup->easyBox.get()),
                               e2e::checkMark("the hard box's check mark", popup->hardBox.get()),
                               e2e::standingText("the name", popup->nameLabel.get()),
                               e2e::standingWidget("the OK button", popup->okButton.get())},
                              {}};
            }))
            return;
        clickWidget(popup->okButton.get());
        expect("the click on OK", [] {
            const auto* p = top<ProfileCreationScreen>();
            return p && p->open ? std::string("open") : "closed";
        });
        go(kMenu);
    }

    void pressStory() {
        auto* menu = top<MainScreen>();
        // The panel has slid in.
        if (!menu || stepFrames < 60 || !menu->storyButton || !menu->storyButton->IsEnabled()) return;
        if (!pictured("menu", menu->storyButton->IsVisible(), [menu] {
                return Probes{{e2e::standingWidget("the story button", menu->storyButton.get())}, {}};
            }))
            return;
        clickWidget(menu->storyButton.get());
        expectSwitch("the click on story");
        go(kConversation);
    }

    void clickThroughConversation() {
        if (auto* conversation = top<ConversationScreen>()) {
            if (conversation->IsFading() || !conversation->nextButton || stepFrames < 10) return;
            if (conversationClicks == 0 &&
                !pictured("conversation", conversation->nextButton->IsVisible(), [conversation] {
                    return Probes{{e2e::standingWidget("the next button", conversation->nextButton.get()),
                                   e2e::standingText("the text", conversation->textLabel.get())},
                                  {}};
                }))
                return;
            clickWidget(conversation->nextButton.get());
            ++conversationClicks;
            stepFrames = 0;
            return expect("the click on next", [] {
                const auto* c = top<ConversationScreen>();
                return c ? std::to_string(c->lines.size()) + " lines left" + (c->closing ? ", closing" : "")
                         : topClass();
            });
        }
        if (conversationClicks > 0 && top<StoryScreen>()) go(kMapHint);
    }

    // The first visit's hint points at the first totem: the back button must
    // not take a click meanwhile.
    void tryBackPastMapHint() {
        auto* map = top<StoryScreen>();
        if (!map || map->conversationOpen || !fullyShown(map->tutorialHint.get()) || stepFrames < 5) return;
        CGuiButton* totem = map->totemButtons[storymap::colourOfStage(0)].get();
        const float slack = (totem->GetRect().right - totem->GetRect().left) / 2;
        if (!pictured("map_hint", pointsAt(*map->tutorialHint, totem->GetRect(), slack), [map, totem] {
                return Probes{{hintPlate(map->tutorialHint.get()), hintArrow(map->tutorialHint.get()),
                               e2e::standingWidget("the first totem", totem)},
                              {}};
            }))
            return;
        clickWidget(map->backButton.get());
        go(kMapBlocked);
    }

    void chooseFirstTotem() {
        if (stepFrames < kBlockedWait) return;
        auto* map = top<StoryScreen>();
        mapHeldBackClick = map && !map->pendingScreen;
        if (!map)
            return failure.fail(stepName(),
                                "the back button took a click under the hint: " + topClass() + " is on top");
        clickWidget(map->totemButtons[storymap::colourOfStage(0)].get());
        expectSwitch("the click on the first totem");
        go(kWheelHint);
    }

    void tryBackPastWheelHint() {
        auto* wheel = top<StoryLevelScreen>();
        if (!wheel || !wheel->panelTimeline.IsFinished() || !fullyShown(wheel->hint.get()) || stepFrames < 5) return;
        if (!pictured("wheel_hint", wheel->selectedLevel == 0, [wheel] {
                return Probes{{hintPlate(wheel->hint.get()), hintArrow(wheel->hint.get()),
                               e2e::standingWidget("the play button", wheel->playButton.get())},
                              {}};
            }))
            return;
        clickWidget(wheel->backButton.get());
        go(kWheelBlocked);
    }

    void pressPlay() {
        if (stepFrames < kBlockedWait) return;
        auto* wheel = top<StoryLevelScreen>();
        wheelHeldBackClick = wheel && !wheel->pendingScreen;
        if (!wheel)
            return failure.fail(stepName(),
                                "the back button took a click under the hint: " + topClass() + " is on top");
        clickWidget(wheel->playButton.get());
        expectSwitch("the click on play");
        go(kLessons);
    }

    // Each lesson as a player takes it: a swap lesson by clicking where its
    // arrow points (the arrow moves on to the second cell after the first
    // click), the others by their close button. Each click must move the
    // lesson on.
    void followLessons() {
        GameScreen* screen = roundgl::playingRound();
        if (!screen) return;
        if (screen->hintQueue.empty()) return go(round == 0 ? kPlaying : kBoardHint);
        TutorialPopupScreen& hint = *screen->hintQueue.front();
        CBoard& board = *screen->GetController()->GetBoard();
        if (!fullyShown(&hint) || !board.CanMix() || stepFrames < 3) return;
        std::vector<Lesson>& roundLessons = lessons[round];
        if (roundLessons.empty() || roundLessons.back().id != hint.GetId()) {
            const std::string name = round == 0 ? "swap_lesson" : "second_lesson";
            if (roundLessons.empty() && !pictured(name, !hint.closeButtonVisible, [screen, &hint] {
                    return Probes{{hintPlate(&hint), hintArrow(&hint)},
                                  chipsOf(screen, "the board", kHintedBoardChips, hintCover(hint))};
                }))
                return;
            roundLessons.push_back({hint.GetId(), board.scorer->GetScore(), !hint.closeButtonVisible});
        }
        const std::string what =
            "lesson " + std::to_string(hint.GetId()) + " (stage " + std::to_string(hint.step) + ")";
        if (hint.closeButtonVisible) {
            clickWidget(hint.closeButton.get());
        } else {
            clickWhereArrowPoints(hint);
        }
        stepFrames = 0;
        expect("the click on " + what, [] {
            GameScreen* round = roundgl::playingRound();
            return round ? lessonState(*round) : topClass();
        });
    }

    // As a quick player: a swap that makes a line among the chips standing
    // still, both cells clicked at once, the next a few frames after the
    // board took it, while the chips elsewhere may still fall. Each pair
    // must make the board swap those two cells; nothing else the round does
    // meanwhile counts for it.
    void playToWin() {
        GameScreen* screen = roundgl::playingRound();
        if (!screen) {
            if (top<LevelResultsScreen>()) go(kResults);
            return;
        }
        CBoard& board = *screen->GetController()->GetBoard();
        swaps.trace(board);
        roundSeconds = board.clock;
        if (stepFrames < kFramesBetweenMoves) return;
        if (moves == kMovesBeforeShot && !pictured("round", board.scorer->GetScore() > 0, [screen] {
                return Probes{{}, chipsOf(screen, "the busy board", kBusyBoardChips)};
            }))
            return;
        const roundgl::Move move = clickableMove(board);
        if (move.ax < 0) return;
        clickCell(move.ax, move.ay);
        clickCell(move.bx, move.by);
        ++moves;
        stepFrames = 0;
        swaps.mark();
        pair = move;
        expect("the swap of " + cellName(move.ax, move.ay) + " and " + cellName(move.bx, move.by) + " in the " +
                   (round == 0 ? "first" : "second") + " level (move " + std::to_string(moves) + ")",
               [this] { return pairSwap(); });
    }

    // What the board made of the pair of clicks out: no swap yet, or the
    // first it reported since.
    std::string pairSwap() const {
        if (swaps.firstA < 0) return "no swap reported since the clicks";
        return "the board swapped " + cellName(swaps.firstA) + " and " + cellName(swaps.firstB);
    }

    // The board swapped other cells than the pair out: what it did, or "".
    // A pair is out from its clicks until its act is done (frame()).
    std::string strayPairSwap() const {
        if (pair.ax < 0 || swaps.firstA < 0) return {};
        const int a = pair.ax + kBoardSize * pair.ay, b = pair.bx + kBoardSize * pair.by;
        if ((swaps.firstA == a && swaps.firstB == b) || (swaps.firstA == b && swaps.firstB == a)) return {};
        return pairSwap() + ", not the clicked " + cellName(a) + " and " + cellName(b);
    }

    // The round as it stands, for a pair's failure: the board's swaps, the
    // round's level state and its hint queue; the screen on top once the
    // round has left it.
    std::string roundState() const {
        auto* screen = top<GameScreen>();
        const CGameController* controller = screen ? screen->GetController() : nullptr;
        if (!controller) return topClass();
        return swaps.describe() + "; level state " + std::to_string(controller->levelState) +
               "; hints queued: " + std::to_string(screen->hintQueue.size()) + " (" + lessonState(*screen) + ")";
    }

    // The results of a level that unlocks the first shop item point at the
    // shop: the next button must not take a click meanwhile.
    void tryNextPastResultsHint() {
        auto* results = top<LevelResultsScreen>();
        if (!results || !results->nextButton || !results->nextButton->IsEnabled()) return;
        TutorialPopupScreen* hint = results->unlockHintDynamite.get();
        if (hint && hint->IsActive() && !fullyShown(hint)) return;
        if (stepFrames < 10) return;
        medal = results->result.medal;
        resultsHintShown = hint && hint->IsActive();
        if (!pictured("results", medal >= 1, [results, hint] {
                Probes probes{{e2e::standingWidget("the next button", results->nextButton.get())}, {}};
                if (hint && hint->IsActive()) {
                    probes.standing.push_back(hintPlate(hint));
                    probes.standing.push_back(hintArrow(hint));
                }
                return probes;
            }))
            return;
        clickWidget(results->nextButton.get());
        go(resultsHintShown ? kResultsBlocked : kWheelTurning);
    }

    void followResultsHint() {
        if (stepFrames < kBlockedWait) return;
        auto* results = top<LevelResultsScreen>();
        resultsHeldNextClick = results && !results->pendingScreen;
        if (!results)
            return failure.fail(stepName(),
                                "the next button took a click under the hint: " + topClass() + " is on top");
        clickWidget(results->shopButton.get());
        expectSwitch("the click on shop");
        go(kShopHint);
    }

    // The shop opens on dynamite with rings enough for its first level, and
    // its hint points at the buy button.
    void followShopHint() {
        auto* shopScreen = top<ShopScreen>();
        if (!shopScreen || !fullyShown(shopScreen->tutorialPanels[0].get()) || stepFrames < 10) return;
        ringsBefore = CPlayerProfile::getInstance(0).light_rings;
        dynamiteBefore = dynamiteLevel();
        TutorialPopupScreen* hint = shopScreen->tutorialPanels[0].get();
        const GuiRect buy = shopScreen->buyButton->GetRect();
        if (!pictured("shop_hint", shopScreen->selectedBonus == 0 && pointsAt(*hint, buy, 16), [shopScreen, hint] {
                return Probes{{hintPlate(hint), hintArrow(hint),
                               e2e::standingWidget("the buy button", shopScreen->buyButton.get())},
                              {}};
            }))
            return;
        clickWhereArrowPoints(*hint);
        expectSwitch("the click where the shop's hint points");
        go(kShopConfirm);
    }

    // Bought: the rings went down, the first level star is lit, and the next
    // hint points the way out; its close button is not needed, the back
    // button gets through.
    void leaveShop() {
        auto* shopScreen = top<ShopScreen>();
        if (!shopScreen || !fullyShown(shopScreen->tutorialPanels[1].get()) || stepFrames < 40) return;
        ringsAfter = CPlayerProfile::getInstance(0).light_rings;
        dynamiteAfter = dynamiteLevel();
        CGuiImage* star = shopScreen->levelStarImages[0].get();
        if (!pictured("shop_bought", star && star->IsVisible() && star->GetPicture() == shopScreen->starBoughtPicture,
                      [shopScreen, star] {
                          return Probes{{boughtStar(shopScreen, star)}, {}};
                      }))
            return;
        clickWidget(shopScreen->backButton.get());
        expectSwitch("the click on back");
        go(kResultsHintClosing);
    }

    // The star of a bought level, left out by taking the shop's picture of a
    // bought star away for a frame (the shop sets each star's picture as it
    // draws it).
    static e2e::Standing boughtStar(ShopScreen* shopScreen, CGuiImage* star) {
        e2e::Standing bought;
        bought.what = "the first level's bought star";
        bought.rect = star->GetRect();
        bought.hide = [shopScreen, saved = std::make_shared<kiln::Picture*>()](bool hidden) {
            std::swap(shopScreen->starBoughtPicture, *saved);
            static_cast<void>(hidden);
        };
        return bought;
    }

    void pressNext() {
        auto* results = top<LevelResultsScreen>();
        if (!results || !results->unlockHintDynamite->IsFinished() || stepFrames < 10) return;
        clickWidget(results->nextButton.get());
        expectSwitch("the click on next");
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
        CGuiImage* icon = wheel->currentIcons[0].get();
        if (!pictured("wheel_after",
                      wheel->shownStates[0] == medal &&
                          icon->GetPicture() == atlasPicture("story_level_select_atlas", medalIcon(medal)),
                      [wheel, icon] {
                          // The icons turn with the wheel: each stands where its placement puts it.
                          e2e::Standing medalIcon = e2e::standingWidget("the first level's medal", icon);
                          medalIcon.rect = e2e::placedRect(*icon, wheel->IconPlacement(0));
                          return Probes{{medalIcon}, {}};
                      }))
            return;
        selectedAfter = wheel->selectedLevel;
    }

    // The round hints at a move once the player has idled a while: the
    // arrow stands between the two cells of a move that makes a line.
    void pauseAfterBoardHint() {
        GameScreen* screen = roundgl::playingRound();
        if (!screen) return;
        CBoard& board = *screen->GetController()->GetBoard();
        if (board.hints.mode == 0 || stepFrames < 10) return;
        const roundgl::Move move = hintedMove(board);
        const bool isMove = move.ax >= 0 && (move.ay == move.by ? board.IsSwapRightMove(move.ax, move.ay, false)
                                                                : board.IsSwapUpMove(move.ax, move.ay, false));
        if (!pictured("board_hint", isMove, [screen, &board, move] {
                e2e::Standing arrow;
                arrow.what = "the board's hint arrow";
                if (move.ax >= 0) arrow.rect = moveRect(move);
                arrow.minShare = 0.25f;
                arrow.hide = [&board](bool hidden) { board.hints.active = !hidden; };
                return Probes{{arrow}, chipsOf(screen, "the board", kRestingBoardChips, {arrow.rect})};
            }))
            return;
        windowinput::pressEscape();
        expectSwitch("Esc");
        go(kPause);
    }

    void openOptions() {
        auto* pause = top<PauseScreen>();
        if (!pause || stepFrames < 30) return;
        if (!pictured("pause", pause->buttons[PauseScreen::kOptions]->IsEnabled(), [pause] {
                return Probes{
                    {e2e::standingWidget("the resume button", pause->buttons[PauseScreen::kResume].get()),
                     e2e::standingWidget("the options button", pause->buttons[PauseScreen::kOptions].get()),
                     e2e::standingWidget("the main menu button", pause->buttons[PauseScreen::kMainMenu].get())},
                    {}};
            }))
            return;
        clickWidget(pause->buttons[PauseScreen::kOptions].get());
        expectSwitch("the click on options");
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
        expect("the drag of the music slider's thumb", [] {
            const auto* o = top<OptionsScreen>();
            if (!o) return topClass();
            return "music volume " + std::to_string(CPlayerProfile::getInstance().music_volume);
        });
        go(kOptionsSet);
    }

    void closeOptions() {
        auto* options = top<OptionsScreen>();
        if (!options || options->musicSlider->IsDragging()) return;
        musicSet = CPlayerProfile::getInstance().music_volume;
        CGuiSlider* slider = options->musicSlider.get();
        if (!pictured("options", slider->GetValue() < 0.5f, [slider] {
                return Probes{{e2e::sliderThumb("the music slider's thumb", slider)}, {}};
            }))
            return;
        clickWidget(options->back.button.get());
        expectSwitch("the click on back");
        go(kResume);
    }

    void resume() {
        if (auto* pause = top<PauseScreen>()) {
            if (stepFrames < 30) return;
            clickWidget(pause->buttons[PauseScreen::kResume].get());
            expectSwitch("the click on resume");
            stepFrames = 0;
            return;
        }
        GameScreen* screen = roundgl::playingRound();
        if (!screen || stepFrames < 20 || top<GameScreen>() != screen) return;
        if (!pictured("resumed", !screen->GetController()->paused, [screen] {
                return Probes{{}, chipsOf(screen, "the board", kRestingBoardChips)};
            }))
            return;
        windowinput::pressEscape();
        expectSwitch("Esc");
        go(kPauseAgain);
    }

    void leaveToMenu() {
        auto* pause = top<PauseScreen>();
        if (!pause || stepFrames < 30) return;
        clickWidget(pause->buttons[PauseScreen::kMainMenu].get());
        expectSwitch("the click on main menu");
        go(kLeaveQuestion);
    }

    void answerYes(Step next) {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || !popup->timeline.IsFinished() || stepFrames < 5) return;
        clickWidget(popup->widgets.left.get());
        expectSwitch("the click on yes");
        go(next);
    }

    void pressExit() {
        auto* menu = top<MainScreen>();
        if (!menu || stepFrames < 60 || !menu->exitButton || !menu->exitButton->IsEnabled()) return;
        if (!pictured("menu_again", menu->storyButton->IsEnabled(), [menu] {
                return Probes{{e2e::standingWidget("the story button", menu->storyButton.get()),
                               e2e::standingWidget("the exit button", menu->exitButton.get())},
                              {}};
            }))
            return;
        clickWidget(menu->exitButton.get());
        expectSwitch("the click on exit");
        go(kExitQuestion);
    }

    // Yes ends the program: the main loop stops by itself.
    void answerExit() {
        auto* popup = top<ConfirmationScreen>();
        if (!popup || !popup->timeline.IsFinished() || stepFrames < 5) return;
        if (!pictured("exit_question", popup->widgets.left->IsVisible(), [popup] {
                return Probes{{e2e::standingWidget("the yes button", popup->widgets.left.get()),
                               e2e::standingWidget("the no button", popup->widgets.right.get())},
                              {}};
            }))
            return;
        clickWidget(popup->widgets.left.get());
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
    AppServices services;
    shutdownApplication(services);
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

    const e2e::SeededRun seeded;
    SCOPED_TRACE(seeded.replayNote());
    RoadDriver driver;
    SavedRoad saved;
    std::string log;
    const RunResult result = roundgl::runProgram(
        switchToFirstScreen, [&driver] { driver.frame(); }, log, [&saved] { saved = loadSavedRoad(); });
    ASSERT_EQ(result, RunResult::Finished) << e2e::failureReport("the program did not run", seeded, log);
    // The pictures the run took, also when it stopped on the way.
    for (const Shot& shot : driver.shots) {
        EXPECT_TRUE(shot.seen) << shot.name;
        // A painted screen, not an empty or flat one.
        EXPECT_GE(shot.colours, 40u) << shot.name;
        EXPECT_EQ(shot.faults, std::vector<std::string>{}) << shot.name;
    }
    const std::string where = " after " + std::to_string(driver.frames) + " frames, " + std::to_string(driver.moves) +
                              " moves in " + std::to_string(driver.roundSeconds) + " s";
    ASSERT_FALSE(driver.failure.failed()) << e2e::failureReport(driver.failure.text() + where, seeded, log);
    ASSERT_EQ(driver.step, kExiting) << e2e::failureReport(std::string("stopped at step ") + driver.stepName() + where,
                                                           seeded, log);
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
    for (const Shot& shot : driver.shots) shots.push_back(shot.name);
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
