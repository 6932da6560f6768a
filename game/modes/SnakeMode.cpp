/*
 * Runs rounds in which snakes step along paths of board cells laid out beforehand, while the
 * player's matches burst, cut or push them. The constructor settles the kind of round first, since
 * path shape, snake length and panel elements depend on it. A forward step passes each place one
 * segment back and gives the head the next path point, so segments inherit the direction flags
 * that later choose their pictures. Matches change the shared snake state at once; the back pass
 * of a frame then steps, heals, removes and draws the snakes and adds new ones. GetResult judges
 * the round from that same state.
 */
#include "game/modes/SnakeMode.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/board/Board.h"
#include "game/board/ElementDrawing.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/particles/MPLayers.h"

namespace {

constexpr const char* kAtlas = "save_the_frog_atlas";

bool onBoard(int32_t x, int32_t y) {
    return x >= 0 && x < 8 && y >= 0 && y < 8;
}

// Changes the coordinates in place without a bounds check, so callers test the result themselves.
// A direction other than 0, 1 or 2 moves left.
void move(int32_t direction, int32_t& x, int32_t& y) {
    switch (direction) {
        case CDisconnectRoundMode::kUp:
            ++y;
            break;
        case CDisconnectRoundMode::kRight:
            ++x;
            break;
        case CDisconnectRoundMode::kDown:
            --y;
            break;
        default:
            --x;
            break;
    }
}

// The segment takes a path point's place and flags; its part stays.
void takePoint(SnakeSegment& segment, const SnakePathPoint& point) {
    segment.x = point.x;
    segment.y = point.y;
    segment.flags = point.flags;
}

// The part is not copied: it belongs to the slot in the body, so head, body and tail keep their
// roles while places pass through them. Copying it would turn the segment behind the head into a
// second head.
void takeSegment(SnakeSegment& segment, const SnakeSegment& from) {
    segment.x = from.x;
    segment.y = from.y;
    segment.flags = from.flags;
}

// The goal panel's place for the window: a little further left when cutting.
void targetPlace(int32_t kind, float& px, float& py) {
    layoutPlace(kind == CDisconnectRoundMode::kCutting ? -461 : -454, -214, px, py);
}

}  // namespace

int32_t CDisconnectRoundMode::ExitDirectionBit(int32_t direction) {
    // The shift relies on the bits for up, right and down being neighbours in the order of the
    // direction numbers: down is 32 << 2 = 128.
    return direction >= 0 && direction < 3 ? kLeavesUp << direction : kLeavesLeft;
}

int32_t CDisconnectRoundMode::EntryDirectionBit(int32_t direction) {
    return direction >= 0 && direction < 3 ? kEnteredUp << direction : kEnteredLeft;
}

int32_t CDisconnectRoundMode::ExitDirection(int32_t flags) {
    if (flags & kLeavesUp) return kUp;
    if (flags & kLeavesRight) return kRight;
    if (flags & kLeavesDown) return kDown;
    return kLeft;
}

int32_t CDisconnectRoundMode::EntryDirection(int32_t flags) {
    if (flags & kEnteredUp) return kUp;
    if (flags & kEnteredRight) return kRight;
    if (flags & kEnteredDown) return kDown;
    return kLeft;
}

// The head is turned by the direction it entered its cell, the tail by the direction it leaves, so
// the tail points at the segment ahead of it. Body segments need both directions to tell a
// straight piece from a bend.
const char* CDisconnectRoundMode::SegmentPicture(const SnakeSegment& segment, float& angle) {
    const int32_t e = EntryDirection(segment.flags);
    const int32_t d = ExitDirection(segment.flags);
    // Head and tail by their direction: up, right, down, left.
    static constexpr float kEnds[4] = {-1.57f, 0.0f, 1.57f, 3.14f};
    static constexpr float kStraight[4] = {4.712389f, 0.0f, 1.5707964f, 3.1415927f};
    constexpr float kQuarter = 1.5707964f, kHalf = 3.1415927f;
    if (segment.part == kHead) {
        angle = kEnds[e];
        return "head.png";
    }
    if (segment.part == kTail) {
        angle = kEnds[d];
        return "end.png";
    }
    // Equal directions mean the snake runs straight through the cell. The angle for up, 4.712389
    // here and -1.57 for the ends, differs by one full turn and gives the same picture.
    if (d == e) {
        angle = kStraight[e];
        return "middle.png";
    }
    // Turns by entry (rows) and exit (columns); a reversal keeps 0.
    static constexpr float kTurns[4][4] = {
        {0, kHalf, 0, -kQuarter},  // entered moving up
        {0, 0, -kQuarter, 0},      // entered moving right
        {0, kQuarter, 0, 0},       // entered moving down
        {kQuarter, 0, kHalf, 0},   // entered moving left
    };
    // In the board corner (7, 0) the spiral enters moving right and leaves moving up, so row 1,
    // column 0 gives the angle 0.
    angle = kTurns[e][d];
    return "turn.png";
}

