/*
 * Draws the sand bar and runs the crystal tube, splitting every frame into a counting step and a
 * drawing step so that the numbers never depend on a renderer. The sand bar holds no game state of
 * its own: it reads the board's sand and keeps only lamp fades and a dust clock. The tube is
 * driven by one delayed counter. LaunchCrystal books a crystal there and adds its pile entry at
 * once, and Advance then lets the count release entries to fall and raise the multiplier step. The
 * scorer reads that same counter directly, so a crystal still in flight does not yet multiply
 * anything.
 */
#include "game/board/SandElements.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/BoardSand.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/TextObject.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr const char* kSandAtlas = "sand_bar_atlas";
constexpr const char* kCrystalAtlas = "crystal_bar_atlas";
constexpr const char* kChipAtlas = "chips_jewels_atlas";
constexpr uint32_t kNoTint = 0xFFFFFFFFu;
constexpr uint32_t kCounterPlate = 0xE0182230u;

// Asks exists() first, so that getInstance() is not called when there is no resource manager.
bool listed(const std::string& id) {
    return kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(id);
}

void enqueuePicture(const char* atlas, const std::string& name, float px, float py, float pz) {
    if (kiln::Picture* picture = elementAtlasPicture(atlas, name))
        picture->enqueue(kiln::Matrix4::translation(px, py, pz));
}

// Uses drawNow where enqueuePicture queues. The tube's pile and glass share one z and both go this
// way, so their call order matters.
void drawPicture(const char* atlas, const std::string& name, float px, float py, float pz) {
    if (kiln::Picture* picture = elementAtlasPicture(atlas, name))
        picture->drawNow(kiln::Matrix4::translation(px, py, pz));
}

}  // namespace

// ---- the sand bar ----------------------------------------------------------------------------

CSandElement::CSandElement(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    lampAnimationTime = boardTuningFloat("board_effect_frenzy_up_animation_time", 0.3f);
}

CSandElement::~CSandElement() {
    lampScene_.reset();
    dustScene_.reset();
}

// Without a controller, a board or enabled sand, nothing advances, so the lamp fades and the dust
// clock hold their values until the sand is back.
void CSandElement::Update(CGameController* controller, float dt) {
    CBoard* board = controller ? controller->GetBoard() : nullptr;
    if (!board || !board->sand.enabled) return;
    Advance(board->sand, dt);
    if (elementCanDraw()) Draw(board->sand);
}

// Lamps are resized only when the level changes; lastLevel starts at -1, so the first call with a
// level of 0 or more sizes them. Entering level 1 starts with all lamps dark and level 2 with all
// lit. Any other level keeps the present values, and at level 0 they fade out because lit stays 0.
void CSandElement::Advance(const CBoardSand& sand, float dt) {
    const int32_t level = sand.frenzyLevel;
    const int32_t n = std::max(0, sand.upMax);
    if (level != lastLevel) {
        lamps.resize(static_cast<size_t>(n));
        if (level == 1) std::fill(lamps.begin(), lamps.end(), 0.0f);
        if (level == 2) std::fill(lamps.begin(), lamps.end(), 1.0f);
        lastLevel = level;
    }
    int32_t lit = 0;
    if (level > 0) {
        lit = std::min(static_cast<int32_t>(sand.frenzyUp.value), n);
        // With n = 5 and a value of 3, level 1 lights three lamps and level 2 four. At a full
        // value this gives n + 1, which does no harm because the loop below is bounded by
        // lamps.size().
        if (level == 2) ++lit;
    }
    // The share of a full fade that fits in this frame: with 0.3 s and dt = 0.03 it is 0.1, so a
    // lamp needs ten frames. A time of zero or less switches lamps in one frame and avoids the
    // division.
    const float change = lampAnimationTime > 0 ? dt / lampAnimationTime : 1.0f;
    for (size_t i = 0; i < lamps.size(); ++i) {
        float& lamp = lamps[i];
        lamp = static_cast<int32_t>(i) < lit ? std::min(1.0f, lamp + change) : std::max(0.0f, lamp - change);
    }
    // The clock pauses when the frenzy ends or the sand runs out and is not set back, so the dust
    // resumes where it stopped.
    if (level > 0 && sand.GetFillFraction() > 0) dustTime += dt;
}

