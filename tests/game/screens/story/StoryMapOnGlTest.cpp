// The story map on the GL device with the shipped content, from the
// program's own start-up (its first screen replaced by the map in this test
// only). Each kept frame, taken after the fade-in, is written as
// story_map_<name>.png in the test's build folder (and in G4_SHOT_DIR when
// that is set): the landscape covers the window, the totems of done stages
// stand lit in their colours with their doors, cracks and slots, the others
// dark stone; the current stage glows; an open portal fills the gate.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/data/StoryStore.h"
#include "game/screens/story/StoryMapRules.h"
#include "game/screens/story/StoryScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using storymap::kColourCount;
using storymap::kColours;

constexpr int kWidth = 1280, kHeight = 720;

// The mean colour of a box of pixels, per channel.
struct Mean {
    double r = 0, g = 0, b = 0;
    double sum() const { return r + g + b; }
};

struct MapShot {
    // The story the map opens on: `progress` stages done (their unlock
    // sequences played), and with `portalOpen` the boss area opened on an
    // earlier visit.
    int progress = 0;
    bool portalOpen = false;
    // The colour whose unlock sequence the visit plays (-1 none), and the
    // map's time at the kept frame.
    int unlocking = -1;
    float keepAt = 1.0f;

    int frames = 0;
    bool shown = false;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);
    std::array<GuiRect, kColourCount> totems{};
    // Each colour's stage number (its resource, read while the program runs).
    std::array<int, kColourCount> stages{};
    // The ids of the scenes the map names but did not get.
    std::vector<std::string> missingScenes;

    void start() const {
        CStoryStore& story = CStoryStore::getInstance();
        story.storyProgress = progress;
        story.storyUnlockTotem = 0;
        for (int c = 0; c < kColourCount; ++c)
            if (storymap::totemStageNumber(c) < progress && c != unlocking)
                story.storyUnlockTotem |= kColours[c].unlockBit;
        story.storyNewUnlockTotem = unlocking >= 0 ? kColours[unlocking].unlockBit : 0;
        story.storyCompleted = portalOpen;
        story.storyShowCompleteAnimation = false;
        // Every conversation told: nothing covers the map.
        story.conversationsShowed = 0x3FFF;
        roundgl::showFirst(new StoryScreen(false));
    }

    void frame() {
        if (roundgl::frameLimitReached(frames, 200)) return;
        auto* map = dynamic_cast<StoryScreen*>(getTopScreen());
        // Past the half-second fade-in.
        if (!map || map->timeSinceLoad < keepAt) return;
        for (int c = 0; c < kColourCount; ++c) {
            totems[c] = map->totemButtons[c]->GetRect();
            stages[c] = storymap::totemStageNumber(c);
        }
        listMissingScenes(*map);
        shown = roundgl::readWindow(kWidth, kHeight, pixels);
        roundgl::endRun();
    }

    void listMissingScenes(const StoryScreen& map) {
        auto need = [this](const std::unique_ptr<kiln::VTAScene>& scene, const std::string& id) {
            if (!scene) missingScenes.push_back(id);
        };
        for (int c = 0; c < kColourCount; ++c) {
            const std::string colour = kColours[c].name, crystal = "vta_crystal_" + colour;
            need(map.backEffects[c], "vta_effects_" + colour + "_unlocked_back");
            need(map.frontEffects[c], "vta_effects_" + colour + "_unlocked_front");
            const StoryScreen::CrystalScenes& s = map.crystalScenes[c];
            need(s.crystal, crystal);
            need(s.stand, crystal + "_stand");
            need(s.door, crystal + "_door");
            need(s.flash, crystal + "_flash");
            need(s.razlom, crystal + "_razlom");
            need(s.slot, crystal + "_slot");
        }
        need(map.cometScene, "vta_crystal_comet");
        need(map.portalScene, "portal_1_vta");
        need(map.portalLoopScene, "portal_2_vta");
        const char* ambient[] = {"story_frame_vta",  "story_bug1_vta", "story_bug2_vta", "story_bug3_vta",
                                 "story_powder_vta", "story_ray_vta",  "story_sand_vta", "story_dust_vta"};
        for (size_t i = 0; i < map.ambientScenes.size(); ++i) need(map.ambientScenes[i], ambient[i]);
    }

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }

    // The brightest channel of a pixel: a lit gem glows, a sleeping one is dark.
    int brightness(int x, int y) const {
        const uint32_t p = at(x, y);
        return std::max(
            {static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF), static_cast<int>(p & 0xFF)});
    }

    Mean mean(int left, int top, int right, int bottom) const {
        Mean m;
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x, ++n) {
                const uint32_t p = at(x, y);
                m.r += p >> 16 & 0xFF, m.g += p >> 8 & 0xFF, m.b += p & 0xFF;
            }
        m.r /= n, m.g /= n, m.b /= n;
        return m;
    }

    // Beside a totem, left and right of its stone, at its middle height.
    Mean flanks(int colour) const {
        const GuiRect& r = totems[colour];
        const int top = static_cast<int>(r.top + (r.bottom - r.top) * 0.3f);
        const int bottom = static_cast<int>(r.top + (r.bottom - r.top) * 0.7f);
        const Mean left = mean(static_cast<int>(r.left) - 30, top, static_cast<int>(r.left), bottom);
        const Mean right = mean(static_cast<int>(r.right), top, static_cast<int>(r.right) + 30, bottom);
        return {(left.r + right.r) / 2, (left.g + right.g) / 2, (left.b + right.b) / 2};
    }
};

