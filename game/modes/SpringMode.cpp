/*
 * Runs a round in which water has to be led from a spring on the left edge to a goal by destroying
 * the chips above a hidden channel. Each board cell is a set of flags with a time stamp that holds
 * the round time of its last change. A channel cell goes from covered to open, filling and water,
 * and dirt may cover it again while it is open. Destroyed chips open cells, the back pass of a
 * frame draws them and then moves water and dirt on, and the round is won once the goal cell holds
 * water.
 */
#include "game/modes/SpringMode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/RoundElement.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/app/Text.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/sound/Sound.h"

namespace {

constexpr const char* kAtlas = "spring_atlas";
constexpr const char* kDirtMiddleAtlas = "spring_dirt_anim_middle_atlas";
constexpr const char* kDirtTurnAtlas = "spring_dirt_anim_turn_atlas";
constexpr const char* kStartAtlas = "spring_start_atlas";
constexpr const char* kPulseAtlas = "spring_pulse_atlas";
constexpr const char* kButterflyAtlas = "spring_butterfly_atlas";
constexpr const char* kFlowerAtlas = "flower_atlas";
constexpr float kPi = 3.14159265f;
// The cell offsets of the four directions.
constexpr std::array<int32_t, 4> kStepX = {1, 0, 0, -1};
// Together the two tables number the directions 0 right, 1 up, 2 down and 3 left. Path flags,
// angles and path text all use this numbering, so the tables must change together.
constexpr std::array<int32_t, 4> kStepY = {0, 1, -1, 0};

void panelPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

// The turn of a spring or goal tile facing a direction.
float directionAngle(int32_t direction) {
    switch (direction) {
        case 1:
            return -kPi / 2;
        case 2:
            return kPi / 2;
        case 3:
            return kPi;
        default:
            return 0;
    }
}

// The turn of a bend tile entered in one direction and left in another.
float bendAngle(int32_t entry, int32_t exit) {
    struct Bend {
        int32_t entry, exit;
        float angle;
    };
    // Two directions of travel through the same two cell sides share an angle: moving right then
    // up, and moving down then left, both join the left and upper sides and give kPi / 2. Pairs
    // that are no bend fall through to 0.
    static constexpr Bend kBends[] = {{0, 1, kPi / 2}, {0, 2, 0},       {1, 0, -kPi / 2}, {1, 3, 0},
                                      {2, 0, kPi},     {2, 3, kPi / 2}, {3, 1, kPi},      {3, 2, -kPi / 2}};
    for (const Bend& b : kBends)
        if (b.entry == entry && b.exit == exit) return b.angle;
    return 0;
}

// The frame "<n>.png" of a looping 31-frame atlas at a clock.
std::string loopFrame(float clock) {
    // Thirty frames a second: clock 0 gives frame 1, clock 1.0 gives frame 31, and just after that
    // the loop starts again.
    return kiln::formatString("%d.png", static_cast<int32_t>(clock * 30.0f) % 31 + 1);
}

void drawPicture(kiln::Picture* picture, float angle, float px, float py, uint32_t colour = 0xFFFFFFFFu) {
    if (!picture) return;
    if (colour != 0xFFFFFFFFu) picture->setColor(colour);
    picture->drawNow(matrixProduct(rotationZMatrix(angle), kiln::Matrix4::translation(px, py, 0)));
    // The tint is taken off again so that it does not carry over to the next use of the same
    // picture.
    if (colour != 0xFFFFFFFFu) picture->setColor(0xFFFFFFFFu);
}

bool isBlank(char c) {
    // The cast is needed because isspace is undefined for negative values, which a plain char can
    // hold.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

int32_t CSpringRoundMode::ExitDirection(uint32_t flags) {
    if (flags & ExitBit(0)) return 0;
    if (flags & ExitBit(1)) return 1;
    if (flags & ExitBit(3)) return 3;
    return 2;
}

int32_t CSpringRoundMode::EntryDirection(uint32_t flags) {
    if (flags & EntryBit(0)) return 0;
    if (flags & EntryBit(1)) return 1;
    if (flags & EntryBit(3)) return 3;
    return 2;
}

// The animation fills the last second before the dirt falls. With a landfall time of 5 it shows
// frame 1 up to 4 seconds; at 4.5 a straight piece is at 1 + 6 = 7 and a bend at 1 + 7 = 8, and at
// 5 they reach 14 and 16.
uint32_t CSpringRoundMode::DirtFrame(float since, float landfall, bool straight) {
    const float lead = landfall - 1.0f;
    const float t = since > lead ? std::min(since - lead, 2.0f) : 0.0f;
    return straight ? std::min(1 + static_cast<uint32_t>(13.0f * t), 14u)
                    : std::min(1 + static_cast<uint32_t>(15.0f * t), 16u);
}

CSpringRoundMode::CSpringRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    landfallTime = settings.GetFloat("spring_time_to_landfall", 0.0f);
    waterRunTime = settings.GetFloat("spring_time_to_water_run", 1.0f);
    const std::string path = settings.GetText("spring_path", "");
    if (path.empty()) {
        GeneratePath();
    } else if (!ReadPath(path)) {
        kiln::Log::getInstance().warning(
            "Spring: the path \"%s\" leaves the board or crosses itself, using a random path\n", path.c_str());
        GeneratePath();
    }
    winSoundPlayed = false;
    if (auto* field = dynamic_cast<CGameFieldElement*>(GetElement("gamefield")))
        field->SetFieldPicture("spring_background", 0);
    float px, py;
    panelPlace(px, py);
    auto owned = std::make_unique<CSpringTargetElement>(px, py, -100);
    // The plain pointer is kept because the unique_ptr is empty after the move.
    CSpringTargetElement* panel = owned.get();
    AddElement("target", std::move(owned));
    panel->SetProgress(0);
    winTime = 0;
    clock = 0;
    title.Make(kiln::LocaleManager::getInstance().getText("mech_spring"));
}

CSpringTargetElement* CSpringRoundMode::Panel() const {
    return dynamic_cast<CSpringTargetElement*>(GetElement("target"));
}

void CSpringRoundMode::ClearCells() {
    cells.fill(kCovered);
    stamps.fill(0.0f);
}

// Wanders from a random row of the left column to the right column. It never moves left and never
// reverses up and down, so the path cannot cross itself.
void CSpringRoundMode::GeneratePath() {
    ClearCells();
    int32_t x = 0, y = kiln::randomInt() % 8, previous = 0;
    Cell(x, y) = (Cell(x, y) & ~kCovered) | kSpring | kWater;
    for (;;) {
        int32_t move = kiln::randomInt() % 3;
        // A step off the board or straight back becomes a step to the right, which keeps the walk
        // going without a new draw.
        if (move == 1 && (y == 7 || previous == 2)) move = 0;
        if (move == 2 && (y == 0 || previous == 1)) move = 0;
        // Moving right from column 7 would leave the board, so the path ends here and this cell
        // becomes the goal. It may have climbed or sunk within the column before that.
        if (move == 0 && x == 7) {
            Cell(x, y) |= kGoal | ExitBit(0) | EntryBit(previous);
            goalX = x;
            goalY = y;
            return;
        }
        uint32_t& cell = Cell(x, y);
        // The spring is not marked as a channel. UpdateWater counts channel and goal cells only,
        // so the spring's water does not show as progress.
        cell |= ((cell & kSpring) ? 0u : kChannel) | ExitBit(move) | EntryBit(previous);
        x += kStepX[static_cast<size_t>(move)];
        y += kStepY[static_cast<size_t>(move)];
        previous = move;
    }
}

// The text is an optional start row followed by moves. For example, "3RRU" runs through (0, 3),
// (1, 3) and (2, 3) and puts the goal on (2, 4). The whole path is checked before any cell is
// written.
bool CSpringRoundMode::ReadPath(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    // The start row: a number with an optional sign, 3 when there is none.
    int32_t row = 3;
    size_t digits = i;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    if (digits < text.size() && isDigit(text[digits])) {
        int32_t value = 0;
        // Capping at 1000 keeps a long row of digits from overflowing, and the range check below
        // still refuses the value.
        for (; digits < text.size() && isDigit(text[digits]); ++digits)
            value = std::min(value * 10 + (text[digits] - '0'), 1000);
        // Here i still points at the sign, if there is one. It moves on only when digits were
        // found, so a sign without a number is read as a move.
        row = text[i] == '-' ? -value : value;
        i = digits;
    }
    std::vector<int32_t> moves;
    for (; i < text.size(); ++i) {
        if (isBlank(text[i])) continue;
        // Any character other than U, D, L or a blank means right.
        moves.push_back(text[i] == 'U' ? 1 : text[i] == 'D' ? 2 : text[i] == 'L' ? 3 : 0);
    }

    // Every cell the path reaches lies on the board, and none twice.
    if (row < 0 || row > 7) return false;
    std::array<bool, 64> visited{};
    int32_t x = 0, y = row;
    visited[Index(0, y)] = true;
    for (const int32_t move : moves) {
        x += kStepX[static_cast<size_t>(move)];
        y += kStepY[static_cast<size_t>(move)];
        if (!CBoard::OnBoard(x, y) || visited[Index(x, y)]) return false;
        visited[Index(x, y)] = true;
    }

    ClearCells();
    x = 0;
    y = row;
    Cell(x, y) = (Cell(x, y) & ~kCovered) | kSpring | kWater;
    int32_t previous = 0;
    for (const int32_t move : moves) {
        uint32_t& cell = Cell(x, y);
        // The exit belongs to the move about to be made and the entry to the one before it, so a
        // cell is complete when the path leaves it. The first cell counts as entered moving right.
        cell |= ((cell & kSpring) ? 0u : kChannel) | ExitBit(move) | EntryBit(previous);
        x += kStepX[static_cast<size_t>(move)];
        y += kStepY[static_cast<size_t>(move)];
        previous = move;
    }
    uint32_t& goal = Cell(x, y);
    // The last cell gets only an entry, since the path does not leave it. Its cover stays, which
    // UpdateCell allows for a goal.
    goal = ((goal | EntryBit(previous) | kGoal) & ~kChannel);
    goalX = x;
    goalY = y;
    return true;
}

void CSpringRoundMode::OnChipDestroyed(CChip* chip) {
    if (!chip) return;
    const auto x = static_cast<int32_t>(chip->posX);
    const auto y = static_cast<int32_t>(chip->posY);
    if (!CBoard::OnBoard(x, y)) return;
    uint32_t& cell = Cell(x, y);
    // Water, or water running in, is never covered or dug again (the goal
    // fills without being dug and keeps its dirt until the round's end sweep).
    if (cell & (kWater | kFilling)) return;
    if (cell & kCovered) {
        cell &= ~kCovered;
        // No flag left means the cell is not on the path. It is marked as plain ground so that it
        // can be told from a channel cell later.
        if (cell == 0) cell = kDugPlain;
        cell |= kOpen;
        Stamp(x, y) = roundTime;
    } else if (cell & kOpen) {
        // A chip destroyed over an open cell restarts the time until the dirt falls back.
        Stamp(x, y) = roundTime;
    }
}

// Moves one cell on by at most one stage per pass. The order matters: a filling cell is handled
// before the landfall, so dirt cannot stop water already running in, while an open cell whose time
// is up is covered before it can take water.
void CSpringRoundMode::UpdateCell(int32_t x, int32_t y) {
    uint32_t& cell = Cell(x, y);
    float& stamp = Stamp(x, y);
    const float now = roundTime;
    const bool goal = (cell & kGoal) != 0;
    // With a landfall time of 0 the dirt does not come back.
    const bool landfall = landfallTime > 0 && now - stamp >= landfallTime;
    if (cell & kWater) return;
    if ((cell & kCovered) && !goal) return;
    if (!(cell & (kChannel | kSpring | kGoal))) {
        if (landfall) {
            cell |= kCovered;
            stamp = now;
        }
        return;
    }
    if (cell & kFilling) {
        if (now - stamp < waterRunTime) return;
        playGameSound("sfx_spring_water", true);
        // Water in the goal ends the round, and this flag has to be on the board by then.
        if (goal && controller && controller->GetBoard()) controller->GetBoard()->clearOnEnd = true;
        cell = (cell & ~kFilling) | kWater;
        stamp = now;
        return;
    }
    if (!(cell & kOpen) && !goal) return;
    if (landfall) {
        cell = (cell & ~(kOpen | kDugPlain)) | kCovered;
        stamp = now;
    }
    // A channel cell that the dirt covered again waits to be dug; the goal
    // takes water whether dug or not.
    if (!(cell & kOpen) && !goal) return;
    const int32_t from = EntryDirection(cell);
    // Stepping back against the entry direction finds the cell the water comes from: for a cell at
    // (2, 4) entered moving up, that is (2, 3).
    const int32_t ux = x - kStepX[static_cast<size_t>(from)];
    const int32_t uy = y - kStepY[static_cast<size_t>(from)];
    // The neighbour must hold water, not just be filling, so the water advances one cell per water
    // run time. Clearing kOpen also ends the dirt's countdown for this cell.
    if (CBoard::OnBoard(ux, uy) && (Cell(ux, uy) & kWater)) {
        cell = (cell & ~kOpen) | kFilling;
        stamp = now;
    }
}

void CSpringRoundMode::UpdateWater() {
    int32_t counted = 0, watered = 0;
    // Cells are visited by rising x and y, so water going right or up can start into the next cell
    // in the same pass, while going left or down it waits for the next one.
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            UpdateCell(x, y);
            if (!(Cell(x, y) & (kChannel | kGoal))) continue;
            ++counted;
            if (Cell(x, y) & kWater) ++watered;
        }
    if (CSpringTargetElement* panel = Panel())
        panel->SetProgress(counted > 0 ? static_cast<float>(watered) / static_cast<float>(counted) : 0.0f);
}

