// The quest map drawn on the GL device from the program's own start-up (its
// first screen replaced by the map in this test only). The map passes
// through each of its pictures for a frame: a medallion rising from its
// temple, one flying into the slot, an empty temple collapsing with its
// cross, the amulet completing; then the plain map is kept as quest_map.png
// in the test's build folder (and in G4_SHOT_DIR when that is set). The
// map is drawn from the shipped scenes and covers the window with the
// island.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kGood = 2, kEvil = 3, kEmpty = 0;

// One look of the map, set on the screen's fields for a frame.
using Look = roundgl::LookTour<QuestScreen>::Look;

void plain(QuestScreen& map) {
    map.revealTemple = QuestScreen::kNoTemple;
    map.revealRunning = map.flightPhase = map.amuletCompleting = false;
}

const std::vector<Look>& looks() {
    static const std::vector<Look> all = {
        [](QuestScreen& map) {  // the good medallion rises
            map.revealTemple = kGood;
            map.revealRunning = true;
            map.spawnClock = 0.5f;
            map.goodDiscovered = true;
        },
        [](QuestScreen& map) {  // the evil one flies, the good one found before
            map.revealTemple = kEvil;
            map.flightPhase = true;
            map.flightClock = 0.5f;
            map.evilDiscovered = true;
        },
        [](QuestScreen& map) {  // an empty temple collapses and gets its cross
            plain(map);
            map.revealTemple = kEmpty;
            map.revealRunning = true;
            map.completedSet = 1u << kEmpty | 1u << kGood | 1u << kEvil;
            map.collapseClock = 0.5f;
            map.marks = {{QuestMapMark::kCrossAppearing, 0.5f, 0.6f, 0.8f}, {QuestMapMark::kCheckShown, 1, 1, 1}};
        },
        [](QuestScreen& map) {  // the amulet completes
            plain(map);
            map.amuletCompleting = true;
            map.amuletClock = 0.5f;
        },
        plain,
    };
    return all;
}

struct MapRun {
    roundgl::LookTour<QuestScreen> tour;
    bool shown = false;
    bool scenesLoaded = false;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    static void start() { roundgl::showFirst(new QuestScreen()); }

    void frame() {
        if (auto* shownMap = roundgl::top<QuestScreen>()) {
            shownMap->goodMedallionTemple = kGood;
            shownMap->evilMedallionTemple = kEvil;
        }
        QuestScreen* map = tour.next(looks());
        if (!map) return;
        scenesLoaded = map->backgroundScene != nullptr && map->camera != nullptr;
        shown = roundgl::readWindow(kWidth, kHeight, pixels);
        roundgl::endRun();
    }
};

TEST(QuestMapDrawOnGl, EveryPictureOfTheMapDrawsAndTheIslandCoversTheWindow) {
    G4_NEEDS_DISPLAY_GL();
    MapRun run;
    std::string log;
    const RunResult result = roundgl::runDriver(MapRun::start, run, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(run.shown) << "frames " << run.tour.frames << "\n" << log;
    roundgl::keepShot("quest_map.png", kWidth, kHeight, run.pixels);
    ASSERT_TRUE(run.scenesLoaded) << log;
    // The island, sea and sky: many colours over the whole window, no empty band.
    EXPECT_GE(roundgl::colourBoxCount(run.pixels, kWidth, kHeight), 40u);
}

}  // namespace
