// The quest map drawn on the GL device from the program's own start-up (its
// first screen replaced by the map in this test only, tutorial hints off so
// that nothing covers it). The map passes through each of its pictures for
// a frame: a medallion rising from its temple, one flying into the slot, an
// empty temple collapsing with its cross, the amulet completing; each is read
// back and probed where it differs from the plain map, which is kept as
// quest_map.png in the test's build folder (and in G4_SHOT_DIR when that is
// set), the looks beside it as quest_map_look<n>.png. The map is drawn from
// the shipped scenes and covers the window with the island.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/quest/QuestScreen.h"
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
constexpr int kGood = 2, kEvil = 3, kEmpty = 0;

// One look of the map, set on the screen's fields for a frame.
using Look = roundgl::LookTour<QuestScreen>::Look;

void plain(QuestScreen& map) {
    map.revealTemple = QuestScreen::kNoTemple;
    map.revealRunning = map.flightPhase = map.amuletCompleting = false;
}

// The looks in the order looks() sets them; the plain map comes last.
enum LookIndex { kRise, kFlight, kCollapse, kCompletion, kPlain, kLookCount };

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

// Lengths of the 1920 x 1080 layout in window pixels.
constexpr int refX(int n) {
    return n * kWidth / 1920;
}
constexpr int refY(int n) {
    return n * kHeight / 1080;
}

// Where the map puts its pictures. The amulet slot stands at (172, 128) of
// the layout; the good medallion lands 35 left of it and 2 down, the evil
// one 50 right and 4 up. A mark at (mx, my) (0..2 across and down the
// window) stands at (mx x 960, my x 540 - 20) of the layout.
constexpr int kSlotX = refX(172), kSlotY = refY(128);
constexpr int kGoodPlaceX = kSlotX - refX(35), kGoodPlaceY = kSlotY + refY(2);
constexpr int kEvilPlaceX = kSlotX + refX(50), kEvilPlaceY = kSlotY - refY(4);
constexpr int markX(float mx) {
    return static_cast<int>(mx * static_cast<float>(refX(960)));
}
constexpr int markY(float my) {
    return static_cast<int>(my * static_cast<float>(refY(540))) - refY(20);
}

// Where the shipped island stands what the looks change, seen from the map
// camera at 1280 x 720: the medallion spawn points of charlie and delta, the
// alpha temple.
constexpr int kCharlieSpawnX = 854, kCharlieSpawnY = 192;
constexpr int kDeltaSpawnX = 891, kDeltaSpawnY = 392;
constexpr int kAlphaX = 420, kAlphaY = 240;
// The flight of the evil medallion: start + (target - start) x t, the flight
// clock of 0.5 having run one frame of 40 ms at half speed.
constexpr float kFlightT = 0.5f + 0.5f * 0.04f;
constexpr int kFlightX = kDeltaSpawnX + static_cast<int>((kEvilPlaceX - kDeltaSpawnX) * kFlightT);
constexpr int kFlightY = kDeltaSpawnY + static_cast<int>((kEvilPlaceY - kDeltaSpawnY) * kFlightT);

const Hue kMedallionGreen{"medallion green", [](Rgb c) { return c.g > c.r + 40 && c.g > c.b + 20 && c.g > 90; }};
const Hue kMedallionRed{"medallion red", [](Rgb c) { return c.r > 140 && c.r > c.g + 60 && c.r > c.b + 50; }};
const Hue kGold{"gold", [](Rgb c) { return c.r > 180 && c.g > 120 && c.b < 110 && c.r > c.b + 90; }};
const Hue kTempleRed{"the roof's red", kMedallionRed.holds};
const Hue kShopPurple{"shop purple", [](Rgb c) { return c.b > 120 && c.r > 90 && c.g < c.r - 30 && c.g < c.b - 40; }};

const Box kGoodPlace = around("the good medallion's place in the slot", kGoodPlaceX, kGoodPlaceY, 12, 12);
const Box kEvilPlace = around("the evil medallion's place in the slot", kEvilPlaceX, kEvilPlaceY, 12, 12);
const Box kSlot = around("the amulet slot", kSlotX, kSlotY, 40, 40);
const Box kCharlieSpawn = around("over charlie's temple", kCharlieSpawnX, kCharlieSpawnY + 8, 15, 25);
const Box kFlightWay = around("half way from delta to the slot", kFlightX, kFlightY, 20, 20);
const Box kAlpha = around("the alpha temple", kAlphaX, kAlphaY, 20, 16);
// The title plate (520 x 150, top centre) holds the title at (0.49, 0.53);
// the bottom stone (1920 x 200, bottom centre) the shop button at (0.8945,
// 0.5833).
const Box kTitle = around("the title", refX(960 - 260 + 255), refY(80), 50, 10);
const Box kShop = around("the shop button", refX(1717), kHeight - refY(200) + refY(117), 60, 15);
const Box kCross = around("the cross mark", markX(0.6f), markY(0.8f), 15, 15);