void CSandElement::Draw(CBoardSand& sand) {
    enqueuePicture(kSandAtlas, "sand_bar_back.png", x, y - layoutUnits(8), z - 75);
    sand.DrawFrenzy(kiln::Matrix4::translation(x, y, z - 50));
    if (kiln::Picture* picture = elementAtlasPicture(kSandAtlas, "sand.png")) {
        // Outside a frenzy the bar is shown full, whatever the fill fraction says.
        const float f = sand.frenzyLevel > 0 ? sand.GetFillFraction() : 1.0f;
        picture->setVisibleArea(0, 0, f, 1);
        picture->enqueue(kiln::Matrix4::translation(x, y, z - 75));
        // The flag is set before the lookup, so a scene that cannot be made is not asked for again
        // every frame. Making the scenes here rather than in the constructor keeps them out of
        // rounds that never draw.
        if (!scenesMade_) {
            scenesMade_ = true;
            lampScene_ = elementScene("vta_board_sand_bar_mult");
            dustScene_ = elementScene("vta_board_sand_bar_dust");
        }
        // The dust sits on the edge of the visible sand. For a picture centred on x, f = 0.25 puts
        // it a quarter of the width left of x, and f = 1 at the right end.
        if (sand.frenzyLevel > 0 && f > 0 && dustScene_)
            dustScene_->enqueue(kiln::Matrix4::translation(x + picture->getWidth() * (f - 0.5f), y, z - 75), dustTime,
                                dustTime, false, kNoTint);
    }
    enqueuePicture(kSandAtlas, "glass.png", x, y, z - 25);
    if (!lampScene_) return;
    const kiln::Matrix4 half = scaleMatrix(0.5f);
    for (size_t i = 0; i < lamps.size(); ++i) {
        if (lamps[i] <= 0) continue;
        // The lamp's value picks a moment of the scene instead of playing it: 0.5 with a 0.3 s
        // animation shows the moment 0.15 s. A lamp going out therefore runs the same scene
        // backwards.
        const float t = lampAnimationTime * lamps[i];
        const float lx = x - layoutUnits(360) + static_cast<float>(i) * layoutUnits(74);
        lampScene_->enqueue(matrixProduct(half, kiln::Matrix4::translation(lx, y, z - 25)), t, t, false, kNoTint);
    }
}

// ---- the crystal tube ------------------------------------------------------------------------

CJewelsElement::CJewelsElement(float px, float py, float pz) {
    // The qualified call sets the position only. This class's own SetPosition would also run
    // PlaceText, before the text object below has been made.
    CRoundElement::SetPosition(px, py, pz);
    allowance = boardTuningInt(shopLevelKey(CPlayerProfile::BonusCrystals, "bonus_crystal_stage_min",
                                            "bonus_crystal_stage_max", "bonus_effect_crystal_max_level_%d"),
                               1);
    flyTime = boardTuningFloat("board_effect_jewel_flytime", 0.8f);
    shiftX = boardTuningFloat("board_effect_jewel_explosion_activation_shift_x", 0);
    shiftY = boardTuningFloat("board_effect_jewel_explosion_activation_shift_y", 0);
    shiftZ = boardTuningFloat("board_effect_jewel_explosion_activation_shift_z", 0);

    if (elementCanDraw()) {
        text_ = makeElementText("gui_font", kiln::kAlignCenter, x, y);
        if (text_) text_->setScale(0.9f, 0.9f);
    }
    PlaceText();
    ComputeMarks();
}

CJewelsElement::~CJewelsElement() {
    if (text_) text_->release();
    if (background_) background_->release();
    eater_.reset();
}

// Runs on every move, so the old plate is released before a new one is made. The pointer is
// cleared in between because no new plate follows without a renderer, and Draw and the destructor
// test it.
void CJewelsElement::PlaceText() {
    placeElementText(text_, x - layoutUnits(10), y + layoutUnits(887), z);
    if (background_) background_->release();
    background_ = nullptr;
    if (elementCanDraw()) {
        // The plate under the white count: dark, so the count reads on it.
        // Colour rects and text objects are reference-counted engine objects: release(), never delete.
        background_ = new kiln::ColorRect(layoutUnits(100), layoutUnits(100));
        background_->setColor(kCounterPlate);
    }
}

void CJewelsElement::SetPosition(float px, float py, float pz) {
    CRoundElement::SetPosition(px, py, pz);
    PlaceText();
    ComputeMarks();
}

