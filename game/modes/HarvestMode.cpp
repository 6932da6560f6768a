/*
 * Hides numbered artifact parts among the first chips and counts them as they leave at the bottom.
 * The constructor sets partsLeft and partsToPlace to the same count; PlaceCrystals uses up
 * partsToPlace while turning chips into parts, and OnChipDestroyed lowers partsLeft and starts the
 * picture's flight to the panel. A part's number k links the chip, whose piece index is k - 1,
 * with its entry in parts. UpdateElements runs down winDelay, which GetResult waits for before it
 * reports the win.
 */
#include "game/modes/HarvestMode.h"

#include <algorithm>
#include <memory>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

// The place of the harvest panel.
void panelPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

// The cell every first part of a tutorial round stands on.
constexpr int32_t kTutorialX = 4;
constexpr int32_t kTutorialY = 2;

}  // namespace

std::string CHarvestRoundMode::AtlasFor(int32_t artifact) {
    return kiln::formatString("chip_harvest_artifact_%i_atlas", artifact);
}

CHarvestRoundMode::CHarvestRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    int32_t count = settings.GetInt("harvest_artifact_parts_count", 4);
    if (count < 0 || count > kMaxParts) {
        const int32_t clamped = std::clamp(count, 0, kMaxParts);
        kiln::Log::getInstance().warning("Harvest: %i artifact parts do not fit the board, using %i\n", count, clamped);
        count = clamped;
    }
    const int32_t artifact = settings.GetInt("harvest_artifact_num", 1);
    partsLeft = count;
    partsToPlace = count;
    parts.resize(static_cast<size_t>(count));
    atlasId = AtlasFor(artifact);
    winDelay = 1.0f;
    title.Make(kiln::LocaleManager::getInstance().getText("mech_harvest"));
    float px, py;
    panelPlace(px, py);
    AddElement("target", std::make_unique<CHarvestTargetElement>(count, artifact, px, py, -100));
}

void CHarvestRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* target = GetElement("target")) target->SetPosition(px, py, -100);
    title.Place();
}

void CHarvestRoundMode::PlaceCrystals(const int32_t* codes, int32_t count) {
    CBoard* board = controller ? controller->GetBoard() : nullptr;
    if (board && board->firstFill && codes && count > 0) {
        // A copy, because used cells are struck from it while the base class still gets the full
        // list at the end.
        std::vector<int32_t> candidates(codes, codes + count);
        // Bottom-row cells are never a part's place; counting the others bounds the draws.
        auto placeable = [&] {
            // A code is x + 8 * y: code 20 is cell (4, 2), and codes 0 to 7 are the bottom row.
            return std::count_if(candidates.begin(), candidates.end(), [](int32_t code) { return code / 8 > 0; });
        };
        auto removeCandidate = [&](size_t j) {
            // Overwrites the entry with the last one and shortens the list; the order may change
            // freely since the draws are random.
            candidates[j] = candidates.back();
            candidates.pop_back();
        };
        while (partsToPlace > 0 && !candidates.empty()) {
            // partsLeft does not change inside this loop, so the two counters are equal only until
            // the first part is placed.
            const bool tutorialFirst = tutorialActive && partsToPlace == partsLeft;
            // With only bottom-row candidates left, the redraw below would repeat forever. The
            // tutorial's first part is exempt, as its fixed row is 2.
            if (!tutorialFirst && placeable() == 0) break;
            // Every part draws a candidate; the tutorial's first part stands
            // on its fixed cell instead, and the drawn candidate goes too.
            const size_t j = static_cast<size_t>(kiln::randomInt()) % candidates.size();
            int32_t x = candidates[j] % 8, y = candidates[j] / 8;
            if (tutorialFirst) {
                x = kTutorialX;
                y = kTutorialY;
            }
            if (y == 0) continue;  // a void draw: draw again
            // Parts are numbered downwards: with 4 to place, they come as 4, 3, 2, 1 with the
            // piece indices 3, 2, 1, 0.
            const int32_t k = partsToPlace;
            CChip* chip = board->cells[x][y].chip;
            kiln::Picture* picture = elementAtlasPicture(atlasId, kiln::formatString("%i.png", k));
            if (chip) {
                chip->SetPieceIndex(static_cast<uint32_t>(k - 1));
                chip->SetPiecePicture(picture);
                chip->SetKind(CHIP_TYPE_ARTIFACT_PART);
                chip->markMask = MARK_BOTTOM_ROW;
                chip->movable = false;
            }
            parts[static_cast<size_t>(k - 1)] = PartRecord{k, picture};
            removeCandidate(j);
            if (tutorialFirst) {
                // No later part lands on the fixed cell.
                const auto fixed = std::find(candidates.begin(), candidates.end(), kTutorialX + 8 * kTutorialY);
                if (fixed != candidates.end()) removeCandidate(static_cast<size_t>(fixed - candidates.begin()));
            }
            --partsToPlace;
        }
        if (partsToPlace > 0) {
            // Parts that found no place are not asked for: the round stays winnable.
            kiln::Log::getInstance().warning("Harvest: no place for %i artifact parts\n", partsToPlace);
            // With 10 parts and 7 places, 3 are left over and partsLeft becomes 7.
            partsLeft -= partsToPlace;
            partsToPlace = 0;
        }
    }
    CRoundMode::PlaceCrystals(codes, count);
}

void CHarvestRoundMode::OnChipDestroyed(CChip* chip) {
    // A part destroyed without the bottom-row mark in markFlags does not count as collected.
    if (!chip || !(chip->kind & CHIP_TYPE_ARTIFACT_PART) || !(chip->markFlags & MARK_BOTTOM_ROW)) return;
    --partsLeft;
    // Restarted for each collected part, since UpdateElements has been running it down from the
    // start of the round.
    winDelay = 1.0f;
    const size_t index = chip->pieceIndex;
    // An index outside parts gives the empty record, whose null picture skips the flight below.
    const PartRecord record = index < parts.size() ? parts[index] : PartRecord{};
    auto* target = dynamic_cast<CHarvestTargetElement*>(GetElement("target"));
    if (target) target->collected.push_back({record.number, 1.0f});
    if (record.picture && target)
        kiln::addPictureTween(
            "game", 0, record.picture, 0, 1.0f, kiln::TweenCurve::linear(boardCellToScreenX(chip->posX), target->x),
            kiln::TweenCurve::linear(boardCellToScreenY(chip->posY), target->y), kiln::TweenCurve::constant(100),
            kiln::TweenCurve::linear(1.0f, 0.3f), kiln::TweenCurve::linear(100, 10));
}

int32_t CHarvestRoundMode::GetResult() {
    // A part leaves partsLeft at once, but the win waits for winDelay; time running out in between
    // still loses the round.
    if (partsLeft <= 0 && winDelay <= 0) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CHarvestRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    if (winDelay > 0) winDelay -= dt;
    title.Queue();
}
