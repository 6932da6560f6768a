/*
 * Keeps a small state for each pair of neighbouring cells and draws an arrow over those being
 * hinted. Show and ShowAll only set a mode and its end on the board's clock; the next Update walks
 * the board's move flags, numbers the moves and lets StepPair light or fade each pair. The flags
 * and moveCount must agree, because Show picks a move by its number in that walk.
 */
#include "game/board/BoardHints.h"

#include "game/board/Board.h"
#include "game/board/ElementDrawing.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Matrix4.h"

CBoardHints::CBoardHints(CBoard* board) : board_(board) {
    if (const kiln::VTAModel* model = elementModel("vta_hint_arrow")) {
        fadeStart = model->getCommonEnd();
        fadeLength = model->getDuration() - fadeStart;
    }
}

void CBoardHints::Show(float seconds) {
    // The test for moves also keeps the remainder below from dividing by zero.
    if (mode != 0 || board_->moveCount <= 0) return;
    for (auto& column : horizontal)
        for (Pair& p : column) {
            if (p.state == kShown)
                p.state = kFading;
            else if (p.state == kIdle)
                p = Pair{};
        }
    for (auto& column : vertical)
        for (Pair& p : column) {
            if (p.state == kShown)
                p.state = kFading;
            else if (p.state == kIdle)
                p = Pair{};
        }
    mode = 2;
    chosenIndex = kiln::randomInt() % board_->moveCount;
    modeEnd = board_->clock + seconds;
}

void CBoardHints::ShowAll(float seconds) {
    mode = 1;
    modeEnd = board_->clock + seconds;
}

// Switching on cancels a running hint. Switching off only stops the drawing; the pairs still step.
void CBoardHints::SetActive(bool on) {
    active = on;
    if (on) {
        mode = 0;
        modeEnd = board_->clock;
    }
}

void CBoardHints::StepPair(Pair& pair, bool isMove, int32_t number, float now) {
    if (!isMove) {
        // The hinted move is gone from the board, so the hint ends with it.
        if (pair.chosen && mode == 2) mode = 0;
        if (pair.state == kShown) {
            pair.state = kFading;
            pair.start = now;
        } else if (pair.state == kFading && now - pair.start > fadeLength) {
            pair.state = kIdle;
            pair.chosen = false;
            pair.start = now;
        }
    } else if (pair.state == kShown) {
        if (mode == 0) {
            pair.state = kFading;
            pair.start = now;
        }
    } else if (mode == 1 || (mode == 2 && number == chosenIndex)) {
        pair.state = kShown;
        pair.start = now;
        if (mode == 2) {
            // The choice is used up once its pair is lit. Numbers shift when the board changes,
            // and a kept index could light a second pair; the chosen flag remembers the pair
            // instead.
            chosenIndex = -1;
            pair.chosen = true;
        }
    }
    if (mode == 1) pair.chosen = false;
}

void CBoardHints::Update() {
    const float now = board_->clock;
    // Done before the pairs step, so that shown arrows begin to fade in the same frame.
    if (mode != 0 && now >= modeEnd) mode = 0;
    int32_t number = 0;
    for (int x = 0; x < kBoardSize - 1; ++x)
        for (int y = 0; y < kBoardSize; ++y) {
            const bool isMove = board_->moveRight[x][y];
            StepPair(horizontal[x][y], isMove, isMove ? number : -1, now);
            if (isMove) ++number;
        }
    for (int x = 0; x < kBoardSize; ++x)
        for (int y = 0; y < kBoardSize - 1; ++y) {
            const bool isMove = board_->moveUp[x][y];
            StepPair(vertical[x][y], isMove, isMove ? number : -1, now);
            if (isMove) ++number;
        }
    if (!board_->mixing && active) DrawArrows(now);
}

void CBoardHints::DrawArrows(float now) {
    kiln::VTAScene* scene = arrow_.get();
    if (!scene) return;
    constexpr float kQuarterTurn = 1.57f;
    // The shown arrows, then the fading ones in their disappearing phase.
    for (const int32_t state : {kShown, kFading}) {
        const bool fading = state == kFading;
        auto draw = [&](const Pair& pair, float x, float y, float angle) {
            if (pair.state != state) return;
            // A fading arrow enters the scene at fadeStart: 0.2 seconds into the fade, with the
            // default 1.3, it stands at 1.5.
            const float t = now - pair.start + (fading ? fadeStart : 0.0f);
            scene->enqueue(boardPlacement(boardCellToScreenX(x), boardCellToScreenY(y), 0, angle), t, t, fading,
                           0xFFFFFFFFu);
        };
        for (int x = 0; x < kBoardSize - 1; ++x)
            for (int y = 0; y < kBoardSize; ++y)
                draw(horizontal[x][y], static_cast<float>(x) + 0.5f, static_cast<float>(y), 0);
        for (int x = 0; x < kBoardSize; ++x)
            for (int y = 0; y < kBoardSize - 1; ++y)
                draw(vertical[x][y], static_cast<float>(x), static_cast<float>(y) + 0.5f, kQuarterTurn);
    }
}
