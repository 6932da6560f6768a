#pragma once
// The two small elements of the snake rounds. The snake counter shows, in red
// at its own unscaled place, how many snakes have been destroyed out of how
// many are wanted; it reads both numbers from the controller's current round
// mode when that mode offers them (CSnakeCountSource). The stone frog sits in
// the middle of the board, between its four middle cells, placed from the
// board's cell geometry on every frame; its own position only decides the
// pass it is drawn in. Main thread only.

#include <cstdint>
#include <string>

#include "game/board/RoundElement.h"

namespace kiln {
class TextObject;
}

// What the snake counter shows: offered by the snake round mode.
class CSnakeCountSource {
public:
    virtual ~CSnakeCountSource() = default;
    virtual int32_t DestroyedSnakeCount() const = 0;
    virtual int32_t TargetSnakeCount() const = 0;
};

// "snakeCounter": "Snakes: destroyed / target" in "test_font".
class CSnakeCounterElement : public CRoundElement {
public:
    CSnakeCounterElement(float px, float py, float pz);
    ~CSnakeCounterElement() override;
    CSnakeCounterElement(const CSnakeCounterElement&) = delete;
    CSnakeCounterElement& operator=(const CSnakeCounterElement&) = delete;

    // Shows the current mode's numbers (nothing when it offers none).
    void Update(CGameController* controller, float dt) override;

    // The caption's parameter as last shown, such as "3 / 10".
    std::string shownText;
    kiln::TextObject* caption = nullptr;
};

// "frog": "frog.png" of "save_the_frog_atlas" at board cell (3.5, 3.5).
class CStoneFrogElement : public CRoundElement {
public:
    CStoneFrogElement(float px, float py, float pz) { CRoundElement::SetPosition(px, py, pz); }
    void Update(CGameController* controller, float dt) override;
};
