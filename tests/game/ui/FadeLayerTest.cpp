#include <gtest/gtest.h>

#include <vector>

#include "game/ui/FadeLayer.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/FeatureTable.h"

namespace {

class FadeLayerTest : public testing::Test {
protected:
    void SetUp() override {
        kiln::FeatureTable::getInstance().setScore(0);
        screenManagerTestServices().drawWindowOverlay = [this](uint32_t argb) { drawn.push_back(argb); };
    }
    void TearDown() override {
        screenManagerTestServices() = ScreenManagerTestServices{};
        kiln::FeatureTable::release();
    }

    // Steps and draws like the screen manager until the fade is clear; answers the frames drawn.
    int framesUntilClear(FadeLayer& layer, float dt) {
        int frames = 0;
        while (layer.fade > 0.0f && frames < 1000) {
            layer.StepFade(dt);
            layer.DrawFade();
            ++frames;
        }
        return frames;
    }

    std::vector<uint32_t> drawn;
};

TEST_F(FadeLayerTest, FadeInIsLimitedToASixteenthFromTheValueLastDrawn) {
    // Speed 1.0 with frames of 0.1 s: 0.5, 0.4375, 0.375, ..., clear after 8 drawn frames.
    FadeLayer layer;
    layer.StepFade(0.1f);
    EXPECT_FLOAT_EQ(layer.fade, 0.4375f);
    layer.DrawFade();
    layer.StepFade(0.1f);
    EXPECT_FLOAT_EQ(layer.fade, 0.375f);
    FadeLayer slow, fast;
    EXPECT_EQ(framesUntilClear(slow, 0.1f), 8);
    // At 0.01 s frames it moves 0.01 per frame.
    EXPECT_EQ(framesUntilClear(fast, 0.01f), 50);

    // Nothing drawn: the fade stalls a sixteenth from where it was last drawn.
    FadeLayer undrawn;
    for (int i = 0; i < 5; ++i) undrawn.StepFade(0.1f);
    EXPECT_FLOAT_EQ(undrawn.fade, 0.4375f);
}

TEST_F(FadeLayerTest, ASlowMachineFinishesTheFadeInOneStep) {
    // With a benchmark score of 1201 a fade-in is clear after the first step; with 1200 it runs normally.
    for (auto [score, expected] : {std::pair{1201, 0.0f}, std::pair{1200, 0.4375f}}) {
        kiln::FeatureTable::getInstance().setScore(score);
        FadeLayer layer;
        layer.StepFade(0.1f);
        EXPECT_FLOAT_EQ(layer.fade, expected) << score;
    }
    kiln::FeatureTable::getInstance().setScore(1201);
    FadeLayer out;
    out.fade = 0.2f;
    out.SetFadeIn(false);
    out.StepFade(0.01f);
    EXPECT_FLOAT_EQ(out.fade, 0.5f);
}

TEST_F(FadeLayerTest, DirectionAndFadingState) {
    // SetFadeIn(false) on a screen at 0.5 sets fade to 0; on a screen at 0.3 it keeps 0.3.
    struct Case {
        float fade;
        bool in;
        float after;
        bool fading;
    };
    for (const Case& c : {Case{0.5f, false, 0.0f, true}, Case{0.3f, false, 0.3f, true}, Case{0.5f, true, 0.5f, true},
                          Case{0.0f, true, 0.0f, false}}) {
        FadeLayer layer;
        layer.fade = c.fade;
        layer.SetFadeIn(c.in);
        EXPECT_FLOAT_EQ(layer.fade, c.after) << c.fade << " " << c.in;
        EXPECT_EQ(layer.IsFading(), c.fading) << c.fade << " " << c.in;
    }
    // False at 0.5 with direction out.
    FadeLayer covered;
    covered.fadingIn = false;
    EXPECT_FALSE(covered.IsFading());
    // Fading out moves towards 0.5, again at most a sixteenth past the last drawn value.
    covered.fade = covered.lastDrawnFade = 0.1f;
    covered.StepFade(1.0f);
    EXPECT_FLOAT_EQ(covered.fade, 0.1625f);
}

TEST_F(FadeLayerTest, DrawFadeDrawsTheOverlayOnlyWhileCovered) {
    FadeLayer layer;
    layer.fade = 0.0f;
    layer.lastDrawnFade = 0.3f;
    layer.DrawFade();
    EXPECT_TRUE(drawn.empty());
    EXPECT_FLOAT_EQ(layer.lastDrawnFade, 0.3f);

    layer.fade = 0.25f;
    layer.DrawFade();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], 0x7F000000u);  // alpha 0.5 x 255 truncated, black
    EXPECT_FLOAT_EQ(layer.lastDrawnFade, 0.25f);
    layer.fade = 0.5f;
    layer.DrawFade();
    EXPECT_EQ(drawn[1], 0xFF000000u);
}

TEST(WindowCentre, IsTheTranslationToTheMiddlePixel) {
    const kiln::Matrix4 m = windowCentreMatrix(1281, 721);
    EXPECT_EQ(m.m[12], 640.0f);
    EXPECT_EQ(m.m[13], 360.0f);
    EXPECT_EQ(m.m[14], 0.0f);
    EXPECT_EQ(m.m[0], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

}  // namespace
