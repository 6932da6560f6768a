/*
 * Keeps the round's time and turns it into a bar, a number or an endless symbol. The constructor
 * chooses the start time or the medal limits by mode. Update runs Advance, which moves the time
 * and derives bar, fill, shown and text, and then Draw, which reads those fields and changes no
 * counter, so Advance has to run first for a frame to match the time. AddTime feeds the same
 * deferred values that Advance updates. Effects start when the new bar differs from shownMedal,
 * the last medal state announced.
 */
#include "game/board/TimerElement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/VTAModel.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr const char* kAtlas = "game_timebar_atlas";

// The pictures of a bar state: plane, strip and twinkle (any may be absent).
struct BarPictures {
    const char* plane = nullptr;
    const char* strip = nullptr;
    const char* twinkle = nullptr;
};

// Countdown (5) borrows the gold pictures. The stopwatch (4) has no twinkle and so gets no sparks
// in Draw. State 3 falls to the default, whose null plane makes Draw leave the bar out.
BarPictures barPictures(int32_t bar) {
    switch (bar) {
        case 0:
        case 5:
            return {"gold_plane.png", "gold_strip.png", "gold_twinkle.png"};
        case 1:
            return {"silver_plane.png", "silver_strip.png", "silver_twinkle.png"};
        case 2:
            return {"bronze_plane.png", "bronze_strip.png", "bronze_twinkle.png"};
        case 4:
            return {"gold_plane.png", "gold_strip.png", nullptr};
        default:
            return {};
    }
}

}  // namespace

CTimerElement::CTimerElement(float px, float py, float pz) {
    // The base version is called by name because text_ does not exist yet; makeElementText below
    // needs the x and y set here.
    CRoundElement::SetPosition(px, py, pz);
    const CGameSettings& settings = CGameSettings::getInstance();
    mode = settings.GetInt("timer_mode", 0);
    time.hasMin = true;
    time.min = 0;
    switch (mode) {
        case 0:
            limits[0].value = settings.GetFloat("timer_medal_gold", 60.0f);
            limits[1].value = settings.GetFloat("timer_medal_silver", 120.0f);
            limits[2].value = settings.GetFloat("timer_medal_bronze", 180.0f);
            break;
        case 1:
        case 2:
            time.value = 60;
            time.max = 60;  // stored, not applied
            break;
        case 3:
            // Start and maximum are equal, so the bar starts full: with 60, a time of 45 gives a
            // fill of 0.75.
            time.value = time.max = settings.GetFloat("timer_medal_gold", 60.0f);
            time.hasMax = true;
            break;
        case 4:
            time.value = -1;
            break;
        default:
            break;
    }
    text_ = makeElementText("time_font", 0, x, y);
    glowLength = elementModelDuration("endless_glow_vta");
    glowScene_ = elementScene("endless_glow_vta");
}

CTimerElement::~CTimerElement() {
    // text_ is a raw pointer that this object must release itself, once; the scenes belong to
    // unique_ptrs.
    if (text_) text_->release();
    sparksScene_.reset();
    timeAddedScene_.reset();
    glowScene_.reset();
}

void CTimerElement::SetPosition(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    placeElementText(text_, x, y, z);
}

// Uses the same bands as Advance, so both agree on the state. Each limit is exclusive: a time
// equal to the gold limit is already silver.
int32_t CTimerElement::GetMedal() const {
    if (mode == 5) return kStopwatch;
    if (mode == 4) return kNone;
    const float t = time.value;
    if (t < limits[0].value) return kGold;
    if (t < limits[1].value) return kSilver;
    if (t < limits[2].value) return kBronze;
    if (mode != 0 || t <= limits[2].value) return kCountdown;
    return kNone;
}

void CTimerElement::AddTime(float seconds, float delay) {
    switch (mode) {
        case 0:
            // Moving all three limits keeps the band widths. At 130 s with limits 60, 120 and 180,
            // adding 30 gives 90, 150 and 210, so the bar returns from bronze to silver.
            for (int i = 0; i < 3; ++i) limits[static_cast<size_t>(i)].Add(seconds, delay, 0);
            break;
        case 1:
        case 3:
            time.Add(seconds, delay, 0);
            break;
        case 2:
            time.Add(-seconds, delay, 0);
            break;
        default:
            break;
    }
}

