#pragma once
// "combo": the round draws a list of combos, each a short row of chip
// colours. Every line made by the player's own swap fills one open item of
// its colour in the current combo (lines of falling chips fill nothing);
// a combo with every item filled is complete, slides away to the right and
// the next one moves up. The round is won when every combo is complete and
// lost when the round timer runs out first. The list is drawn in fixed
// window pixels; the mode has no title and no panel.
//
// Combo lengths run from "combo_mode_combo_lenth_min" to
// "combo_mode_combo_lenth_max"; bounds given the wrong way round are
// swapped and lengths below one raised to one, each with a line in the log.

#include <cstdint>
#include <vector>

#include "game/board/DeferredValue.h"
#include "game/board/RoundMode.h"

class CComboMode : public CRoundMode {
public:
    struct Item {
        uint32_t colour = 0;  // one colour bit
        bool filled = false;
    };
    using Combo = std::vector<Item>;

    // How far each combo row lies below the one before it, in pixels.
    static constexpr int32_t kRowStep = 70;

    // Reads "combo_mode_combo_count" (4), "combo_mode_combo_lenth_min" (2)
    // and "combo_mode_combo_lenth_max" (5) and draws the combos from the
    // round's colour mask.
    CComboMode();

    // Fills the current combo from the colours of the lines the last swap made.
    void OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                 const int32_t* groupSwapOrder) override;
    // Won when no combo is left.
    int32_t GetResult() override;
    // Moves and draws the combo list in the back pass.
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // A combo of minimum + rand() mod (maximum - minimum + 1) random colours of the mask.
    static Combo MakeCombo(uint32_t mask, int32_t minimum, int32_t maximum);
    // The length bounds made sound: at least one, minimum not above maximum.
    static void SoundLengths(int32_t& minimum, int32_t& maximum);
    // Fills the current combo from the colours in order; a complete combo
    // moves on and the walk restarts at the first colour still free.
    void FillFrom(const std::vector<uint32_t>& colours);

    int32_t combosLeft = 4;
    std::vector<Combo> combos;
    int32_t current = 0;
    int32_t listOffsetPixels = 0;
    DeferredValue listOffset;
    DeferredValue slide;

private:
    void DrawCompletedCombo(float rowShift, float slideShift) const;
    void DrawComboList(float rowShift) const;
};
