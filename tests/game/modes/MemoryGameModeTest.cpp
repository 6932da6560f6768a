#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "game/board/Chip.h"
#include "game/board/TargetElements.h"
#include "game/board/TimerElement.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/MemoryGameMode.h"
#include "kiln/src/app/Random.h"
#include "tests/game/board/BoardTestSupport.h"

using boardtest::TestBoard;
using Card = CMemoryGameRoundMode::Card;

namespace {

// A countdown clock; the card counts when given.
void memorySettings(int32_t values = -100, int32_t perValue = -100) {
    CGameSettings& settings = CGameSettings::getInstance();
    settings.Clear();
    settings.SetInt("timer_mode", 3);
    settings.SetFloat("timer_medal_gold", 30.0f);
    if (values != -100) settings.SetInt("memory_card_color_num", values);
    if (perValue != -100) settings.SetInt("memory_card_same_color_num", perValue);
}

// No cards but the ones a test lays.
void clearCards(CMemoryGameRoundMode& mode) {
    mode.cardsLeft = mode.DealCards(0, 0);
}

void lay(CMemoryGameRoundMode& mode, int32_t x, int32_t y, int32_t value) {
    mode.CardAt(x, y).value = value;
    ++mode.cardsLeft;
}

// The back pass, where the cards' clocks run.
void back(CMemoryGameRoundMode& mode, float dt) {
    mode.UpdateElements(mode.controller, dt, false);
}

std::map<int32_t, int32_t> countByValue(CMemoryGameRoundMode& mode) {
    std::map<int32_t, int32_t> counts;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (mode.CardAt(x, y).value >= 0) ++counts[mode.CardAt(x, y).value];
    return counts;
}

}  // namespace

// Each value gets its cards on cells of their own; a deal larger than the
// board is cut to 64 cards (the last values get fewer), and a nonsense count
// deals nothing; the panel asks for the cards dealt.
TEST(MemoryGameMode, DealsEveryCardOnItsOwnCell) {
    const struct {
        int32_t values, perValue;
        std::map<int32_t, int32_t> counts;
    } cases[] = {
        {-100, -100, {{0, 8}, {1, 8}, {2, 8}}},  // the defaults: 8 yellow, 8 blue, 8 green
        {4, 6, {{0, 6}, {1, 6}, {2, 6}, {3, 6}}},
        {8, 8, {{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}}},
        {5, 20, {{0, 20}, {1, 20}, {2, 20}, {3, 4}}},
        {100, 1, {}},  // 64 values of one card each, checked below
        {0, 8, {}},
        {3, -2, {}},
    };
    for (const auto& c : cases) {
        memorySettings(c.values, c.perValue);
        CMemoryGameRoundMode mode;
        std::map<int32_t, int32_t> counts = countByValue(mode);
        if (c.values == 100) {
            EXPECT_EQ(counts.size(), 64u);
            EXPECT_EQ(counts.rbegin()->first, 63);
        } else {
            EXPECT_EQ(counts, c.counts) << c.values << " x " << c.perValue;
        }
        int32_t dealt = 0;
        for (const auto& [value, n] : counts) dealt += n;
        EXPECT_EQ(mode.cardsLeft, dealt);
        ASSERT_NE(mode.Panel(), nullptr);
    }
}

// A hit turns up the card of its cell: the wanted card is found and starts
// the delay before the next pick; any other card, or a wanted card hit while
// the delay runs, shows a wrong hit; empty cells, found cards and cards
// already showing their face do nothing.
TEST(MemoryGameMode, HitsFindTheWantedCardOnly) {
    memorySettings();
    auto* mode = new CMemoryGameRoundMode();
    TestBoard t(mode);
    clearCards(*mode);
    lay(*mode, 0, 0, 1);
    lay(*mode, 1, 0, 1);
    lay(*mode, 2, 0, 0);
    lay(*mode, 3, 0, 1);
    mode->wantedCard = 1;
    mode->nextDelay = 0;

    mode->HitCard(4, 4);  // no card
    mode->HitCard(-1, 3);
    mode->HitCard(8, 0);
    EXPECT_EQ(mode->CardAt(4, 4).value, -1);

    mode->HitCard(2, 0);  // another value
    EXPECT_TRUE(mode->CardAt(2, 0).wrong);
    EXPECT_FLOAT_EQ(mode->CardAt(2, 0).wrongTime, 2.6f);
    EXPECT_EQ(mode->nextDelay, 0.0f);

    mode->HitCard(0, 0);  // found
    EXPECT_TRUE(mode->CardAt(0, 0).found);
    EXPECT_FALSE(mode->CardAt(0, 0).wrong);
    EXPECT_FLOAT_EQ(mode->CardAt(0, 0).foundTime, 0.6f);
    EXPECT_FLOAT_EQ(mode->nextDelay, 1.1f);

    // Two wanted cards in the same match: the second counts as wrong.
    mode->HitCard(1, 0);
    EXPECT_FALSE(mode->CardAt(1, 0).found);
    EXPECT_TRUE(mode->CardAt(1, 0).wrong);

    // A found card and a card showing its face ignore further hits.
    mode->CardAt(2, 0).wrongTime = 1.0f;
    mode->HitCard(0, 0);
    mode->HitCard(2, 0);
    EXPECT_FLOAT_EQ(mode->CardAt(0, 0).foundTime, 0.6f);
    EXPECT_FALSE(mode->CardAt(0, 0).wrong);
    EXPECT_FLOAT_EQ(mode->CardAt(2, 0).wrongTime, 1.0f);
    EXPECT_EQ(mode->cardsLeft, 4);
}

