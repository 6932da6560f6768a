#include <gtest/gtest.h>

#include <string>

#include "game/board/Chip.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/modes/MosaicMode.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;

namespace {

constexpr int32_t kUnset = -100;

// A countdown clock; the tiles' hit points and the picture number when given.
void mosaicSettings(int32_t hp = kUnset, int32_t picture = kUnset) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    if (hp != kUnset) settings.SetInt("mosaic_ground_hp", hp);
    if (picture != kUnset) settings.SetInt("mosaic_bg_picture_id_num", picture);
}

// A chip resting on (x, y), destroyed there.
void destroyAt(TestBoard& t, int32_t x, int32_t y) {
    CChip chip(&t.board(), CHIP_TYPE_RED, 0, true, 7u, static_cast<float>(x) + 0.25f, static_cast<float>(y) + 0.75f, x,
               y, 0, 0, 0);
    t.mode().OnChipDestroyed(&chip);
}

CMosaicTargetElement& panel(CMosaicRoundMode& mode) {
    return dynamic_cast<CMosaicTargetElement&>(*mode.GetElement("target"));
}

}  // namespace

// Every tile gets the configured hit points; 0 or less is refused for the
// default 1. The field shows the picture of the configured number.
TEST(MosaicMode, CoversTheBoardWithTilesOfTheConfiguredHitPoints) {
    const struct {
        int32_t hp, picture, expectHp;
        const char* background;
    } cases[] = {
        {kUnset, kUnset, 1, "mosaic_background_1"},
        {3, 2, 3, "mosaic_background_2"},
        {0, kUnset, 1, "mosaic_background_1"},
        {-4, 12, 1, "mosaic_background_12"},
    };
    for (const auto& c : cases) {
        mosaicSettings(c.hp, c.picture);
        CMosaicRoundMode mode;
        for (int32_t v : mode.hitPoints) EXPECT_EQ(v, c.expectHp) << c.hp;
        for (float f : mode.fade) EXPECT_FLOAT_EQ(f, 0.8f);
        EXPECT_EQ(mode.tilesLeft, 64);
        EXPECT_EQ(mode.backgroundId, c.background);
        EXPECT_EQ(mode.finishedBackgroundId, std::string("mosaic_background_win_") + (c.background + 18));
        EXPECT_EQ(dynamic_cast<CGameFieldElement&>(*mode.GetElement("gamefield")).fieldPicture, c.background);
        EXPECT_EQ(panel(mode).lastRequested, 0.0f);
    }
}

// With 3 hit points a cell needs three destroyed chips; later chips there
// change nothing but the (same) progress. Tiles left counts whole cells; the
// last one clears the board and wins.
TEST(MosaicMode, DestroyedChipsBreakTheirTiles) {
    mosaicSettings(3);
    auto* mode = new CMosaicRoundMode();
    TestBoard t(mode);
    for (int i = 0; i < 2; ++i) destroyAt(t, 2, 5);
    EXPECT_EQ(mode->hitPoints[CMosaicRoundMode::Index(2, 5)], 1);
    EXPECT_EQ(mode->tilesLeft, 64);
    destroyAt(t, 2, 5);
    EXPECT_EQ(mode->hitPoints[CMosaicRoundMode::Index(2, 5)], 0);
    EXPECT_EQ(mode->tilesLeft, 63);
    EXPECT_FLOAT_EQ(panel(*mode).lastRequested, 1.0f / 64);
    destroyAt(t, 2, 5);
    EXPECT_EQ(mode->hitPoints[CMosaicRoundMode::Index(2, 5)], 0);
    EXPECT_EQ(mode->tilesLeft, 63);
    EXPECT_EQ(mode->hitPoints[CMosaicRoundMode::Index(5, 2)], 3);  // x first in the index
    // Chips off the board do nothing.
    destroyAt(t, 8, 0);
    destroyAt(t, 0, -1);
    EXPECT_EQ(mode->tilesLeft, 63);

    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int i = 0; i < 3; ++i) destroyAt(t, x, y);
    EXPECT_EQ(mode->tilesLeft, 0);
    EXPECT_FLOAT_EQ(panel(*mode).lastRequested, 1.0f);
    EXPECT_TRUE(t.board().clearOnEnd);
    EXPECT_EQ(mode->GetResult(), 1);
}

