/*
 * Runs the board's timed effects: the shake and score of a match, a chip's burst, the rising score
 * text, a delayed callback and a wave that blocks for part of its run. Constructors set the
 * duration, and the later calls work from elapsed, which these methods read but do not advance. A
 * match evaluates its score while it is being built; its Finish then creates the flying text,
 * whose constructor hands the points to the scorer. Scoring does not depend on the drawing checks,
 * so points count without a renderer too.
 */
#include "game/board/BoardEffects.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/Bonus.h"
#include "game/board/EffectQueue.h"
#include "game/board/ElementDrawing.h"
#include "game/board/Scorer.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;

// exists() is asked first, so without a resource manager the answer is false and getInstance() is
// not reached.
bool listed(const std::string& id) {
    return kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(id);
}

// A missing value gives 0: a match then has zero duration, and a wave stops blocking at its first
// update with elapsed above 0.
float listedFloat(const char* id) {
    return listed(id) ? kiln::ResourceManager::getInstance().getFloat(id) : 0.0f;
}

// The text of a flying score: box 300 x 200 pixels, centred both ways.
kiln::TextObject* flyingText(const char* font, const std::u16string& text, uint32_t color, float y, float scale) {
    // The description takes the string by address, so `text` must stay alive at least until the
    // object is constructed.
    kiln::TextDescription d;
    d.fontId = font;
    d.text = &text;
    d.boxWidth = 300;
    d.boxHeight = 200;
    d.horizontalAlign = kiln::kAlignCenter;
    d.verticalAlign = kiln::kAlignMiddle;
    d.color = color;
    d.x = 0;
    d.y = y;
    d.z = 150;
    // Text objects are reference-counted engine objects: release(), never delete.
    auto* object = new kiln::TextObject(d);
    object->setScale(scale, scale);
    return object;
}

}  // namespace

// The curves are constants, so the scene keeps one place, size and angle throughout. An unlisted
// id is skipped quietly, which lets effects run without their scenes.
void playEffectScene(const std::string& id, float delay, float tweenTime, float life, float x, float y, float z,
                     float scale, float rotation) {
    if (!listed(id)) return;
    static_cast<void>(kiln::addVTASceneTween("game", 0, id, delay, tweenTime, life, kiln::TweenCurve::constant(x),
                                             kiln::TweenCurve::constant(y), kiln::TweenCurve::constant(z),
                                             kiln::TweenCurve::constant(scale), kiln::TweenCurve::constant(rotation),
                                             false, kNoTint));
}

// ---- match ---------------------------------------------------------------------------------