// Marks are screen positions derived from the window height, not from the element's y. Index 7
// lies at top and index 0 lies 7 * 94 layout units further down. They change only when this runs
// again, on construction or SetPosition.
void CJewelsElement::ComputeMarks() {
    float w, h;
    elementWindowSize(w, h);
    const float top = std::floor(h / 2 - 260 * elementLayoutScale());
    for (int i = 0; i < kMarks; ++i) marks[i] = top + static_cast<float>(7 - i) * layoutUnits(94);
}

// A fifth of the gap between two marks, so the five crystals of one step fill exactly one gap.
float CJewelsElement::Spacing() const {
    return std::fabs(marks[1] - marks[0]) * 0.2f;
}

// The pile entry is added at once with height 0, but Advance and Draw touch only as many entries
// as the count has reached, so it stays hidden until its flight is over. Each launch must add one
// count and one entry to keep the two in step.
void CJewelsElement::LaunchCrystal(int32_t cellX, int32_t cellY, uint32_t kind) {
    crystalCount.Add(1, flyTime, 0);
    playGameSound("sfx_crystal_fly");
    const char* name = getChipPictureName(kind);
    // A kind without a picture name gives the bare prefix, since building a string from a null
    // pointer is undefined.
    const std::string picture = std::string("jewel_") + (name ? name : "");
    pile.push_back({0, 0, picture});

    const float sx = boardCellToScreenX(static_cast<float>(cellX)), sy = boardCellToScreenY(static_cast<float>(cellY));
    const float tx = x - layoutUnits(16), ty = y + layoutUnits(36);
    // The picture turns once (6.28 radians) on its way. The scene below uses the same start,
    // target and duration, so both travel together.
    if (kiln::Picture* crystal = elementAtlasPicture(kChipAtlas, picture))
        kiln::addPictureTween("game", 0, crystal, 0, flyTime, kiln::TweenCurve::linear(sx, tx),
                              kiln::TweenCurve::linear(sy, ty), kiln::TweenCurve::constant(z),
                              kiln::TweenCurve::constant(1), kiln::TweenCurve::linear(0, 6.28f));
    if (listed("vta_totem_effect_green_crystal_flying"))
        static_cast<void>(kiln::addVTASceneTween(
            "game", 0, "vta_totem_effect_green_crystal_flying", 0, flyTime, flyTime, kiln::TweenCurve::linear(sx, tx),
            kiln::TweenCurve::linear(sy, ty), kiln::TweenCurve::constant(z), kiln::TweenCurve::constant(1),
            kiln::TweenCurve::constant(0), false, kNoTint));
    // Another launch before this runs out starts the wait again, so crystals launched close
    // together share one eating animation.
    eaterRestart = flyTime * 0.5f;
    // One dust scene at most between two Advance calls; Advance allows the next one.
    if (dustAllowed) {
        playEffectScene("vta_board_crystal_dust", flyTime, 0, 0, x + shiftX, y + shiftY, z + shiftZ, 1, 0);
        dustAllowed = false;
    }
    // The profile counts a crystal at launch, while the tube counts it on arrival.
    ProfileStatistics& statistics = CPlayerProfile::getInstance().statistics;
    ++statistics.totalCrystalCount;
    ++CPlayerProfile::getInstance().roundRecord.crystals;
}

void CJewelsElement::Update(CGameController* controller, float dt) {
    Advance(dt);
    if (elementCanDraw()) Draw();
}

