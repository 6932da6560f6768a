// Every tutorial hint of every screen that shows one, met as a new player
// meets it, headless on the shipped content: the host is opened in the state
// that brings the hint, the hints in front of it are passed their own way,
// and once the hint has faded in, the way past it that the hint offers is
// clicked through the screen manager's input: its close button, a click in
// its pass-through area on the enabled widget it points at (answered "yes"
// where that widget asks first), or the two clicks of a swap lesson on the
// board. The hint must then finish, or the host give way to the screen the
// click opens. A hint that swallows its own way out fails here.
//
// The test lives with the developer screens, whose library opens every host.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/screens/records/AchievementsScreen.h"
#include "game/screens/results/LevelResultsScreen.h"
#include "game/screens/round/BigBoomInfoScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/screens/round/TutorialScript.h"
#include "game/screens/shop/ShopScreen.h"
#include "game/screens/story/StoryLevelScreen.h"
#include "game/screens/story/StoryMapRules.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenRoutes.h"
#include "tests/game/screens/ShippedScreenTest.h"
#include "tests/game/ui/GuiTestSupport.h"

namespace {

constexpr float kFrame = 0.05f;
constexpr int kMaxFrames = 600;    // 30 s of the game's time: the longest hint delay is 5 s
constexpr int kSettleFrames = 40;  // 2 s for a widget to slide into place

enum class Way {
    kCloseButton,  // the hint's own close button
    kTarget,       // what lies under the pass-through area
    kSwap,         // a swap lesson: its first cell, then the second one it moves on to
};

// What a hint's pass-through area lets the player reach: a widget's
// rectangle, or a quest step's marker, and whether it takes clicks.
struct Target {
    GuiRect rect;
    bool enabled = false;
};

Target widgetTarget(CGuiContainer* widget) {
    if (!widget) return {};
    return {widget->GetRect(), widget->IsEnabled()};
}

struct HintCase {
    const char* host;
    int id;
    // Prepares the stores and the profile and opens the host on top.
    std::function<BaseScreen*()> open;
    Way way;
    // Way::kTarget: what of the host lies under the hint's pass-through area.
    std::function<Target(BaseScreen&)> target = {};
    // The target asks first: its question is answered yes.
    bool confirm = false;
};

void frame() {
    updateScreens(kFrame);
    drawScreens();
}

// A click as the window delivers it: the pointer moves there, presses and
// lets go, then a frame hands the events to the top screen.
void clickAt(float x, float y) {
    for (int type : {kInputPointerMoved, kInputButtonDown, kInputButtonUp}) {
        const InputEvent e = guitest::pointer(type, x, y);
        postInputEvent(&e);
    }
    frame();
}

float centreX(const GuiRect& r) {
    return std::floor((r.left + r.right) / 2);
}
float centreY(const GuiRect& r) {
    return std::floor((r.top + r.bottom) / 2);
}

std::string describe(const GuiRect& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + ")";
}

bool inside(const GuiRect& r, float x, float y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool inside(const GuiRect& area, const Target& target) {
    return inside(area, centreX(target.rect), centreY(target.rect));
}

BaseScreen* showHost(BaseScreen* host) {
    switchScreen(host, true, false, false, 1.0f);
    updateScreens(0.0f);
    return host;
}

// The panels of a queue.
std::vector<TutorialPopupScreen*> panelsOf(const std::vector<std::unique_ptr<TutorialPopupScreen>>& queue) {
    std::vector<TutorialPopupScreen*> panels;
    for (const auto& panel : queue) panels.push_back(panel.get());
    return panels;
}

// The panels a host holds, in the order it serves them.
std::vector<TutorialPopupScreen*> hintsOf(BaseScreen& host) {
    if (auto* s = dynamic_cast<GameScreen*>(&host)) return panelsOf(s->hintQueue);
    if (auto* s = dynamic_cast<AchievementsScreen*>(&host)) return panelsOf(s->hintQueue);
    if (auto* s = dynamic_cast<QuestScreen*>(&host)) return panelsOf(s->hintQueue);
    if (auto* s = dynamic_cast<PuzzleScreen*>(&host)) return panelsOf(s->hintQueue);
    if (auto* s = dynamic_cast<QuestInfoScreen*>(&host)) return {s->hint.get()};
    if (auto* s = dynamic_cast<StoryLevelScreen*>(&host)) return {s->hint.get()};
    if (auto* s = dynamic_cast<StoryScreen*>(&host)) {
        if (s->tutorialDeferred) return {};
        return {s->tutorialHint.get()};
    }
    if (auto* s = dynamic_cast<ShopScreen*>(&host)) {
        std::vector<TutorialPopupScreen*> hints;
        for (const std::unique_ptr<TutorialPopupScreen>& hint : s->tutorialPanels) hints.push_back(hint.get());
        return hints;
    }
    if (auto* s = dynamic_cast<LevelResultsScreen*>(&host)) {
        std::vector<TutorialPopupScreen*> hints;
        if (s->growthPending) hints.push_back(s->levelUpHint.get());
        hints.push_back(s->unlockHintDynamite.get());
        hints.push_back(s->unlockHintRed.get());
        return hints;
    }
    return {};
}

// The hint the host serves now: its first live one.
TutorialPopupScreen* servedHint(BaseScreen& host) {
    for (TutorialPopupScreen* hint : hintsOf(host))
        if (hint && !hint->IsFinished()) return hint;
    return nullptr;
}

bool hintFinished(BaseScreen& host, int id) {
    for (TutorialPopupScreen* hint : hintsOf(host))
        if (hint && hint->GetId() == id) return hint->IsFinished();
    return true;  // the host has deleted it
}

bool fullyShown(const TutorialPopupScreen* hint) {
    return hint && hint->IsActive() && !hint->IsDismissed() && hint->GetAlpha() == 255;
}

// The centre of a board cell in window pixels.
void cellCentre(int x, int y, float& cx, float& cy) {
    const BoardRect r = boardCellRect(x, y);
    cx = std::floor((r.left + r.right) / 2);
    cy = std::floor((r.top + r.bottom) / 2);
}

// ---------------------------------------------------------------- hosts

LevelStart storyLevel(int stage, int level) {
    LevelStart start;
    start.mechanics = "common";
    start.gameKind = CPlayerProfile::GameStory;
    start.setsStoryPlace = true;
    start.storyStage = stage;
    start.storyLevel = level;
    return start;
}

LevelStart puzzleRound(const char* mechanics) {
    LevelStart start;
    start.mechanics = mechanics;
    start.gameKind = CPlayerProfile::GamePuzzle;
    return start;
}

// A round started as its level launcher starts it; the round host on top.
std::function<BaseScreen*()> round(const LevelStart& start, int dynamiteLevel = 0, int redLevel = 0) {
    return [start, dynamiteLevel, redLevel]() -> BaseScreen* {
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.itemLevels[CPlayerProfile::BonusDynamite].current_level = dynamiteLevel;
        profile.itemLevels[CPlayerProfile::TotemRed].current_level = redLevel;
        if (!startLevel(start)) return nullptr;
        updateScreens(0.0f);
        return getTopScreen();
    };
}

Target mixButton(BaseScreen& host) {
    return widgetTarget(static_cast<GameScreen&>(host).mixButton.get());
}
Target hintButton(BaseScreen& host) {
    return widgetTarget(static_cast<GameScreen&>(host).hintButton.get());
}

// The results of a story round with that unlock, or one that grows the temple.
std::function<BaseScreen*()> results(int32_t unlockType, bool growsTemple = false) {
    return [unlockType, growsTemple]() -> BaseScreen* {
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.gameKind = CPlayerProfile::GameStory;
        profile.mechanicsName = "common";
        profile.itemLevels[CPlayerProfile::BonusDynamite].current_level = 0;
        profile.itemLevels[CPlayerProfile::TotemRed].current_level = 0;
        auto* screen = new LevelResultsScreen();
        RoundEvaluation& result = screen->result;
        result.unlockType = unlockType;
        result.nextEnabled = result.replayEnabled = result.shopEnabled = true;
        result.evaluated = true;
        result.expBefore = profile.experience;
        if (growsTemple) {
            // Up to the first rank of a higher temple.
            const int temple = profile.FindRank(profile.experience).zigguratLevel;
            for (const RankRecord& rank : profile.rankTable)
                if (rank.zigguratLevel > temple) {
                    result.expGained = rank.start - profile.experience;
                    break;
                }
            result.rankChanged = true;
        }
        return showHost(screen);
    };
}

Target resultsShopButton(BaseScreen& host) {
    return widgetTarget(static_cast<LevelResultsScreen&>(host).shopButton.get());
}

// The shop of a story player who owns neither dynamite nor the red totem;
// `dynamiteSeen` leaves the red totem's hint to come.
std::function<BaseScreen*()> shop(bool dynamiteSeen) {
    return [dynamiteSeen]() -> BaseScreen* {
        CPlayerProfile& profile = CPlayerProfile::getInstance();
        profile.gameKind = CPlayerProfile::GameStory;
        profile.itemLevels[CPlayerProfile::BonusDynamite] = ItemLevel{0, 1, false};
        profile.itemLevels[CPlayerProfile::TotemRed] = ItemLevel{0, 1, false};
        if (dynamiteSeen) CTutorialFlags::getInstance().parts[ShopScreen::kTutorialIds[0]] = true;
        return showHost(new ShopScreen());
    };
}

Target shopBuyButton(BaseScreen& host) {
    return widgetTarget(static_cast<ShopScreen&>(host).buyButton.get());
}

// The quest map with its steps in the store: `medals` steps of alpha won,
// and `revealAlpha` an empty temple completed on this visit.
std::function<BaseScreen*()> questMap(int medals, bool revealAlpha = false) {
    return [medals, revealAlpha]() -> BaseScreen* {
        CQuestStore& store = CQuestStore::getInstance();
        store.Reset();
        store.UpdateStepStates();
        for (QuestStep& step : store.GetSteps())
            if (step.path == 0 && step.number <= medals) step.status = QuestStep::kBronze;
        store.UpdateStepStates();
        if (revealAlpha) {
            for (QuestStep& step : store.GetSteps())
                if (step.path == 0) step.status = QuestStep::kBronze;
            // The medallions lie in charlie and bravo: alpha is empty.
            store.goodMedallionPos = 2;
            store.evilMedallionPos = 1;
            store.completedPaths = 1u;
            store.finishAnimationsPlayed = 0;
        }
        return showHost(new QuestScreen());
    };
}

// The marker of the quest's first step, as the map placed it in the window.
Target questFirstStep(BaseScreen& host) {
    auto& map = static_cast<QuestScreen&>(host);
    if (map.markers.empty()) return {};
    const QuestStepMarker& marker = map.markers.front();
    const auto x = static_cast<float>(marker.screenX), y = static_cast<float>(marker.screenY);
    return {{x, y, x + 1, y + 1}, marker.status != QuestStep::kClosed};
}

std::function<BaseScreen*()> questInfo() {
    return []() -> BaseScreen* {
        CQuestStore::getInstance().Reset();
        auto* popup = new QuestInfoScreen(std::vector<QuestTaskBase*>{});
        pushScreen(popup, true, false, false, 1.0f);
        updateScreens(0.0f);
        return popup;
    };
}

Target questInfoClose(BaseScreen& host) {
    return widgetTarget(static_cast<QuestInfoScreen&>(host).closeButton.get());
}

// The puzzle screen, its hints before `id` seen (it shows one a visit);
// `completesStage` brings its first stage's last level won.
std::function<BaseScreen*()> puzzle(int id, int level, bool completesStage = false) {
    return [id, level, completesStage]() -> BaseScreen* {
        for (int seen = PuzzleScreen::kPlayHint; seen < id; ++seen)
            CTutorialFlags::getInstance().parts[static_cast<size_t>(seen)] = true;
        CPuzzleStore& store = CPuzzleStore::getInstance();
        store.lastSelectedStage = 0;
        PuzzleStage& stage = store.GetStages()[0];
        stage.level = completesStage ? static_cast<int>(stage.levels.size()) : level;
        return showHost(new PuzzleScreen(false, false, false));
    };
}

Target puzzleCollection(BaseScreen& host) {
    return widgetTarget(static_cast<PuzzleScreen&>(host).collectionButton.get());
}

std::function<BaseScreen*()> storyMap() {
    return []() -> BaseScreen* {
        CStoryStore& story = CStoryStore::getInstance();
        story.storyProgress = 0;
        story.storyCurrentStage = 0;
        story.conversationsShowed = 0xFFFFFFFFu;  // the first conversations are behind
        return showHost(new StoryScreen(false));
    };
}

Target purpleTotem(BaseScreen& host) {
    return widgetTarget(static_cast<StoryScreen&>(host).totemButtons[storymap::kPurple].get());
}

std::function<BaseScreen*()> storyLevels() {
    return []() -> BaseScreen* {
        CStoryStore& story = CStoryStore::getInstance();
        story.storyProgress = 0;
        story.storyCurrentStage = 0;
        story.currentLevel = 0;
        return showHost(new StoryLevelScreen(false));
    };
}

Target storyPlay(BaseScreen& host) {
    return widgetTarget(static_cast<StoryLevelScreen&>(host).playButton.get());
}

std::function<BaseScreen*()> achievements() {
    return []() -> BaseScreen* { return showHost(new AchievementsScreen(false)); };
}

const std::vector<HintCase>& hintCases() {
    using W = Way;
    static const std::vector<HintCase> cases = {
        // The round host: the story's first levels and the puzzle rounds of three mechanics.
        {"round", 2, round(storyLevel(0, 0)), W::kSwap},
        {"round", 3, round(storyLevel(0, 0)), W::kSwap},
        {"round", 4, round(storyLevel(0, 0)), W::kCloseButton},
        {"round", 5, round(storyLevel(0, 0)), W::kCloseButton},
        {"round", 9, round(storyLevel(0, 1), 1), W::kSwap},
        {"round", 10, round(storyLevel(0, 1), 1), W::kSwap},
        {"round", 11, round(storyLevel(0, 1), 1), W::kTarget, mixButton},
        {"round", 12, round(storyLevel(0, 1), 1), W::kTarget, hintButton},
        {"round", 13, round(storyLevel(0, 1), 1), W::kCloseButton},
        {"round", 16, round(storyLevel(0, 2), 0, 1), W::kSwap},
        {"round", 17, round(storyLevel(0, 2), 0, 1), W::kSwap},
        {"round", 42, round(storyLevel(0, 2), 0, 1), W::kCloseButton},
        {"round", 19, round(storyLevel(0, 5)), W::kSwap},
        {"round", 20, round(storyLevel(0, 5)), W::kCloseButton},
        {"round", 21, round(storyLevel(3, 1)), W::kCloseButton},
        {"round", 22, round(storyLevel(0, 3)), W::kCloseButton},
        {"round", 23, round(storyLevel(2, 2)), W::kCloseButton},
        {"round", 24, round(storyLevel(2, 0)), W::kCloseButton},
        {"round", 25, round(storyLevel(2, 0)), W::kSwap},
        {"round", 26, round(storyLevel(1, 1)), W::kCloseButton},
        {"round", 27, round(storyLevel(1, 1)), W::kSwap},
        {"round", 41, round(storyLevel(1, 3)), W::kSwap},
        {"round", 28, round(puzzleRound("memory_game")), W::kCloseButton},
        {"round", 29, round(puzzleRound("memory_game")), W::kSwap},
        {"round", 30, round(puzzleRound("harvest")), W::kCloseButton},
        {"round", 31, round(puzzleRound("big_boom")), W::kCloseButton},
        {"round", 43, round(puzzleRound("big_boom")), W::kCloseButton},
        // The level results: an unlock points at the shop; a temple growth explains itself.
        {"results", 6, results(29), W::kTarget, resultsShopButton},
        {"results", 14, results(17), W::kTarget, resultsShopButton},
        {"results", 18, results(0, true), W::kCloseButton},
        // The shop: the first purchases it asks for, and the way out.
        {"shop", 7, shop(false), W::kTarget, shopBuyButton, true},
        {"shop", 8, shop(false), W::kCloseButton},
        {"shop", 15, shop(true), W::kTarget, shopBuyButton, true},
        // The quest details popup and the quest map.
        {"quest info", 34, questInfo(), W::kTarget, questInfoClose},
        {"quest map", 32, questMap(0), W::kCloseButton},
        {"quest map", 33, questMap(0), W::kTarget, questFirstStep},
        {"quest map", 35, questMap(1), W::kCloseButton},
        {"quest map", 36, questMap(0, true), W::kCloseButton},
        // The puzzle screen.
        {"puzzle", 38, puzzle(38, 0), W::kCloseButton},
        {"puzzle", 39, puzzle(39, 1), W::kCloseButton},
        {"puzzle", 40, puzzle(40, 0, true), W::kTarget, puzzleCollection},
        // The story map, its level choice, and the achievements.
        {"story map", 0, storyMap(), W::kTarget, purpleTotem},
        {"story levels", 1, storyLevels(), W::kTarget, storyPlay},
        {"achievements", 37, achievements(), W::kCloseButton},
    };
    return cases;
}

const HintCase* caseOf(const std::string& host, int id) {
    for (const HintCase& c : hintCases())
        if (c.host == host && c.id == id) return &c;
    return nullptr;
}

class HintWaysOutTest : public screentest::ShippedScreenTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadShipped({}));
        loadResourceLists();
        loadFontList(1280);
        setLargeMemoryQuery([] { return true; });  // no loading screen in front of a round
        // The results and the level choice open the shop through its route.
        screenRouteHook() = [](const ScreenRequest& request) -> std::unique_ptr<BaseScreen> {
            if (request.route == ScreenRoute::Shop) return std::make_unique<ShopScreen>();
            return nullptr;
        };
    }
    void TearDown() override {
        screenRouteHook() = nullptr;
        setLargeMemoryQuery(nullptr);
        CQuestStore::release();
        CPuzzleStore::release();
        CStoryStore::release();
        ShippedScreenTest::TearDown();
    }

    // A new player with tutorials on and the shipped quest and puzzles.
    static void newPlayer() {
        CPlayerProfile::release();
        static_cast<void>(CPlayerProfile::getInstance());
        CTutorialFlags::getInstance().Reset();
        CQuestStore::release();
        CQuestStore::getInstance().Load("game_quest_mod");
        CPuzzleStore::release();
        CPuzzleStore::getInstance().Load("game_puzzle_mod");
    }
};

