/*
 * Checks the elements drawn around the board during a round by stepping their time by hand and
 * reading the state they end in. The start, win and lose sequences take the controller in Update
 * and count time only in matching level states, the last two also depending on the board's phase.
 * The totem heads and the game field move through Advance, which needs just a time step. The
 * closing tests cover the round mode that holds the elements: the order in which its two passes
 * update them and the places the standard set gets. The player profile is shared by the whole
 * process, so tests that depend on its game kind or mechanics set them first.
 */
#include <gtest/gtest.h>
#include <memory>

#include <cmath>
#include <string>
#include <vector>

#include "game/board/ElementDrawing.h"
#include "game/board/RoundElement.h"
#include "game/board/Scorer.h"
#include "game/board/TimerElement.h"
#include "game/data/PlayerProfile.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

TEST(StartSequence, BoardStartsAtAFifthAndPlayAfterItsLength) {
    CGameController controller;
    CStartSequenceElement start(0, 0, 200);
    controller.levelState = CGameController::kPlaying;
    start.Update(&controller, 0.5f);
    EXPECT_EQ(start.time, 0) << "it counts only in the start sequence state";

    controller.levelState = kLevelStartSequence;
    // One element runs through the rows without a reset, so until must increase. The board start
    // falls between 0.15 and 0.25 s, and the end between 1.3 and 1.35 s. The small tolerance in
    // the loop keeps rounding in the summed 0.05 s steps from dropping the last one.
    const struct {
        float until;
        bool beforeBoard, finished;
    } steps[] = {{0.15f, true, false}, {0.25f, false, false}, {1.3f, false, false}, {1.35f, false, true}};
    for (const auto& s : steps) {
        while (start.time + 0.05f <= s.until + 1e-4f) start.Update(&controller, 0.05f);
        EXPECT_EQ(start.IsBeforeBoardStart(), s.beforeBoard) << start.time;
        EXPECT_EQ(start.IsFinished(), s.finished) << start.time;
    }
}

