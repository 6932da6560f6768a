/*
 * Fills the board from a text layout and counts its colour chips down to a win. SetLayout must run
 * before the first fill, since CreateChip copies layout into that fill; OnChipDestroyed then
 * lowers colorChipsLeft, which GetResult tests.
 */
#include "game/modes/PuzzleMode.h"

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/GameController.h"
#include "game/modes/CollectModes.h"

const char* const CPuzzleRoundMode::kLayout = "___________**______ww_____*bg*___yobgor__wyoorw__yobgor_***ww***";

namespace {

// Kinds from here on are not colours.
constexpr uint32_t kFirstNonColor = 1024;

}  // namespace

CPuzzleRoundMode::CPuzzleRoundMode() {
    SetLayout(kLayout);
    title.Make(u"Puzzle");
}

void CPuzzleRoundMode::SetLayout(const std::string& text) {
    for (size_t i = 0; i < text.size() && i < 64; ++i) {
        const uint32_t kind = chipKindOfLetter(text[i]);
        if (!kind) continue;
        // Character 18 goes to column 18 % 8 = 2 and row 7 - 18 / 8 = 5, as the text starts with
        // the top row.
        layout[i % 8][7 - i / 8] = kind;
        if (kind < kFirstNonColor) ++colorChipsLeft;
    }
}

void CPuzzleRoundMode::OnChipDestroyed(CChip* chip) {
    if (chip && chip->kind < kFirstNonColor) --colorChipsLeft;
}

std::unique_ptr<CChip> CPuzzleRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                    int32_t cellY, int32_t gravity, float startSpeed,
                                                    float acceleration) {
    uint32_t kind = CHIP_TYPE_EMPTY;
    uint32_t mask = 0;
    const bool inside = cellX >= 0 && cellX < 8 && cellY >= 0 && cellY < 8;
    // Later refills and cells outside the layout skip this block and keep the empty kind, which is
    // locked below.
    if (board && board->firstFill && inside) {
        kind = layout[static_cast<size_t>(cellX)][static_cast<size_t>(cellY)];
        // A layout cell that was never set holds 0 and becomes an empty chip too.
        if (kind == 0) kind = CHIP_TYPE_EMPTY;
        mask = kind < kFirstNonColor ? 3u : kind == CHIP_TYPE_IRON ? 16u : 0u;
    }
    auto chip = std::make_unique<CChip>(board, kind, 0, true, mask, spawnX, spawnY, cellX, cellY, gravity, startSpeed,
                                        acceleration);
    if (kind == CHIP_TYPE_EMPTY) chip->locked = true;
    return chip;
}

int32_t CPuzzleRoundMode::GetResult() {
    // A board without colour chips may also have no move left; testing the count first makes that
    // a win.
    if (colorChipsLeft <= 0) return 1;
    const CBoard* board = controller ? controller->GetBoard() : nullptr;
    if (board && board->noMoves) return -1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CPuzzleRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (!front) title.Queue();
}