struct MapRun {
    roundgl::LookTour<QuestScreen> tour;
    bool shown = false;
    bool scenesLoaded = false;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    // Each look as the frame after it was set drew it.
    std::vector<std::vector<uint32_t>> lookShots;

    // Hints off: nothing stands over the map.
    static void start() {
        CTutorialFlags::getInstance().SetEnabled(false);
        roundgl::showFirst(new QuestScreen());
    }

    void frame() {
        if (auto* shownMap = roundgl::top<QuestScreen>()) {
            shownMap->goodMedallionTemple = kGood;
            shownMap->evilMedallionTemple = kEvil;
        }
        if (lookShots.size() < tour.look) {
            lookShots.emplace_back(static_cast<size_t>(kWidth) * kHeight);
            if (!roundgl::readWindow(kWidth, kHeight, lookShots.back())) lookShots.back().clear();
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
    ASSERT_EQ(run.lookShots.size(), static_cast<size_t>(kLookCount));
    for (size_t i = 0; i < run.lookShots.size(); ++i) {
        ASSERT_EQ(run.lookShots[i].size(), run.pixels.size()) << "look " << i << " was not read back";
        roundgl::keepShot("quest_map_look" + std::to_string(i) + ".png", kWidth, kHeight, run.lookShots[i]);
    }
    // The island, sea and sky: many colours over the whole window, no empty band.
    EXPECT_GE(roundgl::colourBoxCount(run.pixels, kWidth, kHeight), 40u);

    const Shot map{run.pixels, kWidth, kHeight};
    const Shot rise{run.lookShots[kRise], kWidth, kHeight}, flight{run.lookShots[kFlight], kWidth, kHeight};
    const Shot collapse{run.lookShots[kCollapse], kWidth, kHeight};
    const Shot completion{run.lookShots[kCompletion], kWidth, kHeight};

    // The plain map: both medallions in the slot, the empty temple in ruins
    // with its cross, the title and the shop button over the island.
    EXPECT_TRUE(shotprobe::shows(map, kGoodPlace, kMedallionGreen, 0.4));
    EXPECT_TRUE(shotprobe::shows(map, kEvilPlace, kMedallionRed, 0.4));
    EXPECT_TRUE(shotprobe::shows(map, kCross, kMedallionRed, 0.3));
    EXPECT_TRUE(shotprobe::lacks(map, kAlpha, kTempleRed, 0.05)) << "the collapsed temple has lost its roof";
    EXPECT_TRUE(shotprobe::shows(map, kTitle, kGold, 0.03));
    EXPECT_TRUE(shotprobe::shows(map, kShop, kShopPurple, 0.3));

    // The good medallion rises over charlie with the slot still empty; the
    // alpha temple stands whole (not yet completed).
    EXPECT_TRUE(shotprobe::shows(rise, kCharlieSpawn, kGold, 0.1));
    EXPECT_TRUE(shotprobe::lacks(rise, kGoodPlace, kMedallionGreen));
    EXPECT_TRUE(shotprobe::lacks(rise, kEvilPlace, kMedallionRed));
    EXPECT_TRUE(shotprobe::shows(rise, kAlpha, kTempleRed, 0.25));

    // The evil medallion half way to its place, the good one already in the slot.
    EXPECT_TRUE(shotprobe::shows(flight, kFlightWay, kMedallionRed, 0.3));
    EXPECT_TRUE(shotprobe::differs(flight, map, "the plain map", kFlightWay, 0.5));
    EXPECT_TRUE(shotprobe::shows(flight, kGoodPlace, kMedallionGreen, 0.4));
    EXPECT_TRUE(shotprobe::lacks(flight, kEvilPlace, kMedallionRed));

    // The alpha temple half sunk in its dust, its roof still showing: neither
    // whole nor in its final ruin; its cross appears.
    EXPECT_TRUE(shotprobe::shows(collapse, kAlpha, kTempleRed, 0.05));
    EXPECT_TRUE(shotprobe::differs(collapse, rise, "the whole temple", kAlpha, 0.3));
    EXPECT_TRUE(shotprobe::shows(collapse, kCross, kMedallionRed, 0.3));

    // The completing amulet covers the slot with its own frames.
    EXPECT_TRUE(shotprobe::differs(completion, map, "the plain map", kSlot, 0.5));
}

}  // namespace