TEST(WinSequence, SceneByMedalOrQuestTasks) {
    // Kind 0 picks the scene by medal, 0 to 2 being gold, silver and bronze, and ignores the
    // tasks, as the silver row with 3 tasks shows. Kind 1 goes by completed tasks instead. Values
    // without a scene of their own, such as medal 5 or no tasks, fall back to the plain win scene.
    const struct {
        int32_t gameKind;
        const char* mechanics;
        int32_t medal, tasks;
        const char* scene;
    } cases[] = {
        {0, "common", 0, 0, "finish_gold_vta"},
        {0, "common", 1, 3, "finish_silver_vta"},
        {0, "common", 2, 0, "finish_bronze_vta"},
        {0, "common", 5, 0, "vta_board_win"},
        {0, "dooms_day", 0, 0, "vta_board_win"},  // the boss fight keeps the plain scene
        {1, "common", 0, 2, "finish_completed_2_3_vta"},
        {1, "common", 0, 3, "finish_completed_3_3_vta"},
        {1, "common", 0, 0, "vta_board_win"},
        {2, "common", 0, 3, "vta_board_win"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CWinSequenceElement::SceneFor(c.gameKind, c.mechanics, c.medal, c.tasks), c.scene)
            << c.gameKind << " " << c.mechanics << " " << c.medal << " " << c.tasks;
}

// The win scene runs in the end check once the board's win is pending, holds
// 2.3 s, and takes the medal from the round's timer.
TEST(WinSequence, RunsOnAPendingWinAndHolds) {
    TestBoard t;
    CGameController& controller = *t.controller;
    CPlayerProfile::getInstance().gameKind = 0;
    CPlayerProfile::getInstance().mechanicsName = "common";
    // The timer is left untouched, and its medal in that state is gold, which the scene checked
    // below relies on.
    t.mode().AddElement("timer", std::make_unique<CTimerElement>(0, 0, -50));
    CWinSequenceElement win(0, 0, 200);
    CLoseSequenceElement lose(0, 0, 200);

    controller.levelState = kLevelEndCheck;
    win.Update(&controller, 1);
    EXPECT_EQ(win.time, 0) << "no win pending yet";
    t.board().phase = BOARD_WON_PENDING;
    win.Update(&controller, 1);
    // Updated in the same state as the win element to show that a pending win does not start the
    // lose scene.
    lose.Update(&controller, 1);
    EXPECT_EQ(win.time, 1);
    EXPECT_EQ(lose.time, 0);
    EXPECT_EQ(win.SceneId(), "finish_gold_vta");
    EXPECT_FALSE(win.IsFinished());
    controller.levelState = kLevelWinSequence;
    // Time carries over from the end check into the win state: 1 + 1.31 = 2.31 s, just past the
    // 2.3 s hold.
    win.Update(&controller, 1.31f);
    EXPECT_TRUE(win.IsFinished());
}

TEST(LoseSequence, RunsOnALossWithItsVariant) {
    TestBoard t;
    CGameController& controller = *t.controller;
    CLoseSequenceElement board(0, 0, 200), boss(0, 0, 200);
    boss.SetVariant(false);
    controller.levelState = kLevelEndCheck;
    // The pending and the settled loss both let the scene run, so two updates of one second add up
    // to 2.
    for (int32_t phase : {BOARD_LOST_PENDING, BOARD_LOST}) {
        t.board().phase = phase;
        board.Update(&controller, 1);
    }
    EXPECT_EQ(board.time, 2);
    controller.levelState = kLevelLoseSequence;
    // Only the boss element is updated here, in a single step long enough to finish its scene.
    boss.Update(&controller, 2.4f);
    EXPECT_TRUE(boss.IsFinished());
    EXPECT_EQ(board.SceneId(), "vta_board_lose");
    EXPECT_EQ(boss.SceneId(), "vta_lose_boss");
}

// Appearing, idling, firing and off, driven by the target the totems set.
TEST(HeadElement, SlotFollowsItsTarget) {
    CHeadElement head(0, 0, -100);
    const CHeadElement::SlotInfo& red = CHeadElement::kSlotInfo[0];
    // The marks split a slot's video: the appearance starts at m[0], the idle loop runs from m[2]
    // to m[3], and the firing part from m[3] to m[4].
    const float* m = red.marks;
    CHeadElement::Slot& s = head.slots[0];

    head.Advance(0.1f);
    EXPECT_EQ(s.state, CHeadElement::kOff);
    EXPECT_EQ(s.time, 0);

    // Off to available: the idle loop starts at a slot-dependent point.
    head.SetTotemState(0, 1);
    head.SetTotemState(3, 1);
    head.Advance(0.01f);
    EXPECT_EQ(s.state, CHeadElement::kIdling);
    // The step that changes the state does not add its own 0.01 s, so the time is exactly the
    // loop's start.
    EXPECT_FLOAT_EQ(s.time, m[2]) << "slot 0 starts at the loop's beginning";
    const float* m3 = CHeadElement::kSlotInfo[3].marks;
    // 438/1024 is about 0.43, so slot 3 enters its loop a little before the middle and does not
    // move in step with slot 0.
    EXPECT_FLOAT_EQ(head.slots[3].time, m3[2] + (m3[3] - m3[2]) * (438.0f / 1024.0f));

    // The idle loop wraps from m3 back by the loop's length.
    while (s.time < m[3] - 0.05f) head.Advance(0.05f);
    // The loop above stops within 0.05 s of m[3], so this step of 0.1 s is sure to cross the end
    // and force the wrap.
    head.Advance(0.1f);
    EXPECT_EQ(s.state, CHeadElement::kIdling);
    EXPECT_LT(s.time, m[3]);
    EXPECT_GE(s.time, m[2]);

    // Called up: straight to the firing part, at double speed, then held.
    head.SetTotemState(0, 2);
    head.Advance(0.01f);
    EXPECT_EQ(s.state, CHeadElement::kFiring);
    // The time jumps to m[3] from wherever the idle loop stood, again without adding the step.
    EXPECT_FLOAT_EQ(s.time, m[3]);
    head.Advance(0.1f);
    EXPECT_NEAR(s.time, m[3] + 0.2f, 1e-5);
    // Twenty steps at double speed ask for 4 s of video, which runs past the end of the firing
    // part and shows the clamp at m[4].
    for (int i = 0; i < 20; ++i) head.Advance(0.1f);
    EXPECT_EQ(s.state, CHeadElement::kFiring);
    EXPECT_FLOAT_EQ(s.time, m[4]) << "the last frame holds while the target stays 2";

    // Released: appears again from the start.
    head.SetTotemState(0, 0);
    head.Advance(0.1f);
    EXPECT_EQ(s.state, CHeadElement::kAppearing);
    EXPECT_EQ(s.time, m[0]);
    head.Advance(0.8f);
    EXPECT_EQ(s.state, CHeadElement::kIdling) << "an appearance ends in the idle loop";
    // The slot raises its own target once it has appeared; SetTotemState last asked for 0.
    EXPECT_EQ(s.target, CHeadElement::kIdling);

    // Not available: off at once.
    head.SetTotemState(0, 3);
    head.Advance(0.1f);
    EXPECT_EQ(s.state, CHeadElement::kOff);
    EXPECT_EQ(s.time, m[0]);
}

TEST(HeadElement, LowDetailHoldsTheIdlingHeadStill) {
    CHeadElement head(0, 0, -100);
    head.SetTotemState(0, 1);
    head.Advance(0.01f);
    head.Advance(0.3f);
    const float m2 = CHeadElement::kSlotInfo[0].marks[2];
    EXPECT_GT(head.VideoTime(0), m2);
    // Nothing advances between the two readings, so the flag acts when the video time is asked
    // for: it answers the loop's start whatever time the slot has reached.
    head.lowDetail = true;
    EXPECT_EQ(head.VideoTime(0), m2);
}

TEST(GameField, FieldPictureSwitchesOrFades) {
    CGameFieldElement field(0, 0, -100);
    // A duration of 0 replaces the picture at once, with no Advance needed.
    field.SetFieldPicture("picture_a", 0);
    EXPECT_EQ(field.fieldPicture, "picture_a");

    field.SetFieldPicture("picture_b", 2);
    EXPECT_EQ(field.fieldPicture, "picture_a");
    field.Advance(1);
    // Halfway through the 2 s fade, half of 255 is 127.5, cut to 127. The new name is taken over
    // only when the fade is complete, and the alpha is then back at 255.
    EXPECT_EQ(field.FadeAlpha(), 127);
    EXPECT_EQ(field.fieldPicture, "picture_a");
    field.Advance(1.01f);
    EXPECT_EQ(field.fieldPicture, "picture_b");
    EXPECT_EQ(field.FadeAlpha(), 255);
}

// Winning sets smile then idle: an idle character switches at once, the smile
// plays to its end and the character returns to idle.
TEST(GameField, CharacterPlaysQueuedAnimations) {
    CGameFieldElement field(0, 0, -100);
    field.Advance(0.01f);
    // Fixed lengths make the end of an animation predictable, whatever the character's real ones
    // are.
    field.characterLengths.fill(2.0f);
    field.next = CGameFieldElement::kSmile;
    field.after = CGameFieldElement::kIdle;
    field.Advance(0.1f);
    EXPECT_EQ(field.current, CGameFieldElement::kSmile);
    // The step that switches the animation leaves its time at 0. The next 1.5 s stay inside the 2
    // s smile, and a further 0.6 s make 2.1 and end it, after which the queued idle follows.
    EXPECT_EQ(field.characterTime, 0);
    field.Advance(1.5f);
    EXPECT_EQ(field.current, CGameFieldElement::kSmile);
    field.Advance(0.6f);
    EXPECT_EQ(field.current, CGameFieldElement::kIdle);
}

TEST(GameField, SneezeHotSpot) {
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    CGameFieldElement field(600, 700, -100);
    field.Advance(0.01f);
    field.characterLengths.fill(2.0f);
    // The hot spot is given relative to the element's own position, in layout units. An offset of
    // 60 to the side misses it, while 40 across and 50 up still hits.
    const float hx = 600 + layoutUnits(214), hy = 700 - layoutUnits(480);
    const struct {
        const char* what;
        const char* mechanics;
        float px, py;
        bool sneezes;
    } cases[] = {
        {"a click elsewhere", "common", hx + layoutUnits(60), hy, false},
        {"a boss-fight round", "dooms_day", hx, hy, false},
        {"the hot spot", "common", hx + layoutUnits(40), hy - layoutUnits(50), true},
    };
    for (const auto& c : cases) {
        profile.mechanicsName = c.mechanics;
        // The counter lives in the shared profile and may already be above zero, so only its
        // change is compared.
        const int32_t before = profile.achievements[26].count;
        field.next = CGameFieldElement::kIdle;
        field.OnClick(c.px, c.py);
        EXPECT_EQ(field.next == CGameFieldElement::kSneeze, c.sneezes) << c.what;
        EXPECT_EQ(profile.achievements[26].count - before, c.sneezes ? 1 : 0) << c.what;
    }
    // OnClick only queues the sneeze; this step makes it the current animation.
    field.Advance(0.01f);
    ASSERT_EQ(field.current, CGameFieldElement::kSneeze);
    const int32_t during = profile.achievements[26].count;
    field.OnClick(hx, hy);
    EXPECT_EQ(profile.achievements[26].count, during) << "a second click during the sneeze does not count";
    // The profile outlives this test, so the mechanics name set here is not left for the next one.
    profile.mechanicsName.clear();
}

TEST(ScoresElement, ShowsTheScoreFlooredToTens) {
    TestBoard t;
    t.board().scorer->AddScore(1234, 7);
    t.board().scorer->Update(1.1f);  // the shown score rises over 1 s
    // 1234 loses its last digit and shows as 1230. Without a controller the answer is 0.
    EXPECT_EQ(CScoresElement::ShownScore(t.controller.get()), 1230);
    EXPECT_EQ(CScoresElement::ShownScore(nullptr), 0);
}

namespace {
// Writes its name to a log it does not own whenever it is updated, which turns the update order
// into a list that can be compared. z is inherited and so is set in the body.
struct Recorder : CRoundElement {
    Recorder(std::vector<std::string>* log, const char* name, float pz) : log(log), name(name) { z = pz; }
    void Update(CGameController*, float) override { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};
}  // namespace

// The back pass runs the elements of z <= 0 and the front pass the others,
// each in z order with equal z in key order.
TEST(RoundElements, PassesRunInDepthOrder) {
    TestBoard t;
    std::vector<std::string> log;
    CRoundMode& mode = t.mode();
    // b_back and e_back share z = -100, so only their keys order them, and d_zero sits on the
    // boundary, which belongs to the back pass.
    mode.AddElement("a_front", std::make_unique<Recorder>(&log, "a_front", 200));
    mode.AddElement("b_back", std::make_unique<Recorder>(&log, "b_back", -100));
    mode.AddElement("c_back", std::make_unique<Recorder>(&log, "c_back", -300));
    mode.AddElement("d_zero", std::make_unique<Recorder>(&log, "d_zero", 0));
    mode.AddElement("e_back", std::make_unique<Recorder>(&log, "e_back", -100));
    // The last argument chooses the pass: false runs the back one, true the front one. Both write
    // to the same log, so its order covers the two together.
    mode.UpdateElements(t.controller.get(), 0.1f, false);
    mode.UpdateElements(t.controller.get(), 0.1f, true);
    EXPECT_EQ(log, (std::vector<std::string>{"c_back", "b_back", "e_back", "d_zero", "a_front"}));
}

// The standard set lands at the layout's places on a 1280 x 720 window.
TEST(RoundElements, StandardSetIsPlacedByTheLayout) {
    TestBoard t;
    addStandardElements(t.mode());
    const float k = elementLayoutScale();
    // dx and dy are layout offsets from the window's centre at (640, 360) and are scaled before
    // use; z is taken as it stands.
    const struct {
        const char* key;
        float dx, dy, z;
    } cases[] = {
        {"scores", 553, -450, 0},        {"timer", -471, -400, -50},       {"background", 0, 0, -300},
        {"gamefield", 0, 0, -100},       {"head", -461, 250, -100},        {"start_sequence", 203, -50, 200},
        {"win_sequence", 203, -50, 200}, {"lose_sequence", 203, -50, 200},
    };
    for (const auto& c : cases) {
        const CRoundElement* e = t.mode().GetElement(c.key);
        // ASSERT leaves the test at once if the key is unknown, because the pointer is
        // dereferenced right below.
        ASSERT_NE(e, nullptr) << c.key;
        // The scaled place is rounded down to a whole pixel: if the scale were 0.5, the timer's
        // -471 would give 640 - 235.5 = 404.5, and so 404.
        EXPECT_EQ(e->x, std::floor(640 + c.dx * k)) << c.key;
        EXPECT_EQ(e->y, std::floor(360 + c.dy * k)) << c.key;
        EXPECT_EQ(e->z, c.z) << c.key;
    }
}
