// The round's tutorial script (see TutorialScript.h) and GameScreen's part
// in it: queueing a block of hint panels, aiming them at board cells and
// buttons for the window, and the scripted steps of the lessons.

#include "game/screens/round/TutorialScript.h"

#include <cmath>
#include <memory>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "game/data/PlayerProfile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/round/GameHud.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "kiln/src/app/DeviceManager.h"

namespace {

// Arrow turns are in radians, so a quarter turn is half of pi.
constexpr float kHalfPi = 1.57079632679f;
constexpr float kFirstHintDelay = 1.0f;

using M = TutorialMark;

// The cell indices travel as floats because a and b also carry the pixel offsets of kOffset marks.
// AimHintPanel casts them back to int, which is exact for board-sized numbers.
M above(int x, int y) {
    return {M::kAboveCell, static_cast<float>(x), static_cast<float>(y), 0};
}
M rightOf(int x, int y) {
    return {M::kRightOfCell, static_cast<float>(x), static_cast<float>(y), kHalfPi};
}
M leftOf(int x, int y) {
    return {M::kLeftOfCell, static_cast<float>(x), static_cast<float>(y), -kHalfPi};
}
M cell(int x, int y) {
    return {M::kCell, static_cast<float>(x), static_cast<float>(y), 0};
}
M offset(float a, float b, float angle) {
    return {M::kOffset, a, b, angle};
}
// A mark of kind kNone. As an arrow it makes AimHintPanel set no pointer, and as a pass-through it
// leaves the panel's area unset.
const M kNo{};

// The table is built on the first call and never changes afterwards, so the pointers
// tutorialPlanFor hands out stay valid. Its order carries no meaning, because plans are found by
// id and the showing order comes from the ids of a BlockRule. The panels without a close button
// are exactly the swap lessons of swapLessonSecondCell, which HandleTutorialStep closes once the
// player acts.
const std::vector<TutorialPanelPlan>& allPlans() {
    static const std::vector<TutorialPanelPlan> plans = {
        {2, 0.6f, 0.3f, false, above(5, 2), kNo, cell(5, 2)},
        {3, 0.6f, 0.3f, false, above(3, 2), offset(710, -290, kHalfPi), cell(3, 2)},
        {4, 0.65f, 0.3f, true, offset(-295, -150, kHalfPi), kNo, kNo},
        {5, 0.65f, 0.3f, true, offset(-295, -390, kHalfPi), kNo, kNo},
        {9, 0.6f, 0.3f, false, above(1, 2), kNo, cell(1, 2)},
        {10, 0.65f, 0.3f, false, above(5, 2), kNo, cell(5, 2)},
        {11, 0.65f, 0.4f, true, {M::kRightOfMix, 0, 0, kHalfPi}, kNo, {M::kMixButton}},
        {12, 0.45f, 0.4f, true, {M::kAboveHint}, kNo, {M::kHintButton}},
        {13, 0.65f, 0.55f, true, offset(140, 410, 0), kNo, kNo},
        {16, 0.6f, 0.3f, false, above(1, 2), kNo, cell(1, 2)},
        {17, 0.65f, 0.3f, false, above(5, 2), kNo, cell(5, 2)},
        {42, 0.65f, 0.3f, true, kNo, kNo, kNo},
        {19, 0.6f, 0.3f, false, above(4, 0), kNo, cell(4, 0)},
        {20, 0.65f, 0.3f, true, kNo, kNo, kNo},
        {21, 0.6f, 0.3f, true, kNo, kNo, kNo},
        {22, 0.6f, 0.3f, true, kNo, kNo, kNo},
        {23, 0.6f, 0.3f, true, kNo, kNo, kNo},
        {24, 0.6f, 0.3f, true, kNo, kNo, kNo},
        {25, 0.6f, 0.3f, false, above(4, 1), kNo, cell(4, 1)},
        {26, 0.6f, 0.7f, true, rightOf(0, 5), leftOf(7, 4), kNo},
        {27, 0.6f, 0.6f, false, above(2, 5), kNo, cell(2, 5)},
        {41, 0.6f, 0.55f, false, rightOf(0, 6), kNo, cell(0, 6)},
        {28, 0.65f, 0.3f, true, offset(-295, -150, kHalfPi), kNo, kNo},
        {29, 0.6f, 0.3f, false, above(5, 1), kNo, cell(5, 1)},
        {30, 0.65f, 0.25f, true, above(4, 2), kNo, kNo},
        {31, 0.65f, 0.4f, true, {M::kRightOfPlate, 0, 0, kHalfPi}, kNo, kNo},
        {43, 0.65f, 0.4f, true, kNo, kNo, kNo},
    };
    return plans;
}

// One condition and the hints it queues. The game kind decides which fields count: stage and level
// for story rules, mechanics and pendingId for puzzle rules. The others hold fillers.
struct BlockRule {
    int number;
    int gameKind;
    int stage, level;       // story blocks
    const char* mechanics;  // puzzle blocks
    int pendingId;          // puzzle blocks: queued while this hint is pending
    bool beginsModeTutorial;
    std::vector<int> ids;
};

// No two story rules share a stage and level, and no two puzzle rules share a mechanics name, so
// at most one rule fits a round and the row order does not matter. A new rule must keep it so,
// since tutorialBlockFor stops at the first match.
const std::vector<BlockRule>& blockRules() {
    static const std::vector<BlockRule> rules = {
        {1, 0, 0, 0, nullptr, -1, false, {2, 3, 4, 5}},   {2, 0, 0, 1, nullptr, -1, false, {9, 10, 11, 12, 13}},
        {3, 0, 0, 2, nullptr, -1, false, {16, 17, 42}},   {4, 0, 0, 5, nullptr, -1, false, {19, 20}},
        {5, 0, 3, 1, nullptr, -1, false, {21}},           {6, 0, 0, 3, nullptr, -1, false, {22}},
        {7, 0, 2, 2, nullptr, -1, false, {23}},           {8, 0, 2, 0, nullptr, -1, false, {24, 25}},
        {9, 0, 1, 1, nullptr, -1, false, {26, 27}},       {10, 0, 1, 3, nullptr, -1, false, {41}},
        {11, 2, 0, 0, "memory_game", 28, true, {28, 29}}, {12, 2, 0, 0, "harvest", 30, true, {30}},
        {13, 2, 0, 0, "big_boom", 31, false, {31, 43}},
    };
    return rules;
}

bool matches(const BlockRule& rule, const TutorialRound& round) {
    if (round.gameKind != rule.gameKind) return false;
    // An empty pending function means no match, where calling it would throw. Puzzle rules need a
    // non-null mechanics name, because it is compared with a std::string.
    if (rule.gameKind == 2) return round.mechanics == rule.mechanics && round.pending && round.pending(rule.pendingId);
    if (round.storyStage != rule.stage || round.storyLevel != rule.level) return false;
    // The bonus and totem lessons wait until the player owns what they teach.
    if (rule.number == 2) return round.dynamiteLevel > 0;
    // When the level is still 0 the round gets no block at all, since no other rule has this stage
    // and level.
    if (rule.number == 3) return round.redTotemLevel > 0;
    return true;
}

// The size is asked for on each call, so aiming again after a resize uses the new window.
float windowWidth() {
    return static_cast<float>(kiln::DeviceManager::getInstance().getWidth());
}
float windowHeight() {
    return static_cast<float>(kiln::DeviceManager::getInstance().getHeight());
}

}  // namespace