void CSpringRoundMode::DrawCells() {
    const bool draw = elementCanDraw();
    if (draw) setElementProjection();
    // The second layer is drawn after all tiles, so the plants and the flower on the goal are not
    // covered by neighbouring cells. DrawCell is called even when nothing may be drawn, because it
    // also starts the win sound.
    for (int32_t layer = 0; layer < 2; ++layer)
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) DrawCell(x, y, layer, draw);
}

void CSpringRoundMode::DrawCell(int32_t x, int32_t y, int32_t layer, bool draw) {
    const uint32_t cell = Cell(x, y);
    const bool goal = (cell & kGoal) != 0;
    const float px = boardCellToScreenX(static_cast<float>(x));
    const float py = boardCellToScreenY(static_cast<float>(y));
    if (layer == 1) {
        if (!goal) return;
        if (draw) {
            drawPicture(elementAtlasPicture(kPulseAtlas, loopFrame(clock)), 0, px, py);
            drawPicture(elementAtlasPicture(kAtlas, "plants.png"), 0, px, py);
        }
        if (winTime > 0) {
            if (!winSoundPlayed) {
                kiln::SoundBank* bank = gameSoundBank();
                const kiln::Sound* sound = bank ? bank->get("sfx_spring_win") : nullptr;
                // If the sound is already playing, the flag stays unset and the next frame tries
                // again.
                if (!sound || !sound->isPlaying()) {
                    playGameSound("sfx_spring_win");
                    winSoundPlayed = true;
                }
            }
            // Runs from frame 1 to frame 22: half-way through the animation it is 1 + 10 = 11, and
            // winTime is capped at kWinAnimation, so it stops at 22.
            const auto frame = 1 + static_cast<int32_t>(21.0f * winTime / kWinAnimation);
            if (draw) drawPicture(elementAtlasPicture(kFlowerAtlas, kiln::formatString("%d.png", frame)), 0, px, py);
        }
        if (draw) drawPicture(elementAtlasPicture(kButterflyAtlas, loopFrame(clock)), 0, px, py);
        return;
    }
    if (!draw) return;
    // Covered channel cells look the same as plain ground, so the picture does not give the path
    // away. The goal is exempt and stays visible under its dirt.
    if (((cell & kCovered) && !goal) || ((cell & kDugPlain) && !goal)) {
        drawPicture(elementAtlasPicture(kAtlas, "dirt_empty.png"), 0, px, py);
        return;
    }
    const bool spring = (cell & kSpring) != 0;
    std::string tile;
    float angle = 0;
    bool straight = false;
    if (spring) {
        tile = "start.png";
        angle = directionAngle(ExitDirection(cell));
    } else if (goal) {
        tile = "end.png";
        angle = directionAngle(EntryDirection(cell));
    } else if (cell & kChannel) {
        const int32_t entry = EntryDirection(cell), exit = ExitDirection(cell);
        straight = entry == exit;
        tile = straight ? "middle.png" : "turn.png";
        // A straight piece looks the same in both directions, so up and down share one angle.
        angle = straight ? (entry == 1 || entry == 2 ? kPi / 2 : 0) : bendAngle(entry, exit);
    } else {
        return;
    }
    const float now = roundTime;
    const float since = now - Stamp(x, y);
    // A goal without water is drawn with its dirt whether it has been dug or not.
    const bool dryGoal = goal && !(cell & (kWater | kFilling));
    if (!(cell & kOpen) && !dryGoal) {
        if (cell & kWater) {
            drawPicture(elementAtlasPicture(kAtlas, tile), angle, px, py);
        } else if (cell & kFilling) {
            // The wet tile fades in while the water runs: half-way through, the share is 0.5 and
            // the alpha 128. A run time of 0 shows it fully at once and avoids the division.
            const float share = waterRunTime > 0 ? std::clamp(since / waterRunTime, 0.0f, 1.0f) : 1.0f;
            const auto alpha = static_cast<uint32_t>(std::lround(255.0f * share));
            drawPicture(elementAtlasPicture(kAtlas, tile), angle, px, py, (alpha << 24) | 0xFFFFFFu);
        }
    } else if (spring || goal) {
        drawPicture(elementAtlasPicture(kAtlas, "dirt_" + tile), angle, px, py);
    } else {
        const std::string frame = kiln::formatString("%u.png", DirtFrame(since, landfallTime, straight));
        drawPicture(elementAtlasPicture(straight ? kDirtMiddleAtlas : kDirtTurnAtlas, frame), angle, px, py);
    }
    if (spring) {
        if (kiln::Picture* start = elementAtlasPicture(kStartAtlas, loopFrame(clock))) {
            start->additive = 1;
            drawPicture(start, angle, px, py);
        }
    }
}

void CSpringRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* panel = GetElement("target")) panel->SetPosition(px, py, -100);
    title.Place();
}

int32_t CSpringRoundMode::GetResult() {
    // A goal that is still filling does not count yet. The water is tested before the timer, so
    // reaching the goal on the last frame wins.
    if (Cell(goalX, goalY) & kWater) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CSpringRoundMode::OnBoardWon() {
    CRoundMode::OnBoardWon();
    // Any value above zero marks the round as won; it starts the flower and lets UpdateElements
    // count on.
    winTime = 0.01f;
}

void CSpringRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    if (winTime > 0) winTime = std::min(winTime + dt, kWinAnimation);
    // The cells are drawn before the water moves, so a change made by UpdateWater is seen in the
    // next frame.
    DrawCells();
    UpdateWater();
    clock += dt;
    title.Queue();
}
