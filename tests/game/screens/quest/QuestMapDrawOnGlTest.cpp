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

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/screens/quest/QuestScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kGood = 2, kEvil = 3, kEmpty = 0;

// One look of the map, set on the screen's fields for a frame.
using Look = std::function<void(QuestScreen&)>;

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
    int frames = 0;
    size_t look = 0;
    bool shown = false;
    bool scenesLoaded = false;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    static void start() { switchScreen(new QuestScreen(), true, false, false, 1.0f); }

    void frame() {
        auto* map = dynamic_cast<QuestScreen*>(getTopScreen());
        if (roundgl::frameLimitReached(frames, 300)) return;
        // Past the screen manager's fade-in.
        if (!map || frames < 40) return;
        map->goodMedallionTemple = kGood;
        map->evilMedallionTemple = kEvil;
        if (look < looks().size()) {
            looks()[look++](*map);
            return;
        }
        scenesLoaded = map->backgroundScene != nullptr && map->camera != nullptr;
        shown = roundgl::readWindow(kWidth, kHeight, pixels);
        kiln::DeviceManager::getInstance().quit();
    }
};

TEST(QuestMapDrawOnGl, EveryPictureOfTheMapDrawsAndTheIslandCoversTheWindow) {
    G4_NEEDS_DISPLAY_GL();
    MapRun run;
    std::string log;
    const RunResult result = roundgl::runProgram(
        MapRun::start, [&run] { run.frame(); }, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(run.shown) << "frames " << run.frames << "\n" << log;
    roundgl::keepShot("quest_map.png", kWidth, kHeight, run.pixels);
    ASSERT_TRUE(run.scenesLoaded) << log;
    // The island, sea and sky: many colours over the whole window, no empty band.
    std::set<uint32_t> colours;
    for (int y = 0; y < kHeight; y += 8)
        for (int x = 0; x < kWidth; x += 8)
            colours.insert(roundgl::colourBox(roundgl::shotPixel(run.pixels, kWidth, x, y)));
    EXPECT_GE(colours.size(), 40u);
}

}  // namespace
