// The game controller: the level states and their timers, input only while
// playing and unpaused, the win and lose roads, the next round mode, and
// the game sound bank's shipped files.

#include "game/board/GameController.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "game/board/Board.h"
#include "game/board/RoundElementSeams.h"
#include "game/board/RoundMode.h"
#include "game/board/Scorer.h"
#include "game/data/PlayerProfile.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

constexpr float kFrame = 0.1f;

// A round mode steered from outside: a test keeps a raw pointer after handing it over and changes
// the fields mid-round. A result of 0 lets the round go on, 1 wins it and -1 loses it.
class TestMode : public CRoundMode {
public:
    int32_t GetResult() override { return result; }
    bool HasEndAnimation() override { return endAnimation; }
    bool IsEndAnimationDone() override { return !endAnimation || endAnimationDone; }
    void GetStateDurations(float (&out)[kStateCount]) override {
        // The base fills the whole array first; called afterwards, it could overwrite the entry
        // for state 2.
        CRoundMode::GetStateDurations(out);
        out[2] = introTwo;
    }
    int32_t result = 0;
    bool endAnimation = false;
    bool endAnimationDone = false;
    float introTwo = 0;
};

// A frame as the game screen runs it.
void frame(CGameController& c, float dt = kFrame) {
    c.Update(dt);
    c.DrawBack(dt);
    c.DrawBoard();
    c.DrawFront(dt);
}

// Frames until the state is reached (at most `limit` frames); the states passed, in order.
std::vector<int32_t> runUntil(CGameController& c, int32_t state, int limit = 400) {
    std::vector<int32_t> seen;
    // The state is tested before each frame, so nothing runs if it is already reached. Running out
    // of frames is no failure here; the caller has to check the state.
    for (int i = 0; i < limit && c.levelState != state; ++i) {
        frame(c);
        // Repeats are folded into one entry, and the state at the call is listed only if a frame
        // ends in it.
        if (seen.empty() || seen.back() != c.levelState) seen.push_back(c.levelState);
    }
    return seen;
}

TEST(GameController, LevelStatesRunFromTheIntroIntoPlay) {
    CGameController c;
    EXPECT_EQ(c.levelState, CGameController::kNoLevel);
    EXPECT_EQ(c.GetBoard(), nullptr);
    c.SetRoundMode(std::make_unique<TestMode>());
    c.Start();
    ASSERT_NE(c.GetBoard(), nullptr);
    EXPECT_EQ(c.levelState, CGameController::kIntro1);
    // FLT_MAX is more than frame times can add up to, so states 5 and 6 cannot end by their timer.
    // The others have no duration of their own in this mode.
    for (int s = 0; s < CGameController::kStateCount; ++s)
        EXPECT_EQ(c.duration[s], s == 5 || s == 6 ? FLT_MAX : 0.0f) << s;

    // The intro states pass one per update.
    const std::vector<int32_t> expected = {2, 3, 4};
    for (int32_t next : expected) {
        frame(c);
        EXPECT_EQ(c.levelState, next);
    }
    // The start sequence holds the board for 0.2 s and hands over to play after 1.3 s.
    frame(c);
    EXPECT_EQ(c.levelState, CGameController::kStartSequence);
    EXPECT_EQ(c.GetBoard()->clock, 0.0f) << "the board waits for the start sequence";
    int frames = 1;
    // The cap of 100 frames turns a start sequence that never ends into a failed check instead of
    // a hang.
    while (c.levelState == CGameController::kStartSequence && frames < 100) {
        frame(c);
        ++frames;
    }
    EXPECT_EQ(c.levelState, CGameController::kPlaying);
    // The board runs for about 1.3 - 0.2 = 1.1 s of the sequence; the bounds leave room for whole
    // frames.
    EXPECT_GT(c.GetBoard()->clock, 0.9f);
    EXPECT_LT(c.GetBoard()->clock, 1.4f);
    // 1.3 s at 0.1 s a frame is 13 frames, with some slack for float sums and the frames at either
    // end.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 16);
    // A common round stays in play.
    const float playBefore = CPlayerProfile::getInstance().roundRecord.playTime;
    for (int i = 0; i < 20; ++i) frame(c);
    EXPECT_EQ(c.levelState, CGameController::kPlaying);
    // 20 frames of 0.1 s give 2.0 s. The difference is taken because the record already holds a
    // value before the loop.
    EXPECT_NEAR(CPlayerProfile::getInstance().roundRecord.playTime - playBefore, 2.0f, 1e-3f);
}