TutorialBlock tutorialBlockFor(const TutorialRound& round) {
    TutorialBlock block;
    for (const BlockRule& rule : blockRules()) {
        if (!matches(rule, round)) continue;
        block.number = rule.number;
        block.beginsModeTutorial = rule.beginsModeTutorial;
        // The lookup is not checked for null here, so each id in blockRules needs a row in
        // allPlans.
        for (int id : rule.ids) block.panels.push_back(*tutorialPlanFor(id));
        break;
    }
    return block;
}

const TutorialPanelPlan* tutorialPlanFor(int id) {
    for (const TutorialPanelPlan& plan : allPlans())
        if (plan.id == id) return &plan;
    return nullptr;
}

// On false, x and y keep the values they came with.
bool swapLessonSecondCell(int id, int& x, int& y) {
    // Rows are hint id, x, y. The cell is the neighbour of the one the plan highlights: hint 2
    // goes from (5, 2) to (5, 3), while hint 41 goes sideways from (0, 6) to (1, 6).
    static const int kLessons[][3] = {{2, 5, 3},  {3, 3, 3},  {9, 1, 3},  {10, 5, 3}, {16, 1, 3}, {17, 5, 3},
                                      {19, 4, 1}, {25, 4, 2}, {27, 2, 6}, {29, 5, 2}, {41, 1, 6}};
    for (const auto& lesson : kLessons)
        if (lesson[0] == id) {
            x = lesson[1];
            y = lesson[2];
            return true;
        }
    return false;
}