// Walks straight ahead until the next cell is off the board or already visited, then turns.
// Starting to the right, the direction number runs 1, 0, 3, 2, which is right, up, left, down. The
// cells come out as 8 along the bottom, 7 up, 7 to the left, 6 down, and so on inwards.
std::vector<SnakePathPoint> CDisconnectRoundMode::BuildSpiralPath() {
    std::vector<SnakePathPoint> path;
    bool visited[8][8] = {};
    int32_t x = 0, y = 0, direction = kRight;
    path.push_back({0, 0, EntryDirectionBit(kRight)});
    visited[0][0] = true;
    while (static_cast<int32_t>(path.size()) < kSpiralLength) {
        int32_t nx = x, ny = y;
        // The current direction is tried first and changed only when blocked. An unvisited
        // neighbour exists until all 64 cells are used, so the search ends with a valid cell.
        for (int32_t turns = 0; turns < 4; ++turns) {
            nx = x;
            ny = y;
            move(direction, nx, ny);
            if (onBoard(nx, ny) && !visited[nx][ny]) break;
            direction = (direction + 3) % 4;  // the next lower number, round from up to left
        }
        // The exit is written only now, because the direction may just have turned. The same
        // direction is the entry of the next point, so neighbouring points agree and corner cells
        // get two different directions.
        path.back().flags |= ExitDirectionBit(direction);
        path.push_back({nx, ny, EntryDirectionBit(direction)});
        visited[nx][ny] = true;
        x = nx;
        y = ny;
    }
    // The last point has no successor to give it an exit, so one is set by hand.
    path.back().flags |= kLeavesLeft;
    return path;
}

CDisconnectRoundMode::CDisconnectRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    kind = settings.GetInt("snake_round_mode", kHunting);
    // An unknown kind must be replaced before anything is built, since the branches below and
    // NewSnake choose by it.
    if (kind != kHunting && kind != kCutting && kind != kPushing) {
        kiln::Log::getInstance().warning("Snake round: unknown snake_round_mode %d, playing kind %d\n", kind,
                                         static_cast<int>(kHunting));
        kind = kHunting;
    }
    if (kind == kHunting) {
        AddElement("snakeCounter", std::make_unique<CSnakeCounterElement>(150, 200, 0));
        targetSnakes = settings.GetInt("snake_hunter_target_snakes_count", 10);
        snakeHitPoints = settings.GetInt("snake_hunter_snake_hp", 1);
        snakeSize = settings.GetInt("snake_hunter_snake_size", 4);
        // The size becomes an unsigned element count in NewSnake, where a negative number would
        // turn into a huge one, and the body needs at least its head.
        if (snakeSize < 1) {
            kiln::Log::getInstance().warning("Snake round: snake_hunter_snake_size %d is below 1, using 4\n",
                                             snakeSize);
            snakeSize = 4;
        }
        maxSnakes = settings.GetInt("snake_hunter_max_snakes_on_board", 3);
        destroyedSnakes = 0;
        // NewSnake reads the kind, the snake size and the round time, so the first two have to be
        // set by now.
        snakes.push_back(NewSnake(snakeHitPoints));
    } else {
        AddElement("frog", std::make_unique<CStoneFrogElement>(150, 200, 10));
        snakeHitPoints = 9999;
        snakeSize = kSpiralLength;
        maxSnakes = 1;
        reclineSize = kind == kCutting ? settings.GetInt("save_the_frog_recline_size", 1) : 1;
        snakes.push_back(NewSnake(snakeHitPoints));
        // After 28 steps the head stands on path point 27, cell (0, 1), and the snake covers the
        // whole outer ring of the board: 8 + 7 + 7 + 6 cells. The other 36 segments still wait
        // hidden at x = -1.
        for (int32_t i = 0; i < kSpiralStart; ++i) StepSnakeForward(snakes.back());
        float px, py;
        targetPlace(kind, px, py);
        auto target = std::make_unique<CDisconnectTargetElement>(px, py, -100);
        target->progress = 1.0f;
        AddElement("target", std::move(target));
    }
    pendingPushes = 0;
    lastAppearance = roundTime;
    stepInterval = settings.GetFloat("snake_snake_speed", 1.0f);
    appearanceInterval = settings.GetFloat("snake_snake_appearance_frequency", 5.0f);
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield")))
        field->SetFieldPicture("disconnect_background_1", 0);
    title.Make(u"Save The Frog");
}