TEST(GameController, StateTimersHoldAtTheirDurationAndStopWhilePaused) {
    CGameController c;
    auto owned = std::make_unique<TestMode>();
    TestMode* mode = owned.get();
    // 0.25 s lies between two and three frames, so the last frame overshoots and shows whether the
    // timer is cut off at its duration.
    mode->introTwo = 0.25f;
    c.SetRoundMode(std::move(owned));
    c.Start();
    frame(c);
    ASSERT_EQ(c.levelState, 2);
    frame(c);
    frame(c);
    EXPECT_EQ(c.levelState, 2);
    // Three frames have run but only two count: the frame that enters state 2 adds no time to it.
    EXPECT_FLOAT_EQ(c.elapsed[2], 0.2f);
    c.Freeze(true);
    for (int i = 0; i < 5; ++i) frame(c);
    EXPECT_EQ(c.levelState, 2);
    EXPECT_FLOAT_EQ(c.elapsed[2], 0.2f);
    // One second is far more than the 0.05 s left, yet the timer reports no end while frozen.
    EXPECT_FALSE(c.AdvanceStateTimer(1.0f));
    c.Freeze(false);
    frame(c);
    EXPECT_EQ(c.levelState, 3);
    EXPECT_FLOAT_EQ(c.elapsed[2], 0.25f) << "held at the duration";
}

TEST(GameController, InputReachesTheBoardOnlyWhilePlayingAndUnpaused) {
    // Each row departs from the one case that works, playing, unpaused and on the board, in a
    // single condition.
    const struct {
        int32_t state;
        bool paused;
        bool onBoard;
        bool reaches;
    } cases[] = {
        {CGameController::kStartSequence, false, true, false}, {CGameController::kPlaying, false, true, true},
        {CGameController::kPlaying, true, true, false},        {CGameController::kPlaying, false, false, false},
        {CGameController::kEndCheck, false, true, false},      {CGameController::kWinSequence, false, true, false},
    };
    for (const auto& k : cases) {
        for (bool drag : {false, true}) {
            // A fresh board for every case, so a selection or swap from an earlier one cannot
            // count as reached.
            boardtest::TestBoard t;
            // Each row is the one before shifted by a cell, so no two neighbours share a colour
            // and the board starts without lines.
            t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb"});
            t.controller->SetState(k.state);
            t.controller->paused = k.paused;
            const float px = k.onBoard ? boardCellToScreenX(3) : boardCellToScreenX(-3);
            const float py = boardCellToScreenY(4);
            EXPECT_EQ(t.controller->IsOnBoard(px, py), k.onBoard);
            bool reached = false;
            if (drag) {
                // A drag from the selected chip onto its neighbour swaps them.
                ASSERT_TRUE(t.board().Select(2, 4));
                // Kept as a pointer because after a swap the cell no longer holds this chip.
                CChip* dragged = t.board().selected;
                t.controller->HandlePointerMove(px, py);
                // Either sign is enough: another chip in the cell, or the dragged chip in motion.
                reached = t.board().cells[2][4].chip != dragged || dragged->motion != CHIP_MOTION_NONE;
            } else {
                t.controller->HandleClick(px, py);
                reached = t.board().selected == t.board().cells[3][4].chip;
            }
            EXPECT_EQ(reached, k.reaches) << "state " << k.state << " paused " << k.paused << " drag " << drag;
        }
    }
}

TEST(GameController, WinWaitsForTheEndAnimationThenRecordsAndPlaysTheSequence) {
    CGameController c;
    auto owned = std::make_unique<TestMode>();
    TestMode* mode = owned.get();
    mode->endAnimation = true;
    c.SetRoundMode(std::move(owned));
    c.Start();
    runUntil(c, CGameController::kPlaying);
    c.GetBoard()->scorer->AddScore(250, 6);
    mode->result = 1;
    runUntil(c, CGameController::kEndCheck);
    // Meant to run out: 60 frames, or 6 s, pass with the animation unfinished, and the state must
    // not move.
    runUntil(c, CGameController::kWinSequence, 60);
    EXPECT_EQ(c.levelState, CGameController::kEndCheck) << "the end animation is not done";
    EXPECT_EQ(c.GetBoard()->phase, BOARD_WON);
    // The board is already won, but the profile learns of it only when the end check is left.
    EXPECT_FALSE(CPlayerProfile::getInstance().roundRecord.won);
    mode->endAnimationDone = true;
    frame(c);
    EXPECT_EQ(c.levelState, CGameController::kWinSequence);
    EXPECT_TRUE(CPlayerProfile::getInstance().roundRecord.won);
    EXPECT_EQ(CPlayerProfile::getInstance().roundRecord.score, 250);
    // The win sequence holds 2.3 s, then the results and the end of the level.
    EXPECT_EQ(runUntil(c, CGameController::kDone), (std::vector<int32_t>{8, 10, 11}));
    // At kDone the controller gives out neither board nor mode, so everything read from them has
    // to be checked earlier.
    EXPECT_EQ(c.GetBoard(), nullptr);
    EXPECT_EQ(c.GetCurrentRoundMode(), nullptr);
}