// Runs the program into the map as `shot` sets it up and keeps its frame as
// story_map_<name>.png.
void takeShot(MapShot& shot, const std::string& name) {
    std::string log;
    const RunResult result = roundgl::runDriver([&shot] { shot.start(); }, shot, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(shot.shown) << "frames " << shot.frames << "\n" << log;
    roundgl::keepShot("story_map_" + name + ".png", kWidth, kHeight, shot.pixels);
    EXPECT_EQ(log.find("Not found"), std::string::npos) << log;
}

}  // namespace

TEST(StoryMapOnGl, TheLandscapeShowsDoneStagesLitAndTheOthersGrey) {
    G4_NEEDS_DISPLAY_GL();
    for (int progress : {0, 3}) {
        SCOPED_TRACE(progress);
        MapShot shot;
        shot.progress = progress;
        takeShot(shot, std::to_string(progress));
        if (HasFatalFailure()) return;

        // A painted picture over the whole window: many colours.
        EXPECT_GE(roundgl::colourBoxCount(shot.pixels, kWidth, kHeight), 40u);
        // The sky at the top is blue.
        const uint32_t sky = shot.at(kWidth * 3 / 4, 8);
        EXPECT_GT(sky & 0xFF, sky >> 16 & 0xFF) << std::hex << sky;
        for (int c = 0; c < kColourCount; ++c) {
            SCOPED_TRACE(kColours[c].name);
            // The gem crowns the totem, an eighth of its height from its top;
            // the current stage's gem twinkles and is left out.
            const GuiRect& r = shot.totems[c];
            const int light = shot.brightness(static_cast<int>((r.left + r.right) / 2),
                                              static_cast<int>(r.top + (r.bottom - r.top) * 0.12f));
            const int stage = shot.stages[c];
            if (stage < progress) {
                EXPECT_GT(light, 170);
            } else if (stage > progress) {
                EXPECT_LT(light, 130);
            }
        }
    }
}

