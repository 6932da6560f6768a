#pragma once
// "save_the_frog" and "snake_hunter": snakes lie on the board cells and move
// along fixed paths in steps; only the lines of the player's own swap attack
// them (lines the falling chips form do not count). The int setting
// "snake_round_mode" picks the game:
//
// 1 hunting: short snakes enter at the left edge, wander across the board
//   and leave at the right; a swap line through any segment destroys the
//   snake. Won after the target number of snakes; an escaped snake takes one
//   destroyed snake back. The counter ("snakeCounter") shows the numbers.
// 2 cutting: one 64-segment snake crawls along the inward spiral towards the
//   stone frog ("frog") in the middle; swap lines through its body cut
//   segments, and each cut costs the snake its next step and a segment. Won
//   when fewer than three segments are left shown, lost when the head reaches
//   the end of the spiral.
// 4 pushing: the same spiral snake; every chip of a swap line pushes it one
//   step forward (at most one push per 0.2 of round time), and without a
//   pending push it slides one step back at every step interval. Won at the
//   end of the spiral, lost when it slides back to the start.
//
// Any other kind is refused with a line in the log and kind 1 is played. In
// every kind the round is also lost when the timer runs out.
//
// Paths and segments lie on board cells, x to the right and y up from the
// bottom row; points outside 0..7 lie off the board. Steps and appearances
// are timed on the base's round time, which both passes of a frame advance.

#include <cstdint>
#include <string>
#include <vector>

#include "game/board/RoundMode.h"
#include "game/board/SnakeElements.h"
#include "game/modes/ModeTitle.h"

struct SnakePathPoint {
    int32_t x = 0, y = 0;
    int32_t flags = 0;
};

struct SnakeSegment {
    int32_t x = 0, y = 0;
    int32_t part = 0;  // kHead, kBody or kTail
    int32_t flags = 0;
};

struct Snake {
    std::vector<SnakePathPoint> path;
    std::vector<SnakeSegment> body;  // segment 0 is the head
    int32_t hitPoints = 0;
    float lastStepTime = 0;  // round time of the last step
    int32_t pathIndex = 0;   // the point the head takes at the next forward step
    bool gone = false;       // a hunted snake has left the board
};

class CDisconnectRoundMode : public CRoundMode, public CSnakeCountSource {
public:
    enum Kind : int32_t { kHunting = 1, kCutting = 2, kPushing = 4 };
    enum Part : int32_t { kHead = 1, kBody = 4, kTail = 16 };
    // Flag bits of path points and segments.
    enum : int32_t {
        kLeavesUp = 32,
        kLeavesRight = 64,
        kLeavesDown = 128,
        kLeavesLeft = 256,
        kEnteredUp = 512,
        kEnteredRight = 1024,
        kEnteredDown = 2048,
        kEnteredLeft = 4096,
        kOffBoard = 0x2000,
        kHidden = 0x4000,
    };
    // Directions: 0 up (y + 1), 1 right (x + 1), 2 down (y - 1), 3 left (x - 1).
    enum Direction : int32_t { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };
    static constexpr int32_t kSpiralLength = 64;
    // Forward steps a spiral snake has taken when the round starts.
    static constexpr int32_t kSpiralStart = 28;
    // Round time between two pushes of a pushed snake.
    static constexpr float kPushInterval = 0.2f;

    // 32, 64, 128, 256 for 0..3 (any other value the last).
    static int32_t ExitDirectionBit(int32_t direction);
    // 512, 1024, 2048, 4096 for 0..3 (any other value the last).
    static int32_t EntryDirectionBit(int32_t direction);
    // The direction of the first exit (entry) bit set: 0, 1, 2, else 3.
    static int32_t ExitDirection(int32_t flags);
    static int32_t EntryDirection(int32_t flags);
    // The picture of "save_the_frog_atlas" a segment shows and its rotation.
    static const char* SegmentPicture(const SnakeSegment& segment, float& angle);
    // The inward spiral over the whole board from (0, 0), anticlockwise,
    // ending beside the middle at (3, 4).
    static std::vector<SnakePathPoint> BuildSpiralPath();

    // Reads the kind and its settings, makes its elements and its snake.
    CDisconnectRoundMode();

    // The lines of the player's swap hit the snakes (or push the snake).
    void OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                 const int32_t* groupSwapOrder) override;
    int32_t GetResult() override;
    // Base elements, then in the back pass the snakes' steps, escapes,
    // drawing, new snakes and the title.
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    int32_t DestroyedSnakeCount() const override { return destroyedSnakes; }
    int32_t TargetSnakeCount() const override { return targetSnakes; }

    // A snake hidden just left of its new path.
    Snake NewSnake(int32_t hitPoints);
    // A random path from the left column to beyond the right one, never
    // turning straight back, running on off the board as long as a snake.
    std::vector<SnakePathPoint> BuildCrossingPath();
    void StepSnakeForward(Snake& snake);
    void StepSnakeBack(Snake& snake);
    // Every segment hidden, a flash on those that were shown.
    void BurstSnake(Snake& snake);
    void DrawSnake(const Snake& snake);
    // The snakes' steps, escapes, drawing and new snakes of one back pass.
    void UpdateSnakes();

    int32_t kind = kHunting;
    int32_t targetSnakes = 0;
    int32_t destroyedSnakes = 0;
    int32_t snakeHitPoints = 1;
    int32_t snakeSize = 4;
    int32_t maxSnakes = 3;
    int32_t reclineSize = 0;
    int32_t pendingPushes = 0;
    std::vector<Snake> snakes;
    float appearanceInterval = 5.0f;
    float lastAppearance = 0;
    float stepInterval = 1.0f;
    CModeTitle title;

private:
    void PlaceTarget();
    // The cut that heals in this step: shown again, the tail dropped. False
    // when no segment on the board is cut.
    bool HealCut(Snake& snake);
};