void CJewelsElement::Advance(float dt) {
    static_cast<void>(crystalCount.Update(dt));

    // One multiplier step at most per frame.
    if (crystalCount.value >= kCrystalsPerStep * step + kCrystalsPerStep && step < kMarks - 1) {
        ++step;
        playGameSound("sfx_multiplier");
        playEffectScene("vta_board_crystal_mult", 0, 0, 0, x + layoutUnits(16), marks[step] - layoutUnits(10), z + 10,
                        1, 0);
        // The marks below the new one follow from the bottom up, 0.1 s apart: at step 3 they get
        // 0, 0.1 and 0.2.
        for (int a = 0; a < step; ++a)
            playEffectScene("vta_board_crystal_scale_mult", 0.1f * static_cast<float>(a), 0, 0, x - layoutUnits(12),
                            marks[a] - layoutUnits(6), z + 10, 1, 0);
    }

    // The arrived crystals fall onto the floor of the tube and onto each other.
    const float spacing = Spacing();
    // Pile heights count downwards from y while marks are screen positions, hence the subtraction
    // of y.
    const float floor = marks[0] - spacing / 2 - layoutUnits(6) - y;
    // A negative count would turn into a huge size_t, so it is raised to 0 before the cast.
    const size_t arrived = std::min(pile.size(), static_cast<size_t>(std::max(0, crystalCount.value)));
    for (size_t i = 0; i < arrived; ++i) {
        PileCrystal& c = pile[i];
        c.speed += 2000 * dt;
        c.height += c.speed * dt;
        if (c.height > floor) {
            c.height = floor;
            c.speed = 0;
        }
        // Must run from the bottom up, because each crystal rests on the height its lower
        // neighbour has just been given. With a floor of 600 and a spacing of 20, crystal 0 stops
        // at 600 and crystal 1 at 580.
        if (i > 0 && c.height > pile[i - 1].height - spacing) {
            c.height = pile[i - 1].height - spacing;
            c.speed = 0;
        }
        // Once the pile reaches the element's y, further crystals stay there and overlap.
        if (c.height < 0) c.height = 0;
    }

    // The eater plays its eating part once per launch, half-way through the
    // crystal's flight, and loops its idle part otherwise.
    if (eaterRestart > 0) {
        eaterRestart -= dt;
        if (eaterRestart <= 0) {
            eaterRestart = 0;
            eaterTime = 0;
        }
    }
    eaterTime += 1.5f * dt;
    // Times 0 to 2 are the eating part and 2 to 3 the idle loop. At 1.5 times speed, eating lasts
    // about 1.33 s.
    if (eaterTime > 3) eaterTime = 2;

    dustAllowed = true;
}

void CJewelsElement::Draw() {
    if (background_) background_->drawNow(kiln::Matrix4::translation(x, y + layoutUnits(909), z - 65));
    const size_t arrived = std::min(pile.size(), static_cast<size_t>(std::max(0, crystalCount.value)));
    // Keeps the drawn pile near the current step: at step 0 indexes 0 to 5 are drawn, and at the
    // last step nothing beyond index 40.
    const int32_t shown = kCrystalsPerStep * step + kCrystalsPerStep;
    // Goes from the newest crystal down to the oldest; testing before the decrement lets the
    // unsigned index end at 0 without wrapping.
    for (size_t i = arrived; i-- > 0;)
        if (static_cast<int32_t>(i) <= shown)
            drawPicture(kChipAtlas, pile[i].picture, x - layoutUnits(12), y + pile[i].height, z - 75);
    drawPicture(kCrystalAtlas, "glass.png", x - layoutUnits(13), y + layoutUnits(490), z - 75);
    char name[32];
    // Seven labels, x2 to x8, on marks 0 to 6. The eighth mark is needed only for the current
    // multiplier below, which at step 7 sits on marks[7].
    for (int i = 0; i < kMarks - 1; ++i) {
        std::snprintf(name, sizeof name, "mul_x%d.png", i + 2);
        enqueuePicture(kCrystalAtlas, name, x - layoutUnits(13), marks[i] - layoutUnits(10), z + 10);
        enqueuePicture(kCrystalAtlas, "bracket.png", x - layoutUnits(13), marks[i] - layoutUnits(8), z + 10);
    }
    if (step > 0) {
        std::snprintf(name, sizeof name, "x%d.png", step + 1);
        enqueuePicture(kCrystalAtlas, name, x + layoutUnits(39), marks[step] - layoutUnits(10), z + 10);
    }

    if (!eaterMade_) {
        eaterMade_ = true;
        eater_ = elementScene("crystal_eater_vta");
    }
    if (eater_) {
        float w, h;
        // The eater is placed from the window size, so moving the element does not move it.
        elementWindowSize(w, h);
        const float k = elementLayoutScale();
        kiln::Matrix4 m = matrixProduct(rotationXMatrix(1.5707963f), scaleMatrix(-2.45f));
        m = matrixProduct(m, rotationZMatrix(std::numbers::pi_v<float>));
        m = matrixProduct(m, kiln::Matrix4::translation(std::floor(w / 2 - 27 * k), std::floor(h / 2 + 10 * k), 10));
        eater_->enqueue(m, eaterTime, eaterTime, false, kNoTint);
    }

    if (text_) {
        static_cast<void>(text_->setParameter("param", kiln::utf8ToWide(std::to_string(crystalCount.value))));
        // PlaceText has already positioned the text, so the matrix adds no offset.
        text_->enqueue(kiln::Matrix4::identity());
    }
}