TutorialMark swapLessonSecondArrow(int id) {
    int x = 0, y = 0;
    if (!swapLessonSecondCell(id, x, y)) return {};
    // Hint 41 swaps along a row, so its arrow stays on the right-hand side as in its plan. The
    // other lessons swap along a column and keep the arrow above.
    return id == 41 ? rightOf(x, y) : above(x, y);
}

// Takes a snapshot of the profile and story, lets tutorialBlockFor choose the block and turns its
// plans into panels in hintQueue. A round without a block leaves both the queue and the delay as
// they were.
void GameScreen::QueueTutorialHints() {
    const CPlayerProfile& profile = CPlayerProfile::getInstance();
    const CStoryStore& story = CStoryStore::getInstance();
    TutorialRound round;
    round.gameKind = profile.gameKind;
    round.storyStage = story.storyCurrentStage;
    round.storyLevel = story.currentLevel;
    round.mechanics = profile.mechanicsName;
    round.dynamiteLevel = profile.itemLevels[CPlayerProfile::BonusDynamite].current_level;
    round.redTotemLevel = profile.itemLevels[CPlayerProfile::TotemRed].current_level;
    round.pending = [](int id) { return CTutorialFlags::getInstance().IsPending(id); };
    const TutorialBlock block = tutorialBlockFor(round);
    if (block.panels.empty()) return;
    CRoundMode* mode = controller_ ? controller_->GetCurrentRoundMode() : nullptr;
    if (block.beginsModeTutorial && mode) mode->BeginTutorial();
    for (const TutorialPanelPlan& plan : block.panels) {
        auto panel = std::make_unique<TutorialPopupScreen>(plan.id, GuiAnchor(plan.anchorX, plan.anchorY), false);
        panel->closeButtonVisible = plan.closeButton;
        // At this point step is 0, so the panel gets the marks of its plan. The buttons those
        // marks refer to must already exist, because a missing widget leaves the arrow off.
        AimHintPanel(*panel);
        hintQueue.push_back(std::move(panel));
    }
    // The first panel shows a second after the round begins to play.
    hintDelay.Clear();
    hintDelay.AddSegment(kFirstHintDelay);
}

