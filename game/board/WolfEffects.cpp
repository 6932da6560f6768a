/*
 * Runs the boss's ice and blizzard attacks as timed effects. The ice attack picks its cells on
 * construction and keeps them in its target list, so the comets of Start and the ice of Finish go
 * to the same cells. Finish looks at each chip again, because the board may have changed since the
 * choice. The blizzard only plays a scene and leaves the chips alone.
 */
#include "game/board/WolfEffects.h"

#include <cmath>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/Bonuses.h"
#include "game/board/Chip.h"
#include "game/board/DoomsdayElement.h"
#include "game/board/ElementDrawing.h"
#include "game/board/RoundMode.h"
#include "game/data/GameSettings.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/resource/ResourceManager.h"

namespace {

constexpr uint32_t kNoTint = 0xFFFFFFFF;

// Without a resource manager the answer is false, and the manager is not touched.
bool listed(const char* id) {
    return kiln::ResourceManager::exists() && kiln::ResourceManager::getInstance().hasValue(id);
}

// A point (dx, dy) layout units from the window's centre, rounded down.
void windowPoint(float dx, float dy, float& px, float& py) {
    // With a 1000 x 800 window and scale 0.5, (220, -360) gives (610, 220).
    float w = 0, h = 0;
    elementWindowSize(w, h);
    const float k = elementLayoutScale();
    px = std::floor(w / 2 + dx * k);
    py = std::floor(h / 2 + dy * k);
}

kiln::TweenCurve bezier(float a, float b, float c) {
    return kiln::TweenCurve{2, a, b, c};
}

}  // namespace

// The range is checked before the board is asked. An empty cell qualifies too, though it gets ice
// only if a chip is there at Finish.
bool CWolfGFAttackEffect::Eligible(const CBoard& board, int32_t x, int32_t y) {
    if (x < 0 || x > 6 || y < 0 || y > 6) return false;
    const CChip* chip = board.ChipAt(x, y);
    return !chip || chip->bonuses.empty();
}

CWolfGFAttackEffect::CWolfGFAttackEffect(CBoard* owner, CRoundMode* roundMode) : CGameEffect(owner, roundMode) {
    // 0.8 s of delay plus 0.7 s of flight make 1.5 s, so the effect lasts until the comets have
    // arrived.
    duration = cometDelay + 0.7f;
    const CGameSettings& settings = CGameSettings::getInstance();
    icePieces = settings.GetInt("dooms_day_ice_per_attack", 3);
    iceHits = settings.GetInt("dooms_day_ice_hits", 3);
    if (!board) return;
    // The draws below repeat until they hit an eligible cell: without one
    // they would never end, so the attack then brings no ice at all.
    bool any = false;
    for (int32_t x = 0; x < 7 && !any; ++x)
        for (int32_t y = 0; y < 7 && !any; ++y) any = Eligible(*board, x, y);
    if (!any) return;
    float startX = 0, startY = 0;
    windowPoint(220, -360, startX, startY);
    for (int32_t i = 0; i < icePieces; ++i) {
        Target t;
        // Draws again until the cell is eligible. Chosen cells are not excluded, so targets can
        // repeat.
        do {
            t.x = kiln::randomInt() % 7;
            t.y = kiln::randomInt() % 7;
        } while (!Eligible(*board, t.x, t.y));
        t.startX = startX;
        t.startY = startY;
        t.endX = boardCellToScreenX(static_cast<float>(t.x));
        t.endY = boardCellToScreenY(static_cast<float>(t.y));
        kiln::computeArcControlPoint(t.startX, t.startY, t.endX, t.endY, 0.2f, 0.5f, 0.4f, false, t.controlX,
                                     t.controlY);
        targets.push_back(t);
    }
}

void CWolfGFAttackEffect::Start() {
    // All targets share one starting point, so the first one's serves for the single breath.
    if (!targets.empty()) {
        const Target& first = targets.front();
        playEffectScene("vta_ice_breath", cometDelay, 0, 0, first.startX, first.startY, z, 1, 0);
    }
    static const char* const kComets[] = {"vta_ice_comet_02", "vta_ice_comet_03", "vta_ice_comet_01"};
    for (const Target& t : targets) {
        const char* comet = kComets[kiln::randomInt() % 3];
        // An unlisted comet is only not shown; its target stays and still gets ice.
        if (!listed(comet)) continue;
        static_cast<void>(kiln::addVTASceneTween(
            "game", 0, comet, cometDelay, 0.7f, elementModelDuration(comet), bezier(t.startX, t.controlX, t.endX),
            bezier(t.startY, t.controlY, t.endY), kiln::TweenCurve::constant(z), kiln::TweenCurve::constant(1),
            kiln::TweenCurve::constant(0), false, kNoTint));
    }
    // The mask is set even when there are no targets. The cast gives null without a mode or a
    // matching element, and the step is skipped.
    if (auto* machine = dynamic_cast<CDoomsDayMachineElement*>(mode ? mode->GetElement("ddm") : nullptr))
        machine->nextMask = CDoomsDayMachineElement::kIce;
}

void CWolfGFAttackEffect::Finish() {
    if (!board) return;
    for (const Target& t : targets) {
        CChip* chip = board->ChipAt(t.x, t.y);
        // A repeated target finds the ice of the first and adds none: three targets with two on
        // one cell ice at most two chips.
        if (chip && chip->bonuses.empty()) chip->bonuses.push_back(std::make_unique<CIceBonus>(board, mode, iceHits));
    }
}

CWolfPBAttackEffect::CWolfPBAttackEffect(CBoard* owner, CRoundMode* roundMode) : CGameEffect(owner, roundMode) {
    // Adds the delay to the model's length, so the scene can play out: a 2 s model gives 2.6 s.
    duration = elementModelDuration("vta_blizzard") + sceneDelay;
}

void CWolfPBAttackEffect::Start() {
    float px = 0, py = 0;
    windowPoint(100, -440, px, py);
    playEffectScene("vta_blizzard", sceneDelay, 0, 0, px, py, z, 0.85f, 0);
}