// The fraction is cut off, not rounded: 75.9 gives "01:15". Tens of minutes may take more than one
// digit, so 6000 gives "100:00". A negative n gives no usable text, but Draw shows the symbol
// then.
std::string CTimerElement::FormatTime(float n) {
    const int s = static_cast<int>(n);
    const int minutes = s / 60, seconds = s % 60;
    char buffer[64];
    char* end = buffer + sizeof buffer;
    char* at = std::to_chars(buffer, end, minutes / 10).ptr;
    at = std::to_chars(at, end, minutes % 10).ptr;
    *at++ = ':';
    at = std::to_chars(at, end, seconds / 10).ptr;
    at = std::to_chars(at, end, seconds % 10).ptr;
    return std::string(buffer, at);
}

void CTimerElement::Advance(CGameController* controller, float dt) {
    // A pause stops the time and the limits, including their pending additions, while the shimmer,
    // pulse and glow below keep running.
    if (!paused) {
        if (controller && controller->levelState == kLevelPlaying) time.Add(mode == 0 || mode == 5 ? dt : -dt, 0, 0);
        static_cast<void>(time.Update(dt));
        for (int i = 0; i < 3; ++i) static_cast<void>(limits[static_cast<size_t>(i)].Update(dt));
    }

    const float t = time.value, g = limits[0].value, s = limits[1].value, b = limits[2].value;
    const bool endless = mode == 4;
    if (mode == 5) {
        bar = kStopwatch, fill = 1, shown = t;
    } else if (!endless && t < g) {
        bar = kGold, fill = 1 - t / g, shown = g - t;
    } else if (!endless && t < s) {
        // Fill and number cover only the current band: with limits 60 and 120, a time of 90 gives
        // a fill of 0.5 and shows 30. The conditions g <= t < s keep the divisor above 0.
        bar = kSilver, fill = 1 - (t - g) / (s - g), shown = s - t;
    } else if (!endless && t < b) {
        bar = kBronze, fill = 1 - (t - s) / (b - s), shown = b - t;
    } else if (endless || (mode == 0 && t > b)) {
        bar = kNone, fill = 0, shown = -1;
    } else {
        // Countdown modes (and mode 0 exactly at the bronze limit).
        bar = kCountdown;
        const bool hasMax = time.hasMax && time.max > 0;
        fill = hasMax ? t / time.max : 0;
        shown = hasMax ? t : 0;
    }
    shimmerClock += dt;

    // shownMedal starts as gold, so a round that begins in the gold band plays no pulse. Stopwatch
    // and countdown enter neither branch and leave shownMedal alone.
    if (bar != shownMedal && bar <= kBronze) {
        // A medal band was entered.
        pulse = kPulseLength;
        timeAddedLeft = kTimeAddedLength;
        shownMedal = GetMedal();
    } else if (bar != shownMedal && bar == kNone) {
        glowLeft = glowLength;
        shownMedal = GetMedal();
    }
    if (pulse > 0) {
        pulse = std::max(0.0f, pulse - dt);
        // The factor rises from 0 to 1 over the half second, so the new bar grows in from empty;
        // after 0.25 s it is 0.5.
        fill *= (1 - std::cos(kTwoPi * (kPulseLength - pulse))) / 2;
    }
    fill = std::max(0.0f, fill);

    // Counted down at twice the frame time, so the 3.3 s effect is over in 1.65 s. It waits while
    // no bar is drawn.
    if (barPictures(bar).plane && timeAddedLeft > 0) timeAddedLeft = std::max(0.0f, timeAddedLeft - 2 * dt);
    text = FormatTime(shown);
    // Noted before the countdown, so the frame that uses up glowLeft still draws the glow.
    glowRan_ = shown < 0 && glowLeft > 0;
    if (glowRan_) glowLeft = std::max(0.0f, glowLeft - dt);
}