// Takes the hint `hint` of `host` its case's way. Answers what went wrong, or
// nothing once the clicks are made.
std::string takeWayPast(BaseScreen& host, TutorialPopupScreen& hint, const HintCase& c) {
    switch (c.way) {
        case Way::kCloseButton: {
            // Clicked where it stands, shown or not: a hidden one takes nothing.
            const GuiRect r = hint.closeButton->GetRect();
            clickAt(centreX(r), centreY(r));
            return {};
        }
        case Way::kTarget: {
            // A target may still slide into place under the hint.
            Target target = c.target(host);
            for (int i = 0; i < kSettleFrames && !(target.enabled && inside(hint.passThrough, target)); ++i) {
                frame();
                target = c.target(host);
            }
            if (!target.enabled) return "what lies under the pass-through area takes no click";
            const float x = centreX(target.rect), y = centreY(target.rect);
            if (!inside(hint.passThrough, target))
                return "the target's centre (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") lies outside the hint's pass-through area " + describe(hint.passThrough);
            clickAt(x, y);
            if (!c.confirm) return {};
            frame();  // the question goes up
            auto* question = dynamic_cast<ConfirmationScreen*>(getTopScreen());
            if (!question) return "the widget asked nothing";
            const GuiRect yes = question->widgets.left->GetRect();
            for (int i = 0; i < 40 && getTopScreen() == question; ++i) {
                clickAt(centreX(yes), centreY(yes));
                for (int j = 0; j < 5; ++j) frame();
            }
            return getTopScreen() == question ? "the question was never answered" : "";
        }
        case Way::kSwap: {
            const TutorialPanelPlan* plan = tutorialPlanFor(hint.GetId());
            int secondX = 0, secondY = 0;
            if (!plan || !swapLessonSecondCell(hint.GetId(), secondX, secondY)) return "no swap lesson";
            for (const auto& [cellX, cellY] :
                 {std::pair{static_cast<int>(plan->passThrough.a), static_cast<int>(plan->passThrough.b)},
                  std::pair{secondX, secondY}}) {
                float x = 0, y = 0;
                cellCentre(cellX, cellY, x, y);
                if (!inside(hint.passThrough, x, y))
                    return "cell (" + std::to_string(cellX) + ", " + std::to_string(cellY) +
                           ") lies outside the hint's pass-through area";
                clickAt(x, y);
            }
            return {};
        }
    }
    return "no way";
}