// Chips the board removes turn up the cards under their cells.
TEST(MemoryGameMode, DestroyedChipsTurnUpTheirCards) {
    struct NoRefill : CMemoryGameRoundMode {
        bool RefillsBoard() override { return false; }
    };
    memorySettings();
    auto* mode = new NoRefill();
    TestBoard t(mode);
    clearCards(*mode);
    lay(*mode, 0, 0, 2);
    lay(*mode, 1, 0, 3);
    lay(*mode, 5, 5, 2);
    mode->wantedCard = 2;
    t.Fill({"rgbrgbrg", "gbrgbrgb", "brgbrgbr", "rgbrgbrg", "gbrgbrgb", "brgbrgbr", "gbrgbrgb", "vvvrgbrg"});
    t.Steps(400);
    EXPECT_TRUE(mode->CardAt(0, 0).found);
    EXPECT_TRUE(mode->CardAt(1, 0).wrong);
    EXPECT_FALSE(mode->CardAt(5, 5).found || mode->CardAt(5, 5).wrong);
}

// The clocks: a wrong card turns back after 2.6 s; a found card is collected
// 0.6 s after the find (one card less, the card achievement counts it); the
// next wanted card is picked 1.1 s after the find; the last card wins the
// round when it is collected. Only the back pass runs them.
TEST(MemoryGameMode, FoundCardsAreCollectedAndTheLastOneWins) {
    memorySettings();
    auto* mode = new CMemoryGameRoundMode();
    TestBoard t(mode);
    clearCards(*mode);
    lay(*mode, 3, 3, 0);
    lay(*mode, 4, 4, 1);
    mode->wantedCard = 0;
    auto& counter = CPlayerProfile::getInstance().achievements[7];
    const int32_t before = counter.count;

    mode->HitCard(4, 4);
    mode->HitCard(3, 3);
    mode->UpdateElements(t.controller.get(), 5.0f, true);
    EXPECT_FLOAT_EQ(mode->CardAt(3, 3).foundTime, 0.6f);
    back(*mode, 0.5f);
    EXPECT_EQ(mode->cardsLeft, 2);
    back(*mode, 0.2f);
    EXPECT_EQ(mode->cardsLeft, 1);
    EXPECT_EQ(counter.count, before + 1);
    EXPECT_EQ(mode->wantedCard, 0);
    back(*mode, 0.5f);  // 1.2 s after the find
    EXPECT_EQ(mode->wantedCard, 1);
    EXPECT_EQ(mode->nextDelay, 0.0f);
    EXPECT_TRUE(mode->CardAt(4, 4).wrong);
    back(*mode, 1.5f);  // 2.7 s after the wrong hit
    EXPECT_FALSE(mode->CardAt(4, 4).wrong);
    EXPECT_EQ(mode->CardAt(4, 4).wrongTime, 0.0f);
    EXPECT_EQ(mode->GetResult(), 0);

    mode->HitCard(4, 4);
    EXPECT_TRUE(mode->CardAt(4, 4).found);
    back(*mode, 0.5f);
    EXPECT_EQ(mode->GetResult(), 0);
    back(*mode, 0.2f);
    EXPECT_EQ(mode->cardsLeft, 0);
    EXPECT_EQ(mode->GetResult(), 1);
    EXPECT_EQ(counter.count, before + 2);
}

// The next wanted card is one of the cards still hidden with another value,
// or stays when only cards of the wanted value are left; the panel shows it.
TEST(MemoryGameMode, PicksTheNextCardAmongTheOthers) {
    memorySettings();
    CMemoryGameRoundMode mode;
    clearCards(mode);
    lay(mode, 0, 0, 1);
    lay(mode, 0, 1, 1);
    lay(mode, 0, 2, 2);
    lay(mode, 0, 3, 3);
    mode.CardAt(0, 3).found = true;
    mode.wantedCard = 1;
    mode.PickNextCard();
    EXPECT_EQ(mode.wantedCard, 2);
    mode.PickNextCard();
    EXPECT_EQ(mode.wantedCard, 1);
    EXPECT_EQ(mode.Panel()->nextCard, 1);
    mode.CardAt(0, 0).found = mode.CardAt(0, 1).found = true;
    mode.wantedCard = 2;
    mode.PickNextCard();
    EXPECT_EQ(mode.wantedCard, 2);
}