void CTimerElement::Draw() {
    const kiln::Matrix4 m0 = kiln::Matrix4::translation(x, y, z);
    const BarPictures names = barPictures(bar);
    kiln::Picture* plane = names.plane ? elementAtlasPicture(kAtlas, names.plane) : nullptr;
    if (plane) {
        plane->setVisibleArea(0, 0, fill, 1);
        plane->enqueue(m0);
    }
    if (kiln::Picture* glass = elementAtlasPicture(kAtlas, "glass.png")) {
        glass->setColor(0xD0FFFFFF);
        glass->enqueue(m0);
    }
    if (plane) {
        kiln::Matrix4 m1 = m0;
        // Puts the strip on the edge of the filled part, measured from the bar's centre: a width
        // of 200 and a fill of 0.25 shift it by -50.
        m1.m[12] += plane->getWidth() * (fill - 0.5f);
        float a = 1;
        // Fades the strip out near both ends; a fill of 0.02 gives 0.4. The alpha byte below
        // relies on fill lying in 0 to 1.
        if (fill < 0.05f)
            a = fill * 20;
        else if (fill > 0.95f)
            a = (1 - fill) * 20;
        a *= std::sin(kTwoPi * shimmerClock) * 0.15f + 0.85f;
        const uint32_t color = (static_cast<uint32_t>(a * 255) << 24) | 0xFFFFFFu;
        if (kiln::Picture* strip = elementAtlasPicture(kAtlas, names.strip)) {
            strip->setColor(color);
            strip->enqueue(m1);
        }
        m1.m[13] -= plane->getHeight() * 0.25f;
        if (names.twinkle) {
            if (kiln::Picture* twinkle = elementAtlasPicture(kAtlas, names.twinkle)) {
                twinkle->setColor(color);
                twinkle->enqueue(m1);
            }
            // Both scenes are loaded at the first bar with a twinkle, so the time-added effect
            // cannot play before that.
            if (!sparksScene_) {
                sparksScene_ = elementScene("emitter_time_sparks_vta");
                timeAddedScene_ = elementScene("timer_effect_vta");
            }
            kiln::Matrix4 sparks = m1;
            sparks.m[13] += plane->getHeight() * 0.25f;
            if (sparksScene_) sparksScene_->enqueue(sparks, shimmerClock, shimmerClock, false, 0xFFFFFFFF);
        }
        if (timeAddedLeft > 0 && timeAddedScene_) {
            const kiln::Matrix4 world =
                matrixProduct(matrixProduct(scaleMatrix(2.6f), rotationXMatrix(std::numbers::pi_v<float>)),
                              kiln::Matrix4::translation(x + layoutUnits(10), y, z + 100));
            const float at = kTimeAddedLength - timeAddedLeft;
            timeAddedScene_->enqueue(world, at, at, false, 0xFFFFFFFF);
        }
    }
    if (shown >= 0) {
        if (text_) {
            static_cast<void>(text_->setParameter("param", kiln::utf8ToWide(text)));
            text_->enqueue(kiln::Matrix4::identity());
        }
        return;
    }
    kiln::Matrix4 m2 = m0;
    m2.m[13] += layoutUnits(5);
    if (glowRan_ && glowScene_ && glowLength > 0) {
        // The glow shrinks from double to normal size as glowLeft runs out, and then the infinity
        // picture takes over.
        glowScene_->getModel()->setScale(glowLeft / glowLength + 1);
        const float at = glowLength - glowLeft;
        glowScene_->enqueue(matrixProduct(rotationXMatrix(std::numbers::pi_v<float>), m2), at, at, false, 0xFFFFFFFF);
    }
    if (glowLeft <= 0)
        if (kiln::Picture* infinity = elementAtlasPicture(kAtlas, "infinity.png")) infinity->enqueue(m2);
}

void CTimerElement::Update(CGameController* controller, float dt) {
    // Counting goes on even when nothing can be drawn.
    Advance(controller, dt);
    if (elementCanDraw()) Draw();
}