// The board's own matches break the tiles under the matched chips.
TEST(MosaicMode, MatchesBreakTheTilesUnderThem) {
    struct NoRefill : CMosaicRoundMode {
        bool RefillsBoard() override { return false; }
    };
    mosaicSettings();
    auto* mode = new NoRefill();
    TestBoard t(mode);
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "gbrgbrgb", "vvvrgbrg"});
    t.Steps(400);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(mode->hitPoints[CMosaicRoundMode::Index(x, 0)], 0) << x;
    EXPECT_EQ(mode->tilesLeft, 61);
}

// A broken tile crumbles through frames 1 to 25 in 0.8 s in the back pass,
// then shows nothing; once the last tile breaks no tile is drawn at all.
TEST(MosaicMode, BrokenTilesCrumbleAway) {
    mosaicSettings();
    auto* mode = new CMosaicRoundMode();
    TestBoard t(mode);
    destroyAt(t, 1, 1);
    const struct {
        float dt;
        bool front;
        const char* frame;
    } steps[] = {{0, false, "1.png"},      {0.4f, true, "1.png"},     {0.4f, false, "13.png"}, {0.3f, false, "22.png"},
                 {0.08f, false, "24.png"}, {0.015f, false, "25.png"}, {0.05f, false, ""}};
    float elapsed = 0;
    for (const auto& s : steps) {
        mode->UpdateElements(t.controller.get(), s.dt, s.front);
        if (!s.front) elapsed += s.dt;
        EXPECT_EQ(mode->TileFrame(1, 1), s.frame) << elapsed;
        EXPECT_EQ(mode->TileFrame(1, 2), "1.png");
    }
    EXPECT_EQ(mode->fade[CMosaicRoundMode::Index(1, 1)], 0.0f);
    // With no tile left the crumbling stops where it is.
    destroyAt(t, 3, 3);
    mode->tilesLeft = 0;
    mode->UpdateElements(t.controller.get(), 0.5f, false);
    EXPECT_FLOAT_EQ(mode->fade[CMosaicRoundMode::Index(3, 3)], 0.8f);
}

// Lost when the clock runs out with tiles left; a lost round's end needs no
// animation. A won round fades the field to the finished picture and waits
// four seconds for its end animation.
TEST(MosaicMode, ResultAndEndAnimation) {
    const struct {
        int32_t left;
        bool timeOver;
        int32_t result;
    } cases[] = {{0, false, 1}, {0, true, 1}, {-1, false, 1}, {1, false, 0}, {1, true, -1}};
    for (const auto& c : cases) {
        mosaicSettings();
        auto* mode = new CMosaicRoundMode();
        TestBoard t(mode);
        mode->tilesLeft = c.left;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode->GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode->GetResult(), c.result) << c.left << " " << c.timeOver;
    }

    mosaicSettings(kUnset, 3);
    auto* mode = new CMosaicRoundMode();
    TestBoard t(mode);
    EXPECT_TRUE(mode->HasEndAnimation());
    EXPECT_TRUE(mode->IsEndAnimationDone());
    mode->UpdateElements(t.controller.get(), 5.0f, true);  // nothing runs before the win
    EXPECT_EQ(mode->endTimeline.time, 0.0f);
    mode->OnBoardWon();
    const auto& field = dynamic_cast<CGameFieldElement&>(*mode->GetElement("gamefield"));
    EXPECT_EQ(field.nextPicture, "mosaic_background_win_3");
    EXPECT_FLOAT_EQ(field.fadeTotal, 1.0f);
    EXPECT_FALSE(mode->IsEndAnimationDone());
    for (int i = 0; i < 3; ++i) mode->UpdateElements(t.controller.get(), 1.0f, true);
    EXPECT_EQ(mode->effectTime, 1.0f);  // the effect began with the second segment
    mode->UpdateElements(t.controller.get(), 1.0f, false);
    EXPECT_FALSE(mode->IsEndAnimationDone());
    mode->UpdateElements(t.controller.get(), 1.0f, true);
    EXPECT_TRUE(mode->IsEndAnimationDone());
}
