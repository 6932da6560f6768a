#pragma once
// Boards for the tests: a controller with a common round mode whose board is
// filled from a picture of letters, top row first (r red, b blue, g green,
// o orange, v violet, y yellow, w gray, i iron, . empty). Every chip placed
// this way rests in its cell.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/Board.h"
#include "game/board/GameController.h"
#include "game/board/RoundMode.h"
#include "tests/support/TestSupport.h"

namespace kiln {
class Renderer;
}  // namespace kiln

namespace boardtest {

// One frame of a round as the game screen draws it, with the shipped shader
// technique: the clear, the update (unless `update` is false), the back pass,
// then the board and the front pass, each pass flushed.
void drawRoundFrame(kiln::Renderer& renderer, CGameController& controller, float dt, bool update = true);

// Reads the shipped tuning once per program, with the profile in a scratch folder.
void setUpBoardTests();

// A test board's letters: those of a board layout, with 'i' iron as well;
// 0 (leave the cell) for any other.
uint32_t kindOfLetter(char c);

// Common rules without refills: emptied cells stay empty.
class NoRefillMode : public CRoundMode {
public:
    bool RefillsBoard() override { return false; }
};

// Without refills and never shuffled: the chips stay where the test put them
// until something moves them.
class StillMode : public NoRefillMode {
public:
    bool CanShuffle() override { return false; }
};

// Collects the board's events.
struct EventLog {
    std::vector<BoardEvent> events;
    static void sink(void* user, const BoardEvent& e) { static_cast<EventLog*>(user)->events.push_back(e); }
    int count(BoardEvent::Kind kind) const {
        int n = 0;
        for (const BoardEvent& e : events) n += e.kind == kind ? 1 : 0;
        return n;
    }
};

// Puts a chip of `kind` at rest in cell (x, y) of `board`, in place of the
// chip there.
CChip* placeRestingChip(CBoard& board, int x, int y, uint32_t kind);

// Puts a new bonus of type B on the chip (which owns it) and returns it.
template <typename B, typename... Args>
B* addBonus(CChip& chip, Args&&... args) {
    auto bonus = std::make_unique<B>(std::forward<Args>(args)...);
    B* added = bonus.get();
    chip.bonuses.push_back(std::move(bonus));
    return added;
}

class TestBoard {
public:
    // An empty board (no first fill); `mode` defaults to the common rules.
    explicit TestBoard(CRoundMode* mode = nullptr);
    // Fills the board from eight rows of eight letters, top row first.
    void Fill(const std::vector<std::string>& rows);
    CChip* Place(int x, int y, uint32_t kind);
    CBoard& board() const { return *controller->GetBoard(); }
    CRoundMode& mode() const { return *controller->GetCurrentRoundMode(); }
    // Steps the board without a frame: n fixed steps.
    void Steps(int n, bool finishing = false);

    std::unique_ptr<CGameController> controller;
};

}  // namespace boardtest
