// The puzzle hub drawn on the GL device from the program's own start-up (its
// first screen replaced by the hub in this test only). The hub passes
// through each of its looks for a frame: the goddess's intro with the disc
// rising and the buttons sliding in, the spin after a stage change, the
// idle pose looking at the pointer while the disc turns and its pieces
// flash, the completion's reward pop; the reward is kept as
// puzzle_hub_reward.png and the plain hub as puzzle_hub.png in the test's
// build folder (and in G4_SHOT_DIR when that is set). Scenes and pictures
// the content lacks are skipped, never drawn; a hub that got its scenes
// covers the window with sky and statue.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/ElementDrawing.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A timeline of those segments, `time` into it.
void runAt(kiln::CSegmentTimeline& timeline, std::initializer_list<float> segments, float time) {
    timeline.Clear();
    for (const float d : segments) timeline.AddSegment(d);
    timeline.SetTime(time);
}

void finish(std::initializer_list<kiln::CSegmentTimeline*> timelines) {
    for (kiln::CSegmentTimeline* timeline : timelines) timeline->Finish();
}

// The hub at rest: no intro, no switch, no completion, the pointer ahead.
void plain(PuzzleScreen& hub) {
    finish({&hub.introTimeline, &hub.introTopTimeline, &hub.slideTimeline, &hub.discRiseTimeline, &hub.spinTimeline,
            &hub.switchTimeline, &hub.flashTimeline});
    hub.stageCompleted = false;
    hub.pointerX = kWidth / 2.0f;
    hub.pointerY = kHeight * 250.0f / 1080.0f;
}

// One look of the hub, set on the screen's fields for a frame.
using Look = roundgl::LookTour<PuzzleScreen>::Look;

const std::vector<Look>& looks() {
    static const std::vector<Look> all = {
        [](PuzzleScreen& hub) {  // the intro: camera moving, disc rising, buttons sliding in
            runAt(hub.introTimeline, {3.0f}, 2.0f);
            runAt(hub.introTopTimeline, {3.0f}, 2.0f);
            runAt(hub.slideTimeline, {2.0f, 1.0f}, 2.5f);
            runAt(hub.discRiseTimeline, {0.0f, 1.5f}, 0.75f);
        },
        [](PuzzleScreen& hub) {  // the spin after a stage change, the disc half turned
            plain(hub);
            runAt(hub.spinTimeline, {2.0f}, 1.0f);
            runAt(hub.switchTimeline, {1.0f}, 0.5f);
        },
        [](PuzzleScreen& hub) {  // the idle pose looking down left while the pieces flash
            plain(hub);
            hub.pointerX = 100;
            hub.pointerY = kHeight - 50;
            runAt(hub.flashTimeline, {0.5f}, 0.25f);
        },
    };
    return all;
}

// The completion's reward at full size (the item picture of the collection
// when the hub has none of its own yet).
void rewardShown(PuzzleScreen& hub) {
    plain(hub);
    hub.stageCompleted = true;
    runAt(hub.completionTimeline, {1.5f, 1.0f, 1.0f, 0.5f}, 3.0f);
    if (!hub.rewardPicture) hub.rewardPicture = elementAtlasPicture("collection_screen_atlas", "amber_active.png");
}

struct HubRun {
    roundgl::LookTour<PuzzleScreen> tour;
    bool rewardKept = false, shown = false;
    bool scenesLoaded = false;
    std::vector<uint32_t> reward = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    static void start() { roundgl::showFirst(new PuzzleScreen(false, false, false)); }

    void frame() {
        PuzzleScreen* hub = tour.next(looks());
        if (!hub) return;
        if (!rewardKept) {
            if (hub->completionTimeline.IsFinished()) {
                rewardShown(*hub);
                return;
            }
            rewardKept = roundgl::readWindow(kWidth, kHeight, reward);
            hub->completionTimeline.Finish();
            plain(*hub);
            return;
        }
        scenesLoaded = hub->statueBottomScene != nullptr;
        shown = roundgl::readWindow(kWidth, kHeight, pixels);
        roundgl::endRun();
    }
};

TEST(PuzzleHubDrawOnGl, EveryLookOfTheHubDrawsAndTheSkyAndStatueCoverTheWindow) {
    G4_NEEDS_DISPLAY_GL();
    HubRun run;
    std::string log;
    const RunResult result = roundgl::runDriver(HubRun::start, run, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(run.shown) << "frames " << run.tour.frames << "\n" << log;
    if (run.rewardKept) roundgl::keepShot("puzzle_hub_reward.png", kWidth, kHeight, run.reward);
    roundgl::keepShot("puzzle_hub.png", kWidth, kHeight, run.pixels);
    if (!run.scenesLoaded) GTEST_SKIP() << "the hub's scenes are not in the content yet";
    EXPECT_GE(roundgl::colourBoxCount(run.pixels, kWidth, kHeight), 40u);
}

}  // namespace