void CDisconnectRoundMode::PlaceTarget() {
    CRoundElement* target = GetElement("target");
    if (!target) return;
    float px, py;
    targetPlace(kind, px, py);
    target->SetPosition(px, py, -100);
}

// All segments start stacked on the cell left of the first path point and are drawn out one by
// one. After p forward steps, segments 0 to p - 1 stand on the path and the rest are still hidden;
// HealCut counts on this.
Snake CDisconnectRoundMode::NewSnake(int32_t hitPoints) {
    Snake snake;
    if (kind == kHunting) {
        snake.path = BuildCrossingPath();
        snake.hitPoints = hitPoints;
    } else {
        snake.path = BuildSpiralPath();
        snake.hitPoints = 9999;
    }
    SnakeSegment head;
    head.x = snake.path[0].x - 1;
    head.y = snake.path[0].y;
    head.part = kHead;
    head.flags = kLeavesRight | kEnteredRight | kHidden;
    snake.body.assign(static_cast<size_t>(snakeSize), head);
    for (size_t k = 1; k < snake.body.size(); ++k) {
        // The last slot is the tail. With a size of 1 the loop does not run and the snake is a
        // head alone.
        snake.body[k].part = k + 1 == snake.body.size() ? kTail : kBody;
        snake.body[k].flags |= kOffBoard;
    }
    snake.lastStepTime = roundTime;
    snake.pathIndex = 0;
    snake.gone = false;
    return snake;
}

// Picks up, right or down at random and never left, so with reversals refused no cell is entered
// twice. A step to the right passes every test of the inner loop, so there is a legal choice at
// each point.
std::vector<SnakePathPoint> CDisconnectRoundMode::BuildCrossingPath() {
    std::vector<SnakePathPoint> path;
    path.push_back({0, kiln::randomInt() % 8, 0});
    int32_t previous = kRight;
    for (;;) {
        int32_t d = 0, x = 0, y = 0;
        do {
            d = kiln::randomInt() % 3;
            x = path.back().x;
            y = path.back().y;
            move(d, x, y);
        } while (y < 0 || y > 7 || (d == kDown && previous == kUp) || (d == kUp && previous == kDown));
        // A point's flags can be filled in only once the next direction is known: the exit is the
        // new direction, the entry the one before it.
        path.back().flags = ExitDirectionBit(d) | EntryDirectionBit(previous);
        path.push_back({x, y, 0});
        if (x >= 8) break;
        previous = d;
    }
    // On to the right off the board, far enough for the whole snake to leave.
    const int32_t row = path.back().y;
    path.back().flags = kLeavesRight | kEnteredRight | kOffBoard;
    // For size 4 the points beyond the edge are x = 8, 9, 10 and 11. When the head takes the last
    // of them the tail is on 8, so every segment carries kOffBoard and UpdateSnakes sees the snake
    // as gone.
    for (int32_t i = 1; i < snakeSize; ++i) path.push_back({8 + i, row, kLeavesRight | kEnteredRight | kOffBoard});
    return path;
}

void CDisconnectRoundMode::StepSnakeForward(Snake& snake) {
    // At the end of its path a snake stays where it is.
    if (snake.pathIndex < 0 || snake.pathIndex >= static_cast<int32_t>(snake.path.size())) return;
    if (kind == kCutting && snake.body.size() < 3) return;
    if (snake.body.empty()) return;
    // In the cutting round a hit lowers snakeSize at once, but the body gets shorter only when
    // HealCut runs, so the smaller of the two bounds the loop.
    const int32_t s = std::min(snakeSize, static_cast<int32_t>(snake.body.size()));
    // Runs from the tail towards the head, so each segment takes the place the one ahead still
    // holds. In the other order the head's place would be copied down the whole body.
    for (int32_t k = s - 1; k >= 1; --k) takeSegment(snake.body[static_cast<size_t>(k)], snake.body[k - 1]);
    takePoint(snake.body[0], snake.path[static_cast<size_t>(snake.pathIndex)]);
    ++snake.pathIndex;
}

