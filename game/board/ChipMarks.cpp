// Marking a chip and executing its mark: what happens to its bonuses and
// crystals, its score and its removal.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "game/board/Board.h"
#include "game/board/BoardEffects.h"
#include "game/board/Bonus.h"
#include "game/board/Chip.h"
#include "game/board/EffectQueue.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/RoundMode.h"
#include "game/board/SandElements.h"
#include "game/board/Scorer.h"

// Removes chips in two steps: Mark stores the terms of a hit, and ExecuteMark later applies them
// to bonuses, crystals, score and effects, in that order, because each stage uses what the one
// before left over. The first accepted mark wins; later ones are refused and change none of its
// terms. A mark needs a flag in common with the chip's mask unless it is forced or a sweep, and
// one unwilling bonus blocks a sweep. Any swap is released first, even if the mark is then
// refused. ExecuteMark leaves the mark set, so a chip that is kept refuses new marks until Unmark.
bool CChip::Mark(int32_t bonusBudget, int32_t crystalsArg, uint32_t flags, int32_t extraScore, int32_t source) {
    static_cast<void>(ReleaseSwap());
    if (marked) return false;
    if (flags & MARK_SWEEP)
        for (const auto& bonus : bonuses)
            if (!bonus->CanBeMarked()) return false;
    if (!(flags & markMask) && !(flags & (MARK_FORCED | MARK_SWEEP))) return false;
    markBonusBudget = bonusBudget;
    markCrystals = crystalsArg;
    markFlags = flags;
    markExtraScore = extraScore;
    markSource = source;
    marked = true;
    return true;
}

bool CChip::ExecuteMark() {
    if (!marked) {
        std::printf("Error: chip not marked as deleting.\n");
        return false;
    }
    const uint32_t flags = markFlags;
    CRoundMode* mode = board ? board->GetRoundMode() : nullptr;
    bool keep = false;
    int32_t fired = 0;
    int32_t multiplier = 1;
    int64_t budget = 0;

    // Firing empties the slot but keeps the list's length, so the loops' indices stay valid. The
    // first multiplier replaces the starting 1 and later ones are added: 2 and then 3 give 5, not
    // 6.
    auto fire = [&](size_t i) {
        CBonus* bonus = bonuses[i].get();
        ++fired;
        multiplier = multiplier == 1 ? bonus->scoreMultiplier : multiplier + bonus->scoreMultiplier;
        bonus->OnChipDestroyed(*this);
        // The chip hands the bonus over to the queue; without one it goes here.
        std::unique_ptr<CBonus> owned = std::move(bonuses[i]);
        if (board && board->effects) board->effects->QueueBonusAction(std::move(owned), cellX, cellY, kind);
        --budget;
    };

    if (markBonusBudget != -1) {
        // A budget of 0 means practically unlimited, while -1 skips the bonuses altogether.
        budget = markBonusBudget == 0 ? 2000000000 : markBonusBudget;
        if (bonuses.empty() && (flags & MARK_KEEP_BARE)) keep = true;
        for (size_t i = bonuses.size(); i-- > 0 && budget > 0;) {
            CBonus* bonus = bonuses[i].get();
            if (!bonus) continue;
            if (bonus->hits < 1) {
                if (flags & MARK_KEEP_ON_FIRE) keep = true;
                if (flags & (MARK_ALL_BONUSES | MARK_FIRE_BONUSES)) fire(i);
            } else {
                if (flags & MARK_KEEP_ON_HITS) keep = true;
                if (flags & (MARK_ALL_BONUSES | MARK_HIT_THEN_FIRE | MARK_HIT_BONUSES)) {
                    // The hit is paid for here and firing costs one more, so a bonus on its last
                    // hit takes a budget of 3 down to 1.
                    --budget;
                    bonus->lastHitTime = bonus->clock;
                    bonus->hits = std::max(0, bonus->hits - 1);
                    if (bonus->hits == 0)
                        fire(i);
                    else
                        keep = true;
                }
            }
        }
        // Spends what is left of the budget on bonuses at zero hits that the first pass did not
        // fire.
        if (flags & MARK_HIT_THEN_FIRE) {
            for (size_t i = bonuses.size(); i-- > 0 && budget > 0;) {
                if (!bonuses[i] || bonuses[i]->hits != 0) continue;
                if (flags & MARK_KEEP_ON_FIRE) keep = true;
                fire(i);
            }
        }
        // Fired slots are null until this point; Mark and Draw use the entries without a null
        // check.
        bonuses.erase(std::remove(bonuses.begin(), bonuses.end(), nullptr), bonuses.end());
    }

    const bool forced = (flags & MARK_FORCED) != 0;
    // A forced chip is removed even when a bonus would keep it, but it skips the score and the
    // sand.
    const bool destroy = !keep && !forced;

    if ((markCrystals != -1 && !(flags & MARK_CRYSTALS_IF_DESTROYED)) || !keep) {
        // Zero takes all crystals; otherwise the budget left by the bonuses is the limit. With
        // budget 3, one bonus fired at zero hits and 5 crystals, 2 are taken.
        int64_t n = markCrystals == 0 ? crystals : (markBonusBudget == -1 ? 0 : budget);
        n = std::min<int64_t>(n, crystals);
        auto* jewels = mode ? dynamic_cast<CJewelsElement*>(mode->GetElement("jewels")) : nullptr;
        if (!(flags & MARK_NO_CRYSTALS) && n > 0 && jewels) {
            jewels->LaunchCrystal(cellX, cellY, kind);
            jewels->crystalsOnBoard = std::max<int32_t>(0, jewels->crystalsOnBoard - static_cast<int32_t>(n));
            // A chip that lives on loses what was collected, so it cannot be collected twice.
            if (!destroy && !forced) crystals -= static_cast<int32_t>(n);
        }
    }

    if (destroy && !(flags & MARK_MATCH) && board && board->scorer) {
        CScorer& scorer = *board->scorer;
        scorer.BeginEvent();
        scorer.sizeAdjust -= 1;
        scorer.chips += 1;
        scorer.extraScorePerChip = markExtraScore;
        // A destroyed chip's count was not reduced above, so this still scores all its crystals.
        if (crystals > 0) scorer.crystals += crystals;
        if (fired > 0) {
            scorer.bonuses += fired;
            if (multiplier != 1) scorer.SetBonusMultiplier(multiplier);
        }
        int32_t points = 0, sizeClass = 0;
        std::u16string a, b, c, d;
        scorer.Evaluate(points, sizeClass, a, b, c, d);
        if (board->effects)
            board->effects->AddForegroundEffect(
                std::make_unique<CFlyingScoresTextEffect>(board, mode, posX, posY, points, a, b, c, markSource), 0);
    }

    if (keep && locked) locked = false;
    if (destroy && board) {
        board->sand.OnChipExploded(cellX, cellY);
        if (board->effects)
            board->effects->AddEffect(std::make_unique<CChipExplodeEffect>(board, mode, static_cast<float>(cellX),
                                                                           static_cast<float>(cellY), kind),
                                      0);
    }
    if (forced && board && board->effects)
        board->effects->AddEffect(std::make_unique<CChipExplodeEffect>(board, mode, static_cast<float>(cellX),
                                                                       static_cast<float>(cellY), kind),
                                  0);
    return destroy || forced;
}