CMatch3Effect::CMatch3Effect(CBoard* owner, CRoundMode* roundMode, const std::vector<MatchRecord*>& group,
                             bool isDouble)
    : CGameEffect(owner, roundMode), doubleMatch(isDouble) {
    // Null records are dropped, but a record without a chip stays with an empty handle: it still
    // counts towards level and can still place a marker. Handles are kept instead of pointers
    // because a chip may be gone before the effect ends.
    for (const MatchRecord* r : group) {
        if (!r) continue;
        cells.push_back(Cell{r->chip ? r->chip->Handle() : ChipHandle(), r->x, r->y, r->runLeft, r->runRight,
                             r->runDown, r->runUp});
    }
    level = static_cast<int32_t>(cells.size());
    const bool frenzy = board && board->sand.GetFrenzyLevel() > 0;
    duration = listedFloat(frenzy ? "FrenzyMatchTime" : "MatchTime");
    glow_ = elementScene("vta_board_glow");

    // A run of 3 gets one marker on its middle chip, runs of 4 to 8 two.
    static constexpr int32_t kPlain[][2] = {{3, 1}, {4, 1}, {4, 2}, {5, 1}, {5, 3}};
    // Every cell is tested in both directions, so a corner cell can place a horizontal and a
    // vertical marker. The cell's position in its run decides, so each run is marked once however
    // many cells it has. For a run over x = 2 to 5, the cell at x = 3 has 1 before and 2 after,
    // giving length 4 and position 1, a marker; x = 4 gives (4, 2), the second; the two ends match
    // no entry.
    for (const Cell& c : cells)
        for (int dir = 0; dir < 2; ++dir) {
            const bool horizontal = dir == 0;
            const int32_t before = horizontal ? c.left : c.down;
            const int32_t length = before + 1 + (horizontal ? c.right : c.up);
            if (length <= 1) continue;
            bool plain = false;
            for (const auto& lp : kPlain) plain = plain || (lp[0] == length && lp[1] == before);
            const float fx = static_cast<float>(c.x), fy = static_cast<float>(c.y);
            if (plain) {
                // The marker array has a fixed size; markers beyond it are dropped.
                if (markerCount < static_cast<int32_t>(markers.size()))
                    markers[static_cast<size_t>(markerCount++)] = Marker{fx, fy, horizontal};
            } else {
                static_cast<void>(AddMarker(length, before, fx, fy, horizontal));
            }
        }
    // The mean of the markers is where the flying score starts, in cells: markers at x = 3 and 4
    // put it at 3.5. The test also keeps the division from running with a count of zero.
    if (markerCount > 0) {
        for (int32_t i = 0; i < markerCount; ++i) {
            meanX += markers[static_cast<size_t>(i)].x;
            meanY += markers[static_cast<size_t>(i)].y;
        }
        meanX /= static_cast<float>(markerCount);
        meanY /= static_cast<float>(markerCount);
    }

    // The group's score event.
    if (!board || !board->scorer) return;
    // The event's fields have to be filled between BeginEvent and Evaluate. Evaluate gives the
    // points and texts that this effect holds until Finish.
    CScorer& scorer = *board->scorer;
    scorer.BeginEvent();
    scorer.comboCount += 1;
    scorer.doubleMatch = doubleMatch;
    scorer.chips = level;
    scorer.matchLength = level;
    // Multipliers multiply within one chip and add up across chips; 1 stands for none so far. A
    // chip with bonuses of 2 and 3 gives 6, and a second chip with 2 makes it 8, not 12. Products
    // of 1 or less add nothing.
    int32_t multiplier = 1;
    for (const Cell& c : cells) {
        const CChip* chip = c.chip.get();
        if (!chip) continue;
        flags |= chip->markFlags;
        if (chip->crystals > 0) scorer.crystals += chip->crystals;
        if (chip->bonuses.empty()) continue;
        scorer.bonuses += static_cast<int32_t>(chip->bonuses.size());
        int32_t product = 1;
        for (const auto& bonus : chip->bonuses)
            if (bonus) product *= bonus->scoreMultiplier;
        if (product > 1) multiplier = multiplier == 1 ? product : multiplier + product;
    }
    if (multiplier > 1) scorer.SetBonusMultiplier(multiplier);
    int32_t sizeClass = 0;
    std::u16string unused;
    scorer.Evaluate(score, sizeClass, scoreText, bonusText, comboText, unused);
}

CMatch3Effect::~CMatch3Effect() = default;

// Places a marker for runs of 6 to 8 and answers false for other lengths or positions, or when the
// array is full. The shift centres a marker between two cells: in a run of 8 from x = 0 the
// markers land at 1.5 and 5.5.
bool CMatch3Effect::AddMarker(int32_t length, int32_t position, float cellX, float cellY, bool horizontal) {
    // (length, position, shift along the run in cells)
    static constexpr struct {
        int32_t length, position;
        float shift;
    } kLong[] = {{6, 1, 0}, {6, 4, 0}, {7, 1, 0}, {7, 5, -0.5f}, {8, 2, -0.5f}, {8, 6, -0.5f}};
    for (const auto& l : kLong) {
        if (l.length != length || l.position != position) continue;
        if (markerCount >= static_cast<int32_t>(markers.size())) return false;
        markers[static_cast<size_t>(markerCount++)] =
            Marker{cellX + (horizontal ? l.shift : 0), cellY + (horizontal ? 0 : l.shift), horizontal};
        return true;
    }
    return false;
}

void CMatch3Effect::Start() {
    for (int32_t i = 0; i < markerCount; ++i) {
        const Marker& m = markers[static_cast<size_t>(i)];
        // The scene lies along a row; a quarter turn, 1.57 radians, stands it up for a vertical
        // run.
        playEffectScene("vta_board_match_3", 0, 0.7f, 0.7f, boardCellToScreenX(m.x), boardCellToScreenY(m.y), 0, 1,
                        m.horizontal ? 0.0f : 1.57f);
    }
}

// The offset is computed afresh from elapsed, so it does not build up over steps. It circles once
// in about 0.21 s (2π / 30) with radius 0.02, and the signs flip with the parity of the recorded
// column and row, so neighbours shake against each other.
void CMatch3Effect::Update(float dt) {
    const float cx = kiln::fastCos(30 * elapsed) * 0.02f, sy = kiln::fastSin(30 * elapsed) * 0.02f;
    for (const Cell& c : cells)
        if (CChip* chip = c.chip.get()) {
            chip->jiggleX = cx * (c.x % 2 ? 1.0f : -1.0f);
            chip->jiggleY = sy * (c.y % 2 ? 1.0f : -1.0f);
        }
}

