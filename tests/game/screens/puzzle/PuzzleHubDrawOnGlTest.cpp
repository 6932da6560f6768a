// The puzzle hub drawn on the GL device from the program's own start-up (its
// first screen replaced by the hub in this test only, tutorial hints off so
// that nothing covers it). The hub passes through each of its looks for a
// frame: the goddess's intro with the disc rising and the buttons sliding
// in, the spin after a stage change, the idle pose looking at the pointer
// while the pieces flash, the completion's reward pop. Each is read back and
// probed where it differs from the plain hub: the buttons and plates stand
// in their places at rest and not yet during the intro, the disc turns, the
// eyes follow the pointer, the reward stands over the disc. The reward is
// kept as puzzle_hub_reward.png, the looks as puzzle_hub_look<n>.png and
// the plain hub as puzzle_hub.png in the test's build folder (and in
// G4_SHOT_DIR when that is set); its scenes cover the window with sky and
// statue.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/ElementDrawing.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/ShotProbe.h"
#include "tests/support/TestSupport.h"

namespace {

using shotprobe::around;
using shotprobe::Box;
using shotprobe::Hue;
using shotprobe::Rgb;
using shotprobe::Shot;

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

// The hub at rest: no intro, no switch, no completion, the pointer ahead,
// the pieces as the stage has them (none for a new player) after a flash.
void plain(PuzzleScreen& hub) {
    finish({&hub.introTimeline, &hub.introTopTimeline, &hub.slideTimeline, &hub.discRiseTimeline, &hub.spinTimeline,
            &hub.switchTimeline, &hub.flashTimeline});
    hub.RefreshPieces();
    hub.stageCompleted = false;
    hub.pointerX = kWidth / 2.0f;
    hub.pointerY = kHeight * 250.0f / 1080.0f;
}

// The program's clock advances 40 ms a frame: a look set on the screen is
// drawn after one such step.
constexpr float kFrame = 0.04f;
// The disc turns by (1 - cos(pi t)) / 2 of a full turn t into the switch's
// second: a quarter at a third of it.
constexpr float kQuarterTurnAt = 1.0f / 3.0f;

// One look of the hub, set on the screen's fields for a frame.
using Look = roundgl::LookTour<PuzzleScreen>::Look;

// The looks in the order looks() sets them.
enum LookIndex { kIntro, kSpin, kIdle, kLookCount };

const std::vector<Look>& looks() {
    static const std::vector<Look> all = {
        [](PuzzleScreen& hub) {  // the intro: camera moving, disc rising, buttons sliding in
            runAt(hub.introTimeline, {3.0f}, 2.0f);
            runAt(hub.introTopTimeline, {3.0f}, 2.0f);
            runAt(hub.slideTimeline, {2.0f, 1.0f}, 2.5f);
            runAt(hub.discRiseTimeline, {0.0f, 1.5f}, 0.75f);
        },
        [](PuzzleScreen& hub) {  // the spin after a stage change, the disc a quarter turned (edge on)
            plain(hub);
            runAt(hub.spinTimeline, {2.0f}, 1.0f);
            runAt(hub.switchTimeline, {1.0f}, kQuarterTurnAt - kFrame);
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

// Lengths of the 1920 x 1080 layout in window pixels.
constexpr int refX(float n) {
    return static_cast<int>(n * kWidth / 1920);
}
constexpr int refY(float n) {
    return static_cast<int>(n * kHeight / 1080);
}

// Stage button i stands in column i mod 2 and row i div 2, at (0.15 + 0.7
// column, 0.29 + 0.1 row) of a 16:9 window, 500 wide. The probe takes the
// part of it nearer the statue, which the buttons, coming in from 600 out,
// have not reached half way through the intro's slide.
Box stageButton(int i) {
    const int column = i % 2, row = i / 2;
    const int x = static_cast<int>((0.15f + 0.7f * static_cast<float>(column)) * kWidth);
    const int y = static_cast<int>((0.29f + 0.1f * static_cast<float>(row)) * kHeight);
    static const char* const kNames[] = {"stage button 0", "stage button 1", "stage button 2", "stage button 3",
                                         "stage button 4", "stage button 5", "stage button 6", "stage button 7"};
    return column == 0 ? Box{kNames[i], x + 8, y - 12, x + 148, y + 12}
                       : Box{kNames[i], x - 148, y - 12, x - 8, y + 12};
}

// The plates at the bottom, each with its button: the play column (420 x
// 440, centred at (0.5, 0.995)) holds the play button at (0.5112, 0.1917);
// the right plate (480 x 270, bottom at 0.8524 across) the shop button at
// (0.5242, 0.4015); the back plate (400 x 240, bottom left) the back button
// at (0.463, 0.3723).
const Box kPlay =
    around("the play button", refX(960 - 210 + 0.5112f * 420), refY(0.995f * 1080 - 220 + 0.1917f * 440), 50, 12);
const Box kShop =
    around("the shop button", refX(0.8524f * 1920 - 240 + 0.5242f * 480), refY(1080 - 270 + 0.4015f * 270), 70, 12);
const Box kBack = around("the back button", refX(0.463f * 400), refY(1080 - 240 + 0.3723f * 240), 25, 25);
// The reward stands at (955, 640) of the layout, over the disc's middle.
const Box kDisc = around("the disc", refX(955), refY(640), 55, 55);
const Box kReward = around("the reward", refX(955), refY(640), 25, 30);
// The goddess's eyes as the shipped statue stands them at 1280 x 720.
const Box kEyes = Box{"the goddess's eyes", 608, 218, 672, 238};

const Hue kCaptionGold{"caption gold", [](Rgb c) { return c.r > 180 && c.g > 120 && c.b < 110 && c.r > c.b + 90; }};
const Hue kPlayOrange{"play orange",
                      [](Rgb c) { return c.r > 170 && c.g > 80 && c.g < 160 && c.b < 90 && c.r > c.g + 50; }};
const Hue kShopPurple{"shop purple", [](Rgb c) { return c.b > 120 && c.r > 90 && c.g < c.r - 30 && c.g < c.b - 40; }};
const Hue kWhite{"white", [](Rgb c) { return std::min({c.r, c.g, c.b}) > 190; }};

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
    // Each look as the frame after it was set drew it.
    std::vector<std::vector<uint32_t>> lookShots;

    // Hints off: nothing stands over the hub.
    static void start() {
        CTutorialFlags::getInstance().SetEnabled(false);
        roundgl::showFirst(new PuzzleScreen(false, false, false));
    }

    void frame() {
        if (lookShots.size() < tour.look) {
            lookShots.emplace_back(static_cast<size_t>(kWidth) * kHeight);
            if (!roundgl::readWindow(kWidth, kHeight, lookShots.back())) lookShots.back().clear();
        }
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
    ASSERT_TRUE(run.scenesLoaded) << "the hub has no statue scene; missing: "
                                  << testing::PrintToString(roundgl::missingResources(log));
    ASSERT_TRUE(run.rewardKept) << log;
    ASSERT_EQ(run.lookShots.size(), static_cast<size_t>(kLookCount));
    for (size_t i = 0; i < run.lookShots.size(); ++i) {
        ASSERT_EQ(run.lookShots[i].size(), run.pixels.size()) << "look " << i << " was not read back";
        roundgl::keepShot("puzzle_hub_look" + std::to_string(i) + ".png", kWidth, kHeight, run.lookShots[i]);
    }
    EXPECT_GE(roundgl::colourBoxCount(run.pixels, kWidth, kHeight), 40u);

    const Shot hub{run.pixels, kWidth, kHeight}, reward{run.reward, kWidth, kHeight};
    const Shot intro{run.lookShots[kIntro], kWidth, kHeight}, spin{run.lookShots[kSpin], kWidth, kHeight};
    const Shot idle{run.lookShots[kIdle], kWidth, kHeight};

    // At rest the eight stage buttons stand in their places with their
    // captions; half way through the intro's slide the backdrop shows there.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(shotprobe::shows(hub, stageButton(i), kCaptionGold, 0.03));
        EXPECT_TRUE(shotprobe::lacks(intro, stageButton(i), kCaptionGold));
        EXPECT_TRUE(shotprobe::differs(hub, intro, "the intro", stageButton(i), 0.6));
    }
    // The plates with their buttons stand at the bottom at rest; during the
    // intro they are still rising from below the window.
    EXPECT_TRUE(shotprobe::shows(hub, kPlay, kPlayOrange, 0.1));
    EXPECT_TRUE(shotprobe::shows(hub, kShop, kShopPurple, 0.3));
    EXPECT_TRUE(shotprobe::shows(hub, kBack, kWhite, 0.08)) << "the arrow";
    EXPECT_TRUE(shotprobe::lacks(intro, kPlay, kPlayOrange));
    EXPECT_TRUE(shotprobe::lacks(intro, kShop, kShopPurple));
    EXPECT_TRUE(shotprobe::lacks(intro, kBack, kWhite));
    // The disc still low during the intro, edge on a quarter into its turn,
    // its pieces half faded during the flash (a new player's disc has none).
    EXPECT_TRUE(shotprobe::differs(intro, hub, "the hub at rest", kDisc, 0.5));
    EXPECT_TRUE(shotprobe::differs(spin, hub, "the hub at rest", kDisc, 0.4));
    EXPECT_TRUE(shotprobe::differs(idle, hub, "the hub at rest", kDisc, 0.2));
    // The eyes turned down left to the pointer.
    EXPECT_TRUE(shotprobe::differs(idle, hub, "the eyes looking ahead", kEyes, 0.03));
    // The reward over the disc.
    EXPECT_TRUE(shotprobe::differs(reward, hub, "the hub at rest", kReward, 0.5));
    EXPECT_TRUE(shotprobe::shows(reward, kReward, kWhite, 0.05));
}

}  // namespace