TEST(StoryMapOnGl, TheCurrentStageGlowsInItsColourAndEverySceneIsShipped) {
    G4_NEEDS_DISPLAY_GL();
    // Yellow's stage is the fourth, red's the fifth: on the visit at each
    // progress one of them glows, and on the other it does not.
    std::array<MapShot, 2> shots;
    for (int i = 0; i < 2; ++i) {
        shots[i].progress = 3 + i;
        takeShot(shots[i], std::to_string(3 + i));
        if (HasFatalFailure()) return;
        EXPECT_EQ(shots[i].missingScenes, std::vector<std::string>{});
    }
    ASSERT_EQ(shots[0].stages[storymap::kYellow], 3);
    ASSERT_EQ(shots[0].stages[storymap::kRed], 4);
    // Beside the glowing totem the map is brighter than on the same frame
    // of the other visit, and lit in the totem's colour: yellow light lifts
    // red and green over blue, red light red over both.
    const auto gain = [&shots](int colour, int glowing) {
        const Mean lit = shots[glowing].flanks(colour), plain = shots[1 - glowing].flanks(colour);
        return Mean{lit.r - plain.r, lit.g - plain.g, lit.b - plain.b};
    };
    const Mean yellow = gain(storymap::kYellow, 0), red = gain(storymap::kRed, 1);
    EXPECT_GT(yellow.sum(), 30.0);
    EXPECT_LT(yellow.b * 2, std::min(yellow.r, yellow.g));
    EXPECT_GT(red.sum(), 30.0);
    EXPECT_GT(red.r, 1.8 * std::max(red.g, red.b));
}

TEST(StoryMapOnGl, TheOpenPortalFillsTheGateWithLight) {
    G4_NEEDS_DISPLAY_GL();
    // All seven stages done, the portal opened on an earlier visit or not.
    std::array<MapShot, 2> shots;
    for (int open = 0; open < 2; ++open) {
        shots[open].progress = 7;
        shots[open].portalOpen = open == 1;
        takeShot(shots[open], open ? "portal_open" : "portal_closed");
        if (HasFatalFailure()) return;
    }
    // The middle of the painted gate's dark arch, (560, 267) of the 1920 x
    // 1080 layout, lights up violet.
    const int x = 373, y = 178;
    const Mean closed = shots[0].mean(x - 20, y - 30, x + 20, y + 30);
    const Mean open = shots[1].mean(x - 20, y - 30, x + 20, y + 30);
    EXPECT_GT(open.sum() - closed.sum(), 300.0);
    EXPECT_GT(open.b, open.g);
}

TEST(StoryMapOnGl, AnUnlockingTotemAwakensWhereItStandsFromItsBaseUp) {
    G4_NEEDS_DISPLAY_GL();
    // Through the middle of the video the totem's button is hidden and only
    // the clips show the totem: lit from the base up, its gem last, then all
    // of it in its colour. Purple's clip is centred furthest from its totem.
    const auto purpleLight = [](const Mean& m) { return m.b > m.g + 40 && m.r > m.g + 25; };
    const auto redLight = [](const Mean& m) { return m.r > 1.6 * std::max(m.g, m.b); };
    struct Moment {
        int colour;
        float seconds;
        bool gemLit;
        bool (*inColour)(const Mean&);
    };
    const Moment moments[] = {
        {storymap::kPurple, 1.2f, false, purpleLight},
        {storymap::kPurple, 2.9f, true, purpleLight},
        {storymap::kPurple, 3.9f, true, purpleLight},
        {storymap::kRed, 5.3f, true, redLight},
    };
    for (const Moment& moment : moments) {
        const std::string name = std::string("unlock_") + kColours[moment.colour].name + "_" +
                                 std::to_string(static_cast<int>(moment.seconds * 10));
        SCOPED_TRACE(name);
        MapShot shot;
        shot.unlocking = moment.colour;
        shot.progress = storymap::totemStageNumber(moment.colour) + 1;
        shot.keepAt = moment.seconds;
        takeShot(shot, name);
        if (HasFatalFailure()) return;
        const GuiRect& r = shot.totems[moment.colour];
        const int cx = static_cast<int>((r.left + r.right) / 2), height = static_cast<int>(r.bottom - r.top);
        const int gem = shot.brightness(cx, static_cast<int>(r.top + height * 0.12f));
        const Mean base = shot.mean(cx - 8, static_cast<int>(r.top + height * 0.72f), cx + 8,
                                    static_cast<int>(r.top + height * 0.77f));
        EXPECT_TRUE(moment.inColour(base)) << base.r << " " << base.g << " " << base.b;
        if (moment.gemLit) {
            EXPECT_GT(gem, 170);
        } else {
            EXPECT_LT(gem, 130);
        }
    }
}