void CMatch3Effect::Draw() {
    if (!glow_ || !elementCanDraw()) return;
    // The glow uses the chip's present cell, not the recorded one, so it follows a chip that has
    // changed cells.
    for (const Cell& c : cells)
        if (const CChip* chip = c.chip.get())
            glow_->enqueue(kiln::Matrix4::translation(boardCellToScreenX(static_cast<float>(chip->cellX)),
                                                      boardCellToScreenY(static_cast<float>(chip->cellY)), 0),
                           elapsed, elapsed, false, kNoTint);
}

void CMatch3Effect::Finish() {
    // A chip that outlives its match (a bonus kept it) stands still again.
    for (const Cell& c : cells)
        if (CChip* chip = c.chip.get()) chip->jiggleX = chip->jiggleY = 0;
    // Without a board or an effect queue no flying text is made, and the match's points are then
    // not added.
    if (!board || !board->effects) return;
    CGameController* controller = board->GetController();
    CRoundMode* current = controller ? controller->GetCurrentRoundMode() : nullptr;
    board->effects->AddForegroundEffect(
        std::make_unique<CFlyingScoresTextEffect>(board, current, meanX, meanY, score, scoreText, bonusText, comboText,
                                                  MARK_SOURCE_SWAP_MATCH),
        0, true);
}

// ---- chip burst ----------------------------------------------------------------------------

CChipExplodeEffect::CChipExplodeEffect(CBoard* owner, CRoundMode* roundMode, float x, float y, uint32_t chipKind)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y), kind(chipKind) {
    duration = 0.5f;
    // The place is fixed in whole pixels at construction; a layout change before Start does not
    // move the burst.
    pixelX = std::floor(boardCellToScreenX(x));
    pixelY = std::floor(boardCellToScreenY(y));
}

void CChipExplodeEffect::Start() {
    // Kinds above the gray chip have no burst scene here, so Start leaves sceneId untouched for
    // them.
    if (kind > CHIP_TYPE_GRAY) return;
    // The variants of one colour take turns over the whole process: 2, 3, 1, ...
    static std::map<uint32_t, int32_t> counters;
    // A kind seen for the first time gets a zero entry from the map, which is why its first burst
    // uses variant 2.
    int32_t& counter = counters[kind];
    counter = (counter + 1) % 3;
    char id[96];
    std::snprintf(id, sizeof id, "vta_board_chip_death_%s_%i", getChipColorName(kind), counter + 1);
    sceneId = id;
    playEffectScene(sceneId, 0, 0, 0, pixelX, pixelY, 0, 1, 0);
}

// ---- flying score --------------------------------------------------------------------------

CFlyingScoresTextEffect::CFlyingScoresTextEffect(CBoard* owner, CRoundMode* roundMode, float x, float y, int32_t points,
                                                 const std::u16string& scoreText, const std::u16string& bonusText,
                                                 const std::u16string& comboText, int32_t source)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y) {
    duration = 1.5f;
    const bool drawing = elementCanDraw();
    if (drawing) {
        scoreObject_ = flyingText("score_font", scoreText, 0xFFFFFFFF, 0, 0.8f);
        if (!bonusText.empty()) bonusObject_ = flyingText("bonus_font", bonusText, 0xD0FFFFFF, -50, 1.0f);
    }
    // The combo number is read from the leading digits of its text; text that starts with anything
    // else gives 0 and shows no combo. The cap of 1000 inside the loop keeps long digit strings
    // from overflowing, and the cap of 99 fits the two digits that can be drawn.
    if (!comboText.empty()) {
        int64_t value = 0;
        for (char16_t ch : comboText) {
            if (ch < u'0' || ch > u'9') break;
            value = std::min<int64_t>(value * 10 + (ch - u'0'), 1000);
        }
        comboValue = static_cast<int32_t>(std::min<int64_t>(value, 99));
        if (comboValue > 1 && drawing) {
            comboScene_ = elementScene(comboValue < 10 ? "vta_combo_mult_1" : "vta_combo_mult_2");
            // The effect lasts at least as long as the combo scene. A longer duration also slows
            // the text's rise and fade, since both are measured against it.
            if (comboScene_) duration = std::max(duration, comboScene_->getModel()->getDuration());
        }
    }
    // The points are added here, once per effect and outside the drawing branch. Creating this
    // effect is what awards the score, so a second one for the same match would count it twice.
    if (board && board->scorer) board->scorer->AddScore(points, source);
}

// The text objects are null when nothing could be drawn or the bonus text was empty, hence the
// tests before release().
CFlyingScoresTextEffect::~CFlyingScoresTextEffect() {
    if (scoreObject_) scoreObject_->release();
    if (bonusObject_) bonusObject_->release();
    comboScene_.reset();
}