void CDisconnectRoundMode::StepSnakeBack(Snake& snake) {
    if (snake.pathIndex >= kSpiralLength || snake.body.empty() || snake.path.empty()) return;
    const auto n = static_cast<int32_t>(snake.body.size());
    const int32_t a = snake.pathIndex - n - 1;
    // Segments 0 to s - 3 follow the one behind; the one before the tail
    // keeps its place for this step.
    for (int32_t k = 0; k <= snakeSize - 3 && k + 1 < n; ++k)
        takeSegment(snake.body[static_cast<size_t>(k)], snake.body[k + 1]);
    SnakeSegment& last = snake.body.back();
    // With a 64-segment body and a path index of at most 63, a is at most 63 - 64 - 1 = -2. The
    // last segment therefore takes point 0, moves one cell further left to x = -1 and is hidden
    // there.
    takePoint(last, snake.path[static_cast<size_t>(std::max(a, 0))]);
    if (a < 0) {
        --last.x;
        last.flags |= kHidden;
    }
    --snake.pathIndex;
}

void CDisconnectRoundMode::BurstSnake(Snake& snake) {
    // Every segment flashes, shown or not.
    for (SnakeSegment& segment : snake.body) {
        kiln::addEmitterTweenByName(
            1, "game", 0, "emitter_white_totem", 0, 0.5f, {0, boardCellToScreenX(static_cast<float>(segment.x)), 0, 0},
            {0, boardCellToScreenY(static_cast<float>(segment.y)), 0, 0}, {0, 0, 0, 0}, {0, 1, 0, 0}, 0);
        segment.flags = kHidden;
    }
}

void CDisconnectRoundMode::DrawSnake(const Snake& snake) {
    if (!elementCanDraw()) return;
    for (const SnakeSegment& segment : snake.body) {
        if (segment.flags & (kOffBoard | kHidden)) continue;
        float angle = 0;
        kiln::Picture* picture = elementAtlasPicture(kAtlas, SegmentPicture(segment, angle));
        if (!picture) continue;
        picture->enqueue(matrixProduct(
            rotationZMatrix(angle), kiln::Matrix4::translation(boardCellToScreenX(static_cast<float>(segment.x)),
                                                               boardCellToScreenY(static_cast<float>(segment.y)), 0)));
    }
}

void CDisconnectRoundMode::OnMatch(MatchGroup* groups, int32_t count, int32_t index, const uint8_t* groupHasSwap,
                                   const int32_t*) {
    // Only index 0 counts, the lines made by the swap itself.
    if (index != 0 || !groups || !groupHasSwap) return;
    // The scan stops at the first group without the swap, so the groups that hold it have to come
    // first.
    for (int32_t g = 0; g < count && groupHasSwap[g]; ++g)
        for (const MatchRecord* record : groups[g]) {
            if (!record) continue;
            if (kind == kPushing) {
                // One push for each record: a single line of three stores three pushes, which
                // UpdateSnakes spends one at a time.
                ++pendingPushes;
                continue;
            }
            for (size_t i = 0; i < snakes.size();) {
                Snake& snake = snakes[i];
                auto segment = std::find_if(snake.body.begin(), snake.body.end(), [&](const SnakeSegment& s) {
                    return s.x == record->x && s.y == record->y;
                });
                if (segment != snake.body.end() && kind == kHunting) {
                    BurstSnake(snake);
                    ++destroyedSnakes;
                    // The last snake takes its place and is searched next.
                    if (i + 1 != snakes.size()) snake = std::move(snakes.back());
                    snakes.pop_back();
                    continue;
                }
                // Only a body segment that is still shown can be cut, so head and tail are immune
                // and a second hit on the same segment costs nothing more. The segment keeps its
                // slot until HealCut deals with it.
                if (segment != snake.body.end() && segment->part == kBody && !(segment->flags & kHidden)) {
                    --snakeSize;
                    segment->flags |= kHidden;
                }
                ++i;
            }
        }
}