// Turns the plan's marks into window pixels for the current window size and lesson step, so it has
// to run again whenever either changes. Pointers can be set but not cleared, so a mark that gives
// no position leaves the earlier arrow in place.
void GameScreen::AimHintPanel(TutorialPopupScreen& panel) {
    const TutorialPanelPlan* plan = tutorialPlanFor(panel.GetId());
    if (!plan) return;
    const float w = windowWidth(), h = windowHeight(), s = hudScale(w, h);
    TutorialMark first = plan->arrow, pass = plan->passThrough;
    // A swap lesson past its first click points at its second cell (also after a relayout).
    int secondX = 0, secondY = 0;
    if (panel.step >= 1 && swapLessonSecondCell(plan->id, secondX, secondY)) {
        // Just the first arrow and the clickable cell move on. A second arrow, as in hint 3, is
        // still taken from the plan.
        first = swapLessonSecondArrow(plan->id);
        pass = cell(secondX, secondY);
    }
    // Fills out with the window rectangle a mark refers to. It answers false when there is none:
    // an empty mark, a bare offset, or a button that has not been created.
    auto rectOf = [&](const TutorialMark& mark, GuiRect& out) {
        CGuiContainer* widget = nullptr;
        switch (mark.kind) {
            case M::kAboveCell:
            case M::kRightOfCell:
            case M::kLeftOfCell:
            case M::kCell: {
                const BoardRect r = boardCellRect(static_cast<int>(mark.a), static_cast<int>(mark.b));
                out = {r.left, r.top, r.right, r.bottom};
                return true;
            }
            case M::kRightOfMix:
            case M::kMixButton:
                widget = mixButton.get();
                break;
            case M::kAboveHint:
            case M::kHintButton:
                widget = hintButton.get();
                break;
            case M::kRightOfPlate:
                widget = detailsButton.get();
                break;
            case M::kNone:
            case M::kOffset:
                return false;
        }
        if (!widget) return false;
        out = widget->GetRect();
        return true;
    };
    auto aim = [&](const TutorialMark& mark, bool second) {
        float x = 0, y = 0;
        GuiRect r;
        // Offsets are handled before rectOf, which refuses them. With w 1920, h 1080 and s 1,
        // offset(-295, -150) lands on (665, 390).
        if (mark.kind == M::kOffset) {
            x = std::floor(w / 2 + mark.a * s);
            y = std::floor(h / 2 + mark.b * s);
        } else if (!rectOf(mark, r)) {
            return;
        } else if (mark.kind == M::kAboveCell || mark.kind == M::kAboveHint) {
            x = (r.left + r.right) / 2;
            y = r.top;
        } else if (mark.kind == M::kLeftOfCell) {
            x = r.left;
            y = (r.top + r.bottom) / 2;
        } else {
            // Serves the right-of marks for cell, mix button and plate. The pure pass-through
            // kinds would end up here too, but no plan uses them as an arrow.
            x = r.right;
            y = (r.top + r.bottom) / 2;
        }
        if (second)
            panel.SetSecondPointer(x, y, mark.angle);
        else
            panel.SetPointer(x, y, mark.angle);
    };
    aim(first, false);
    aim(plan->secondArrow, true);
    GuiRect r;
    if (pass.kind != M::kNone && rectOf(pass, r)) panel.SetPassThroughArea(r.left, r.top, r.right, r.bottom);
}

// Advances the scripted step of the front hint. True means the event is used up here; false lets
// the host go on with it. The position is not compared with the highlighted cell, so events
// outside the panel's pass-through area must be held back before this call.
bool GameScreen::HandleTutorialStep(const InputEvent& event) {
    if (hintQueue.empty()) return false;
    TutorialPopupScreen& panel = *hintQueue.front();
    const int id = panel.GetId();
    int secondX = 0, secondY = 0;
    if (swapLessonSecondCell(id, secondX, secondY)) {
        if (panel.step == 0) {
            // Mere pointer movement must not count as the first click.
            if (event.type != kInputButtonDown && event.type != kInputButtonUp) return false;
            // The first click selects the highlighted chip; the lesson moves on to its second cell.
            if (controller_)
                controller_->HandleClick(static_cast<float>(static_cast<int>(event.x)),
                                         static_cast<float>(static_cast<int>(event.y)));
            // Counts the button as held, so that a drag on to the second cell also closes the
            // lesson below.
            pressed_ = true;
            // The step has to change before AimHintPanel runs, because that is what makes it
            // choose the second cell.
            panel.step = 1;
            AimHintPanel(panel);
            // Cell (5, 2) is the one the next panel of the block, hint 10, highlights.
            if (id == 9)
                if (CRoundMode* mode = controller_ ? controller_->GetCurrentRoundMode() : nullptr)
                    mode->SetNextBonusCell(5, 2);
            return true;
        }
        // The press on the second cell closes the lesson and goes on to swap the chips.
        if (!panel.IsDismissed() && (event.type != kInputPointerMoved || pressed_)) panel.Dismiss();
        return false;
    }
    // These two hints leave the mix button and the hint button clickable. The release closes the
    // panel and, as the answer is false, still goes on to the host.
    if ((id == 11 || id == 12) && panel.step == 0 && !panel.IsDismissed() && event.type == kInputButtonUp)
        panel.Dismiss();
    return false;
}