// Fades in along a quarter sine over the first 15 % of d and out along a quarter cosine over the
// last 15 %. With d = 1.5 the edge is 0.225 s, so t = 0.1125 gives sin(π/4), about 0.71. d must be
// above 0, as the edge divides.
float CFlyingScoresTextEffect::AlphaAt(float t, float d) {
    const float edge = 0.15f * d;
    constexpr float kHalfPi = std::numbers::pi_v<float> / 2;
    if (t < edge) return std::sin(t * kHalfPi / edge);
    if (t > 0.85f * d) return std::cos((t - 0.85f * d) * kHalfPi / edge);
    return 1;
}

// Pairs each scene object with the texture of its digit. 7 fills number and number_glow alone; 12
// puts 1 there and 2 in the _02 pair. Values below 2 give an empty list, and values must stay
// below 100 for the first part to be one digit.
std::vector<std::pair<std::string, std::string>> CFlyingScoresTextEffect::ComboTextures(int32_t value) {
    std::vector<std::pair<std::string, std::string>> out;
    if (value < 2) return out;
    auto digit = [](const char* pattern, int32_t d) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, d);
        return std::string(name);
    };
    const int32_t first = value < 10 ? value : value / 10;
    out.emplace_back("number", digit("combo_mult_%d", first));
    out.emplace_back("number_glow", digit("combo_mult_glow_%d", first));
    if (value >= 10) {
        out.emplace_back("number_02", digit("combo_mult_%d", value % 10));
        out.emplace_back("number_glow_02", digit("combo_mult_glow_%d", value % 10));
    }
    return out;
}

void CFlyingScoresTextEffect::Draw() {
    if (!elementCanDraw()) return;
    const float a = AlphaAt(elapsed, duration);
    const float px = boardCellToScreenX(cellX);
    // The text climbs 1.5 cells over its duration, while the combo scene below stays half a cell
    // above the start.
    const float py = boardCellToScreenY(cellY + kiln::lerpAt(0, 1.5f, 0, duration, elapsed));
    // The opacity goes into the top byte over white: 0.5 gives floor(127.5) = 127, so 0x7FFFFFFF.
    const uint32_t alpha = static_cast<uint32_t>(std::floor(255 * a)) << 24;
    const kiln::Matrix4 at = kiln::Matrix4::translation(px, py, 0);
    if (scoreObject_) {
        scoreObject_->setColor(alpha | 0xFFFFFFu);
        scoreObject_->enqueue(at);
    }
    if (bonusObject_) {
        bonusObject_->setColor(alpha | 0xFFFFFFu);
        bonusObject_->enqueue(at);
    }
    if (comboScene_ && comboValue >= 2) {
        // The digits are set before the scene is drawn, and an object the model lacks is passed
        // over.
        for (const auto& [object, texture] : ComboTextures(comboValue))
            if (kiln::VTAObject* target = comboScene_->getModel()->findObject(object)) {
                const bool glow = object.find("glow") != std::string::npos;
                target->setTextureName(glow ? 6 : 1, texture);
            }
        comboScene_->drawNow(kiln::Matrix4::translation(px, boardCellToScreenY(cellY + 0.5f), 0), comboTime, comboTime,
                             false, kNoTint);
    }
}

// ---- delay and wave ------------------------------------------------------------------------

CDelayEffect::CDelayEffect(CBoard* owner, CRoundMode* roundMode, float delay, Callback call, void* callData)
    : CGameEffect(owner, roundMode), callback(call), data(callData) {
    duration = delay;
}

// `data` is handed on as it was given and is not owned here, so it must stay valid until Finish.
void CDelayEffect::Finish() {
    if (callback) callback(data);
}

// The effect blocks from construction on, before Start runs. The level chooses the scene whose
// length becomes the duration; the scene itself is not played here.
CFakeWaveEffect::CFakeWaveEffect(CBoard* owner, CRoundMode* roundMode, int32_t waveLevel, int32_t x, int32_t y)
    : CGameEffect(owner, roundMode), cellX(x), cellY(y) {
    level = waveLevel;
    blocking = true;
    char id[64];
    std::snprintf(id, sizeof id, "vta_bonus_effect_dynamite_level_%i", waveLevel);
    duration = elementModelDuration(id);
    stopBlockingTime = listedFloat("bonus_effect_dynamite_stop_blocking_time");
}

void CFakeWaveEffect::Start() {
    // The wave's radius grows with the level: level 2 reaches 6.
    if (board)
        board->StartWave(static_cast<float>(cellX), static_cast<float>(cellY), 1, static_cast<float>(level + 4), 3.14f);
}

// Blocking can end well before the effect does; if the stop time is not below the duration, it may
// last until the end.
void CFakeWaveEffect::Update(float dt) {
    if (elapsed > stopBlockingTime) blocking = false;
}