// Wins are tested before the timer, so a goal reached on the frame the time runs out still counts.
// In the cutting round the win also goes before the loss at the end of the spiral.
int32_t CDisconnectRoundMode::GetResult() {
    if (kind == kHunting && destroyedSnakes >= targetSnakes) return 1;
    if (kind == kCutting && !snakes.empty()) {
        const Snake& snake = snakes.front();
        if (snake.body.empty()) return 1;
        // Segments waiting at x = -1 are hidden as well, so this counts only uncut segments that
        // have entered the board.
        const auto shown = std::count_if(snake.body.begin(), snake.body.end(),
                                         [](const SnakeSegment& s) { return !(s.flags & kHidden); });
        if (shown < 3) return 1;
        if (snake.pathIndex >= kSpiralLength) return -1;
    }
    if (kind == kPushing && !snakes.empty()) {
        const Snake& snake = snakes.front();
        // The index starts at 28, so 27 slides back without a push lose the round, while 36 more
        // pushes than slides win it.
        if (snake.pathIndex <= 1) return -1;
        if (snake.pathIndex >= kSpiralLength) return 1;
    }
    return roundTimeOver(*this) ? -1 : 0;
}

// Takes the place of a forward step: the cut segment is shown again, the last one is dropped, and
// the snake stands still for that interval. One cut heals per call, the rearmost first, so two
// cuts hold the snake for two intervals.
bool CDisconnectRoundMode::HealCut(Snake& snake) {
    const auto m = static_cast<int32_t>(snake.body.size());
    // The bound keeps out segments that have not entered the path yet; they are hidden too but
    // were not cut. The loop ends at 1 because the head cannot be cut.
    for (int32_t i = std::min(snake.pathIndex, m) - 1; i >= 1; --i) {
        SnakeSegment& segment = snake.body[static_cast<size_t>(i)];
        if (!(segment.flags & kHidden)) continue;
        segment.flags &= ~kHidden;
        snake.body.pop_back();
        // The segment that is now last takes over the role of the tail.
        if (snake.body.size() > 1) snake.body.back().part = kTail;
        if (auto* target = dynamic_cast<CDisconnectTargetElement*>(GetElement("target")))
            target->progress = static_cast<float>(snakeSize - 2) / 62.0f;
        return true;
    }
    return false;
}

// Removal moves the last snake into the free slot without advancing i, so that snake is still
// handled in this pass. The order of the snakes is not kept.
void CDisconnectRoundMode::UpdateSnakes() {
    for (size_t i = 0; i < snakes.size();) {
        Snake& snake = snakes[i];
        if (kind == kPushing) {
            // Waiting pushes come first, and the snake slides back only when none are left. Both
            // branches restart the step clock, so each push also delays the next slide.
            if (pendingPushes < 1 && roundTime - snake.lastStepTime >= stepInterval) {
                StepSnakeBack(snake);
                snake.lastStepTime = roundTime;
            } else if (pendingPushes >= 1 && roundTime - snake.lastStepTime >= kPushInterval) {
                --pendingPushes;
                StepSnakeForward(snake);
                snake.lastStepTime = roundTime;
            }
        } else if (roundTime - snake.lastStepTime >= stepInterval) {
            // Hunted snakes have no cut segments on their path, so HealCut returns false for them
            // and they step every time.
            if (!HealCut(snake)) StepSnakeForward(snake);
            snake.lastStepTime = roundTime;
            if (kind == kHunting)
                snake.gone = std::all_of(snake.body.begin(), snake.body.end(),
                                         [](const SnakeSegment& s) { return (s.flags & kOffBoard) != 0; });
        }
        if (snake.gone) {
            // An escape takes back one destroyed snake, but the count does not fall below zero.
            destroyedSnakes = std::max(destroyedSnakes - 1, 0);
            if (i + 1 != snakes.size()) snake = std::move(snakes.back());
            snakes.pop_back();
            continue;
        }
        DrawSnake(snake);
        ++i;
    }
    // The clock restarts only when a snake is added. With an interval of 5, a last appearance at
    // 10 and a full board until 18, the next snake comes as soon as a place is free. Spiral rounds
    // hold their one snake throughout and add none.
    if (roundTime - lastAppearance >= appearanceInterval && static_cast<int32_t>(snakes.size()) < maxSnakes) {
        snakes.push_back(NewSnake(snakeHitPoints));
        lastAppearance = roundTime;
    }
}

void CDisconnectRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    // The base runs first, so the steps are compared with the round time already advanced.
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    UpdateSnakes();
    title.Queue();
}