TEST(GameController, LossPlaysTheLoseSequenceWithoutTheWonFlag) {
    CGameController c;
    auto owned = std::make_unique<TestMode>();
    TestMode* mode = owned.get();
    c.SetRoundMode(std::move(owned));
    c.Start();
    runUntil(c, CGameController::kPlaying);
    mode->result = -1;
    const std::vector<int32_t> states = runUntil(c, CGameController::kDone);
    // With no end animation the end check (6) passes at once. The win sequence (8) is missing and
    // 9 takes its place before the shared states 10 and 11.
    EXPECT_EQ(states, (std::vector<int32_t>{6, 9, 10, 11}));
    EXPECT_FALSE(CPlayerProfile::getInstance().roundRecord.won);
}

TEST(GameController, AFinishedBoardMovesToTheNextModeAndEndsAfterTheLast) {
    CGameController c;
    std::vector<std::unique_ptr<CRoundMode>> modes;
    // The pointers stay good when the vector is moved into the controller, since the modes live on
    // the heap and only their owners move.
    auto* first = static_cast<TestMode*>(modes.emplace_back(std::make_unique<TestMode>()).get());
    auto* second = static_cast<TestMode*>(modes.emplace_back(std::make_unique<TestMode>()).get());
    c.SetRoundModes(std::move(modes));
    EXPECT_EQ(first->controller, &c);
    c.Start();
    runUntil(c, CGameController::kPlaying);
    // Sets the end check and a finished board by hand while the mode's result is still 0, so the
    // round ends with neither a win nor a loss.
    c.SetState(CGameController::kEndCheck);
    c.GetBoard()->phase = BOARD_DONE;
    frame(c);
    EXPECT_EQ(c.levelState, CGameController::kNextMode);
    // The change of mode takes two frames: one into kNextMode, one that makes the second mode
    // current and is back at the first intro state.
    frame(c);
    EXPECT_EQ(c.levelState, CGameController::kIntro1);
    EXPECT_EQ(c.currentIndex, 1);
    EXPECT_EQ(c.GetCurrentRoundMode(), second);
    EXPECT_NE(c.GetBoard(), nullptr);
    runUntil(c, CGameController::kPlaying);
    c.SetState(CGameController::kEndCheck);
    c.GetBoard()->phase = BOARD_DONE;
    frame(c);
    frame(c);
    // The same two frames after the last mode lead to the end, as no mode is left to start.
    EXPECT_EQ(c.levelState, CGameController::kDone);
    EXPECT_EQ(c.GetCurrentRoundMode(), nullptr);
}

// SetPaused and the paused flag are separate: the first switches the hints, while the flag is what
// holds back input in the cases above. One cannot stand in for the other.
TEST(GameController, PausingTurnsTheHintsOffAndBackOn) {
    boardtest::TestBoard t;
    t.controller->SetPaused(true);
    EXPECT_FALSE(t.board().hints.active);
    EXPECT_FALSE(t.controller->paused) << "SetPaused leaves the freeze alone";
    t.controller->SetPaused(false);
    EXPECT_TRUE(t.board().hints.active);
}

TEST(GameSounds, EveryBankSoundIsShippedOnceAsAWaveFile) {
    std::set<std::string> names;
    for (const GameSoundEntry& entry : gameSoundTable()) {
        // insert reports false in second for a name already in the set, which catches duplicates.
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        const std::filesystem::path file = std::filesystem::path(buildpaths::runDir()) / entry.file;
        std::ifstream in(file, std::ios::binary);
        char header[12] = {};
        // Fails for a missing file and for one shorter than 12 bytes, and stops the test before
        // the header is compared.
        ASSERT_TRUE(in.read(header, sizeof header)) << file;
        EXPECT_EQ(std::string(header, 4), "RIFF") << file;
        // A wave file starts with "RIFF", a 4-byte size and then "WAVE", hence offset 8. The
        // length is passed because the tags have no terminating null.
        EXPECT_EQ(std::string(header + 8, 4), "WAVE") << file;
        // A floor on the size catches files that have a valid header but next to no sound.
        EXPECT_GT(std::filesystem::file_size(file), 2000u) << file;
    }
    // The combo sounds must run from 2 to 10 without a gap.
    for (int n = 2; n <= 10; ++n) EXPECT_TRUE(names.count("sfx_combo_" + std::to_string(n))) << n;
}

}  // namespace
