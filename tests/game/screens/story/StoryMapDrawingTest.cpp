// The story map's drawing arithmetic: the crystal's arc and flight from its
// totem into its slot, how the scenes stand up in the map, and the ambient
// scale by the window's shape (back to 1 on a wide window).

#include <gtest/gtest.h>

#include "game/screens/story/StoryMapDrawing.h"

namespace {

using namespace storymap;

TEST(StoryMapDrawing, TheCrystalArcRisesToItsHeightAtTwoThirdsAndLandsInItsSlot) {
    struct Row {
        float p, width, arc;
    };
    const Row rows[] = {
        {0.0f, 1920, 0.0f}, {0.325f, 1920, 200.0f}, {0.65f, 1920, 400.0f},  {0.8f, 1920, 326.53f},
        {1.0f, 1920, 0.0f}, {0.65f, 1280, 266.0f},  {0.325f, 1280, 133.0f}, {0.9f, 1280, 130.3f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "p " << row.p << " width " << row.width);
        EXPECT_NEAR(crystalArc(row.p, row.width), row.arc, 0.05f);
    }
    // Both branches meet at the top, and the flight starts at the totem and
    // ends in the slot, growing from 0.25 to 0.35.
    EXPECT_NEAR(crystalArc(0.6499f, 1920), crystalArc(0.65f, 1920), 0.1f);
    for (int c = 0; c < kColourCount; ++c) {
        SCOPED_TRACE(kColours[c].name);
        const CrystalPath& path = kCrystalPaths[c];
        const CrystalFlight start = crystalFlight(c, 0.0f, 1280, 720);
        const CrystalFlight end = crystalFlight(c, 1.0f, 1280, 720);
        EXPECT_FLOAT_EQ(start.x, placeX(path.x1, 1280));
        EXPECT_FLOAT_EQ(start.y, placeY(path.y1, 1280, 720));
        EXPECT_NEAR(end.x, placeX(path.x2, 1280), 1e-3f);
        EXPECT_NEAR(end.y, placeY(path.y2, 1280, 720), 1e-3f);
        EXPECT_FLOAT_EQ(end.z, path.z2);
        EXPECT_FLOAT_EQ(start.scale, 0.25f);
        EXPECT_FLOAT_EQ(end.scale, 0.35f);
        // Half way it flies high above the straight line.
        const CrystalFlight mid = crystalFlight(c, 0.5f, 1280, 720);
        EXPECT_LT(mid.y, (start.y + end.y) / 2 - 100);
    }
    // A y about the window centre scales with the width.
    EXPECT_FLOAT_EQ(placeY(540, 1280, 720), 360);
    EXPECT_FLOAT_EQ(placeY(150, 1280, 720), 100);
}

TEST(StoryMapDrawing, ScenesStandUpInTheMapAndTheAmbienceScalesByTheWindowShape) {
    // Four times larger, the scene's up (z) the window's up (-y), its depth
    // (y) the window's z; then scaled and moved.
    const kiln::Matrix4 m = sceneMatrix(0.5f, 0.5f, 0.5f, 100, 200, 10);
    const kiln::Vector3 up = kiln::transformPoint({0, 0, 1}, m);
    EXPECT_FLOAT_EQ(up.x, 100);
    EXPECT_FLOAT_EQ(up.y, 198);
    EXPECT_FLOAT_EQ(up.z, 10);
    const kiln::Vector3 right = kiln::transformPoint({1, 0, 0}, m);
    EXPECT_FLOAT_EQ(right.x, 102);
    const kiln::Vector3 deep = kiln::transformPoint({0, 1, 0}, m);
    EXPECT_FLOAT_EQ(deep.z, 12);

    struct Row {
        bool a43, a54, a1610;
        float scale;
    };
    const Row rows[] = {{true, false, false, 0.76f},
                        {false, true, false, 0.71f},
                        {false, false, true, 0.9f},
                        {false, false, false, 1.0f}};
    for (const Row& row : rows) EXPECT_FLOAT_EQ(ambientScale(row.a43, row.a54, row.a1610), row.scale);
}

}  // namespace