// Won with no card left, lost when the clock runs out first.
TEST(MemoryGameMode, ResultByCardsAndClock) {
    const struct {
        int32_t left;
        bool timeOver;
        int32_t result;
    } cases[] = {{0, false, 1}, {0, true, 1}, {1, false, 0}, {1, true, -1}};
    for (const auto& c : cases) {
        memorySettings();
        auto* mode = new CMemoryGameRoundMode();
        TestBoard t(mode);
        mode->cardsLeft = c.left;
        if (c.timeOver) dynamic_cast<CTimerElement&>(*mode->GetElement("timer")).time.value = 0;
        EXPECT_EQ(mode->GetResult(), c.result) << c.left << " " << c.timeOver;
    }
}

// The tutorial: card 2 is wanted, its first card lies under (5, 2), and the
// first fill is the fixed board (its top row begins orange, gray, red).
TEST(MemoryGameMode, TutorialBoardAndCard) {
    for (uint32_t seed : {1u, 7u, 99u}) {
        kiln::seedRandom(seed);
        memorySettings();
        auto* mode = new CMemoryGameRoundMode();
        const std::map<int32_t, int32_t> dealt = countByValue(*mode);
        mode->BeginTutorial();
        TestBoard t(mode);
        t.board().firstFill = true;
        static_cast<void>(t.board().ApplyGravity());
        EXPECT_EQ(mode->CardAt(5, 2).value, 2) << seed;
        EXPECT_EQ(mode->wantedCard, 2);
        EXPECT_EQ(mode->Panel()->shownCard, 2);
        EXPECT_EQ(countByValue(*mode), dealt);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                const CChip* chip = t.board().cells[x][y].chip;
                ASSERT_NE(chip, nullptr);
                EXPECT_EQ(chip->kind, CMemoryGameRoundMode::TutorialKind(x, y)) << x << "," << y;
                EXPECT_EQ(chip->markMask, 7u);
            }
    }
    const struct {
        int x, y;
        uint32_t kind;
    } corners[] = {{0, 7, CHIP_TYPE_ORANGE}, {1, 7, CHIP_TYPE_GRAY},   {2, 7, CHIP_TYPE_RED},  {7, 0, CHIP_TYPE_RED},
                   {0, 0, CHIP_TYPE_VIOLET}, {5, 2, CHIP_TYPE_YELLOW}, {0, 3, CHIP_TYPE_GREEN}};
    for (const auto& c : corners) EXPECT_EQ(CMemoryGameRoundMode::TutorialKind(c.x, c.y), c.kind) << c.x << "," << c.y;
    // Without the tutorial the first fill is the common one.
    memorySettings();
    auto* plain = new CMemoryGameRoundMode();
    TestBoard t(plain);
    t.board().firstFill = true;
    static_cast<void>(t.board().ApplyGravity());
    int same = 0;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            same += t.board().cells[x][y].chip->kind == CMemoryGameRoundMode::TutorialKind(x, y);
    EXPECT_LT(same, 64);
}

// The card's picture and its turn through a flip: a quarter turn per 0.15 s,
// back first, then the face; values above 3 show the yellow face.
TEST(MemoryGameMode, CardsFlipBetweenBackAndFace) {
    const float q = 3.14159265f / 2 / 0.15f;
    const struct {
        int32_t value;
        bool found, wrong;
        float time;
        const char* picture;
        float angle;
    } cases[] = {
        {1, false, false, 0, "Blank.png", 0},
        {1, true, false, 0.6f, "Blank.png", 0},
        {1, true, false, 0.5f, "Blank.png", 0.1f * q},
        {1, true, false, 0.4f, "Blue.png", 0.1f * q},
        {1, true, false, 0.2f, "Blue.png", 0},
        {2, false, true, 2.5f, "Blank.png", 0.1f * q},
        {2, false, true, 2.35f, "Greem.png", -0.05f * q},
        {3, false, true, 1.0f, "Red.png", 0},
        {3, false, true, 0.2f, "Red.png", -0.1f * q},
        {0, false, true, 0.1f, "Blank.png", 0.1f * q},
        {4, false, true, 1.0f, "Yellow.png", 0},
        {0, false, true, 1.0f, "Yellow.png", 0},
    };
    for (const auto& c : cases) {
        Card card;
        card.value = c.value;
        card.found = c.found;
        card.wrong = c.wrong;
        (c.found ? card.foundTime : card.wrongTime) = c.time;
        float angle = -1;
        EXPECT_STREQ(CMemoryGameRoundMode::FlipFrame(card, angle), c.picture) << c.value << " " << c.time;
        EXPECT_NEAR(angle, c.angle, 1e-4f) << c.value << " " << c.time;
    }
}

// Settings of another type do not count: the defaults apply.
TEST(MemoryGameMode, DefaultsWithoutSettings) {
    CGameSettings::getInstance().Clear();
    CGameSettings::getInstance().SetFloat("memory_card_color_num", 5.0f);
    CGameSettings::getInstance().SetText("memory_card_same_color_num", "2");
    CMemoryGameRoundMode mode;
    EXPECT_EQ(mode.cardsLeft, 24);
    EXPECT_EQ(countByValue(mode).size(), 3u);
}