// The host opened for `c`, with the hints in front of it passed their own
// way, and `c`'s hint fully shown; null with a failure otherwise.
TutorialPopupScreen* reachHint(BaseScreen& host, const HintCase& c) {
    for (int i = 0; i < kMaxFrames; ++i) {
        frame();
        // A big-boom round opens with its tasks: the player reads and closes them.
        if (auto* tasks = dynamic_cast<BigBoomInfoScreen*>(getTopScreen());
            tasks && getScreenBelowTop() == &host && tasks->open && tasks->Opacity() >= 1.0f) {
            const GuiRect r = tasks->closeButton->GetRect();
            clickAt(centreX(r), centreY(r));
            continue;
        }
        if (getTopScreen() != &host && getScreenBelowTop() != &host) break;
        if (getTopScreen() != &host) continue;
        TutorialPopupScreen* hint = servedHint(host);
        if (!fullyShown(hint)) continue;
        if (hint->GetId() == c.id) return hint;
        const HintCase* before = caseOf(c.host, hint->GetId());
        if (!before) {
            ADD_FAILURE() << "hint " << hint->GetId() << " in front has no case";
            return nullptr;
        }
        const std::string problem = takeWayPast(host, *hint, *before);
        if (!problem.empty()) {
            ADD_FAILURE() << "hint " << hint->GetId() << " in front: " << problem;
            return nullptr;
        }
    }
    ADD_FAILURE() << "the hint never showed fully"
                  << (getTopScreen() != &host && getScreenBelowTop() != &host
                          ? " (the host went)"
                          : " within " + std::to_string(kMaxFrames) + " frames");
    return nullptr;
}

TEST_F(HintWaysOutTest, EveryHintLetsThePlayerPastItTheWayItOffers) {
    for (const HintCase& c : hintCases()) {
        SCOPED_TRACE(std::string(c.host) + " hint " + std::to_string(c.id));
        resetScreenManager();
        newPlayer();
        BaseScreen* host = c.open();
        ASSERT_NE(host, nullptr);
        TutorialPopupScreen* hint = reachHint(*host, c);
        if (!hint) continue;
        const std::string problem = takeWayPast(*host, *hint, c);
        if (!problem.empty()) {
            ADD_FAILURE() << problem;
            continue;
        }
        bool past = false;
        for (int i = 0; i < 40 && !past; ++i) {
            past = getTopScreen() != host || hintFinished(*host, c.id);
            if (!past) frame();
        }
        EXPECT_TRUE(past) << "the hint is still up and the host still there";
        EXPECT_TRUE(CTutorialFlags::getInstance().enableFlag);
    }
    resetScreenManager();
}

}  // namespace
