#include "game/board/BoardHints.h"

#include "game/board/Board.h"
#include "kiln/src/app/Random.h"

void CBoardHints::Show(float seconds) {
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

void CBoardHints::SetActive(bool on) {
    active = on;
    if (on) {
        mode = 0;
        modeEnd = board_->clock;
    }
}

void CBoardHints::StepPair(Pair& pair, bool isMove, int32_t number, float now) {
    if (!isMove) {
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
            chosenIndex = -1;
            pair.chosen = true;
        }
    }
    if (mode == 1) pair.chosen = false;
}

void CBoardHints::Update() {
    const float now = board_->clock;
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
    // The arrow scene is drawn over the shown and fading pairs by the hints' drawing work.
}
