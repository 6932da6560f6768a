// The goal panels counted headless: the bars' fill, the captions' numbers
// and the small state machines of the cards, pieces, flame and frog bar.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "game/board/TargetElements.h"

namespace {

// Runs the element for `seconds` in frames of 1/60 s.
void run(CRoundElement& element, float seconds) {
    for (long i = 0; i < std::lround(seconds * 60.0f); ++i) element.Update(nullptr, 1.0f / 60.0f);
}

}  // namespace

// Each bar stops at 95 % of its goal until the goal is reached, then is full;
// the caption shows the number its panel counts.
TEST(TargetElements, BarsStopShortOfTheGoalAndCaptionsShowTheirNumber) {
    struct Case {
        const char* what;
        std::function<CRoundElement*()> make;
        float fill;
        const char* caption;
    };
    auto ice = [](float counter) {
        return [counter] {
            auto* e = new CIceTargetElement(10, 0, 0, 0);
            e->counter.value = counter;
            return e;
        };
    };
    auto frog = [](float caught) {
        return [caught] {
            auto* e = new CFrogTargetElement(10, 0, 0, 0);
            e->caughtCount.value = caught;
            return e;
        };
    };
    auto archeology = [](float fillValue, int32_t found) {
        return [fillValue, found] {
            auto* e = new CArcheologyTargetElement(20, 0, 0, 0);
            e->fillValue.value = fillValue;
            e->foundCount.value = found;
            return e;
        };
    };
    auto score = [](float progress, int32_t goal) {
        return [progress, goal] {
            auto* e = new CGetScoreTargetElement(0, 0, 0);
            e->progress = progress;
            e->goalValue = goal;
            return e;
        };
    };
    auto coins = [](int32_t counter) {
        return [counter] {
            auto* e = new CDudodaruvoTargetElement(50, 0, 0, 0);
            e->counter.value = counter;
            return e;
        };
    };
    auto mosaic = [](float value) {
        return [value] {
            auto* e = new CMosaicTargetElement(0, 0, 0);
            e->fillValue.value = value;
            return e;
        };
    };
    auto spring = [](float value) {
        return [value] {
            auto* e = new CSpringTargetElement(0, 0, 0);
            e->fillValue.value = value;
            return e;
        };
    };
    auto fire = [](float value) { return [value] { return new CFireTargetElement(value, 100, 0, 0, 0); }; };
    const Case cases[] = {
        {"ice empty", ice(0), 0.0f, "0"},
        {"ice half", ice(5), 0.475f, "5"},
        // The caption rounds the animated counter up from 9.9.
        {"ice nearly", ice(9.9f), 0.9405f, "10"},
        {"ice at the goal", ice(10), 1.0f, "10"},
        {"ice past the goal", ice(12), 1.0f, "12"},
        // The frog bar truncates the count for its full test: 9.9 of 10 is not full.
        {"frog nearly", frog(9.9f), 0.9405f, "10"},
        {"frog at the goal", frog(10), 1.0f, "10"},
        // Archeology is full from 95 % of its target on.
        {"archeology short", archeology(18.9f, 18), 18.9f / 20.0f * 0.95f, "18"},
        {"archeology at 95 %", archeology(19.0f, 19), 1.0f, "19"},
        // Only a fraction of exactly 1 fills the score bar.
        {"score nearly", score(0.999f, 250000), 0.94905f, "250k"},
        {"score full", score(1.0f, 9999), 1.0f, "9999"},
        {"coins half", coins(25), 0.475f, "25"},
        {"coins at the goal", coins(50), 1.0f, "50"},
        {"mosaic", mosaic(0.456f), 0.4332f, "46"},
        {"mosaic full", mosaic(1.0f), 1.0f, "100"},
        // A spring fill at or below 0 shows 0.
        {"spring below 0", spring(-0.1f), -0.095f, "0"},
        {"spring", spring(0.5f), 0.475f, "50"},
        {"fire", fire(50), 0.475f, "50"},
        {"fire at its maximum", fire(100), 1.0f, "100"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CRoundElement> element(c.make());
        element->Update(nullptr, 0);
        float fill = -1;
        std::string caption;
        if (auto* e = dynamic_cast<CIceTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        if (auto* e = dynamic_cast<CFrogTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        if (auto* e = dynamic_cast<CArcheologyTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        if (auto* e = dynamic_cast<CGetScoreTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        if (auto* e = dynamic_cast<CDudodaruvoTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        if (auto* e = dynamic_cast<CFractionTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        if (auto* e = dynamic_cast<CFireTargetElement*>(element.get())) fill = e->Fill(), caption = e->shownText;
        EXPECT_NEAR(fill, c.fill, 1e-4f) << c.what;
        EXPECT_EQ(caption, c.caption) << c.what;
    }
}

// The ice effect rides on the fill's edge from the first piece up to the
// goal, largest at half; none at 0 or past the goal. The score effect
// swells with the fill and is smallest at either end.
TEST(TargetElements, ProgressEffectsFollowTheFill) {
    CIceTargetElement ice(10, 0, 0, 0);
    const struct {
        float counter;
        bool shown;
        float scale;
    } iceCases[] = {{0, false, 0.45f},
                    {5, true, 0.45f + 0.5f * std::sin(3.14159265f * 0.475f)},
                    {10, true, 0.45f},
                    {11, false, 0.45f}};
    for (const auto& c : iceCases) {
        ice.counter.value = c.counter;
        EXPECT_EQ(ice.ShowsEffect(), c.shown) << c.counter;
        EXPECT_NEAR(ice.EffectScale(), c.scale, 1e-4f) << c.counter;
    }
    CGetScoreTargetElement score(0, 0, 0);
    score.progress = 0;
    EXPECT_NEAR(score.EffectScale(), 0.01f, 1e-5f);
    score.progress = 1;
    EXPECT_NEAR(score.EffectScale(), 0.01f, 1e-5f);
}

// Asking twice for the same fraction starts one animation; a new fraction
// while the old one still runs adds only the difference to the last request.
TEST(TargetElements, FractionBarsAimAtTheNewestRequest) {
    CMosaicTargetElement mosaic(0, 0, 0);
    mosaic.SetProgress(0.5f);
    const size_t pending = mosaic.fillValue.Pending();
    EXPECT_GT(pending, 0u);
    mosaic.SetProgress(0.5f);
    EXPECT_EQ(mosaic.fillValue.Pending(), pending);
    run(mosaic, 0.5f);
    mosaic.SetProgress(0.8f);
    run(mosaic, 1.2f);
    EXPECT_NEAR(mosaic.fillValue.value, 0.8f, 1e-4f);
    EXPECT_EQ(mosaic.shownText, "80");
}

// The cards: the first card shows at once and counts no pair; the next
// counts a pair, holds both cards lit for a second, then flips to the new
// card; a settled pair holds for 100 s.
TEST(TargetElements, PairCardsCountHoldAndFlip) {
    CGetpairTargetElement pair(6, 0, 0, 0);
    std::string left, right;
    float angle;
    pair.NextCard(1);
    EXPECT_EQ(pair.pairCount, 0u);
    EXPECT_EQ(pair.shownCard, 1);
    pair.Cards(left, right, angle);
    EXPECT_EQ(left, "blue_full.png");
    EXPECT_EQ(right, "blue_empty.png");

    pair.NextCard(2);
    EXPECT_EQ(pair.pairCount, 1u);
    pair.Cards(left, right, angle);
    EXPECT_EQ(right, "blue_full.png") << "both cards lit while the pair is held";
    run(pair, 0.9f);
    EXPECT_EQ(pair.shownCard, 1);
    run(pair, 0.15f);
    EXPECT_EQ(pair.shownCard, 2) << "the hold ended and the flip began";
    EXPECT_GT(pair.flipTime, 0.0f);
    pair.Cards(left, right, angle);
    EXPECT_EQ(left, "blue_full.png") << "the old pair turns away first";
    run(pair, 0.3f);
    pair.Cards(left, right, angle);
    EXPECT_EQ(left, "green_filled.png");
    EXPECT_EQ(right, "green_empty.png");
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(pair.shownText, "1");

    pair.NextCardSettled(3);
    EXPECT_EQ(pair.pairCount, 2u);
    run(pair, 50.0f);
    EXPECT_GT(pair.holdTime, 40.0f);
    for (int32_t card : {0, 4, -1}) EXPECT_STREQ(CGetpairTargetElement::FullPicture(card), "yellow_full.png");
}

// A piece appended with a delay is drawn from then on; the caption counts it at once.
TEST(TargetElements, HarvestPiecesLightAfterTheirDelay) {
    CHarvestTargetElement harvest(5, 2, 0, 0, 0);
    harvest.collected.push_back({0, 0.0f});
    harvest.collected.push_back({3, 1.0f});
    run(harvest, 1.0f / 60.0f);
    EXPECT_EQ(harvest.ShownPieces(), 1);
    EXPECT_EQ(harvest.shownText, "2");
    run(harvest, 1.0f);
    EXPECT_EQ(harvest.ShownPieces(), 2);
}

// The snake bar shows the lower part of its full picture: all of it at no
// progress, 10 % at the end; the caption holds the percentage.
TEST(TargetElements, SnakeBarShrinksWithProgress) {
    CDisconnectTargetElement snake(0, 0, 0);
    for (const auto& [progress, visible] : {std::pair{0.0f, 1.0f}, {-0.5f, 1.0f}, {0.5f, 0.475f}, {1.0f, 0.1f}}) {
        snake.progress = progress;
        EXPECT_NEAR(snake.Visible(), visible, 1e-5f) << progress;
    }
    snake.progress = 0.256f;
    snake.Update(nullptr, 0);
    EXPECT_EQ(snake.shownText, "26");
}

// The flame stops at its maximum: increments still pending stay pending and
// later ones no longer move it; the crash happens once.
TEST(TargetElements, FireStopsAtItsMaximumAndCrashesOnce) {
    CFireTargetElement fire(90, 100, 0, 0, 0);
    fire.AddFire(20, 0, 0.5f);
    run(fire, 1.0f);
    EXPECT_FLOAT_EQ(fire.counter.value, 100.0f);
    EXPECT_EQ(fire.crashed, 1);
    const float crashTime = fire.crashTime;
    EXPECT_GT(crashTime, 0.0f);
    fire.AddFire(-50, 0.1f, 0.5f);
    run(fire, 0.5f);
    EXPECT_FLOAT_EQ(fire.counter.value, 100.0f);
    EXPECT_GT(fire.crashTime, crashTime);
    fire.StopEffects();  // without an emitter nothing to stop, and nothing breaks
}

// The frog bar rests until the win, then waits 1.5 s, swells to 1.2, rocks
// and shrinks back.
TEST(TargetElements, FrogBarPulsesAfterTheWin) {
    CFrogTargetElement frog(8, 0, 0, 0);
    float scale, angle;
    run(frog, 3.0f);
    frog.Pulse(scale, angle);
    EXPECT_EQ(scale, 1.0f);
    frog.OnComplete();
    run(frog, 1.5f);
    frog.Pulse(scale, angle);
    EXPECT_NEAR(scale, 1.0f, 1e-3f);
    run(frog, 0.2f);
    frog.Pulse(scale, angle);
    EXPECT_NEAR(scale, 1.2f, 1e-3f);
    run(frog, 0.3f);
    frog.Pulse(scale, angle);
    EXPECT_NEAR(scale, 1.2f, 1e-3f);
    run(frog, 0.25f);
    frog.Pulse(scale, angle);
    EXPECT_NEAR(scale, 1.0f, 1e-3f);
}
