/*
 * Runs a layer of face-down cards on the board's cells, of which the player must uncover the
 * wanted ones. DealCards fills the grid, PickNextCard chooses wantedCard, and a chip destroyed on
 * a cell goes to HitCard, which marks the card found or wrong and starts a timer. UpdateElements
 * then drives the rest: nextDelay leads to the next pick, UpdateCards runs the timers down and
 * takes finished cards off cardsLeft, and FlipFrame derives picture and angle from the same timers
 * when drawing.
 */
#include "game/modes/MemoryGameMode.h"

#include <cmath>
#include <memory>
#include <vector>

#include "game/board/Board.h"
#include "game/board/Chip.h"
#include "game/board/ElementDrawing.h"
#include "game/board/GameController.h"
#include "game/board/TargetElements.h"
#include "game/data/GameSettings.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/CollectModes.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/Tweens.h"
#include "kiln/src/resource/LocaleManager.h"

namespace {

constexpr const char* kCardAtlas = "get_pair_atlas";
constexpr const char* kBack = "Blank.png";
constexpr int32_t kCardAchievement = 7;
constexpr int32_t kTutorialCard = 2;
constexpr int32_t kTutorialX = 5;
constexpr int32_t kTutorialY = 2;
// A wrong card's whole show: 0.3 s to turn over, 2 s face up, 0.3 s to turn back. The thresholds
// in FlipFrame are written for this value and for kFoundTime, so they have to change together.
constexpr float kWrongTime = 2.6f;
constexpr float kFoundTime = 0.6f;
constexpr float kNextDelay = 1.1f;
// One quarter turn of a card takes 0.15 s.
constexpr float kQuarter = 0.15f;
constexpr float kTurnRate = 3.14159265f / 2 / kQuarter;

// The tutorial board, row y 0 (the bottom row) first, x 0 to 7 left to right,
// in the letters of the puzzle layouts: r red, g green, o orange, v violet,
// y yellow, w gray.
constexpr const char* kTutorialRows[8] = {
    "vgovgwor", "vrwrvwyg", "gwrywywo", "gogrwryr", "orvyrvvy", "orvrwwvw", "rwrwvwoo", "owryorww",
};

void panelPlace(float& px, float& py) {
    layoutPlace(-461, -214, px, py);
}

// Rotation by `angle` about the screen diagonal (1, 1, 0) / sqrt 2, for row vectors.
kiln::Matrix4 diagonalRotation(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float u = 1.0f / std::sqrt(2.0f);
    // Half of 1 - c. At a quarter turn (1, 1, 0) stays in place while (1, -1, 0) goes to (0, 0,
    // -1.41), so the card is seen edge on.
    const float t = (1 - c) * u * u;
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.m[0] = c + t;
    m.m[1] = t;
    m.m[2] = -s * u;
    m.m[4] = t;
    m.m[5] = c + t;
    m.m[6] = s * u;
    m.m[8] = s * u;
    m.m[9] = -s * u;
    m.m[10] = c;
    return m;
}

}  // namespace

CMemoryGameRoundMode::CMemoryGameRoundMode() {
    const CGameSettings& settings = CGameSettings::getInstance();
    const int32_t values = settings.GetInt("memory_card_color_num", 3);
    const int32_t perValue = settings.GetInt("memory_card_same_color_num", 8);
    // The cards come first because the panel takes their number, and the panel has to exist before
    // PickNextCard shows a card on it.
    cardsLeft = DealCards(values, perValue);
    float px, py;
    panelPlace(px, py);
    AddElement("target", std::make_unique<CGetpairTargetElement>(static_cast<uint32_t>(cardsLeft), px, py, -100));
    PickNextCard();
    nextDelay = 0;
    title.Make(kiln::LocaleManager::getInstance().getText("mech_memory_game"));
}

int32_t CMemoryGameRoundMode::DealCards(int32_t values, int32_t perValue) {
    for (auto& column : cards)
        for (Card& card : column) card = Card{};
    if (values <= 0 || perValue <= 0) return 0;
    int32_t total = kCells;
    // Multiplied in 64 bits so that large settings cannot overflow. 10 values of 8 cards ask for
    // 80: the deal stops at 64, with values 0 to 7 complete and 8 and 9 absent.
    if (static_cast<int64_t>(values) * perValue > kCells)
        kiln::Log::getInstance().warning("Memory game: %i x %i cards do not fit the board, dealing %i\n", values,
                                         perValue, kCells);
    else
        total = values * perValue;
    int32_t dealt = 0;
    for (int32_t v = 0; v < values && dealt < total; ++v)
        for (int32_t i = 0; i < perValue && dealt < total; ++i) {
            int32_t x, y;
            do {
                x = kiln::randomInt() % 8;
                y = kiln::randomInt() % 8;
            } while (CardAt(x, y).value >= 0);
            CardAt(x, y).value = v;
            ++dealt;
        }
    return dealt;
}

CGetpairTargetElement* CMemoryGameRoundMode::Panel() const {
    return dynamic_cast<CGetpairTargetElement*>(GetElement("target"));
}

// A value is listed once for each of its cards not yet found, so one with 6 cards left is twice as
// likely as one with 3. The present value is left out to make the wanted card change; when no
// other remains, the list is empty and wantedCard stays.
void CMemoryGameRoundMode::PickNextCard() {
    std::vector<int32_t> candidates;
    for (const auto& column : cards)
        for (const Card& card : column)
            if (card.value >= 0 && !card.found && card.value != wantedCard) candidates.push_back(card.value);
    if (!candidates.empty()) wantedCard = candidates[static_cast<size_t>(kiln::randomInt()) % candidates.size()];
    if (CGetpairTargetElement* panel = Panel()) {
        if (cardsLeft >= 1)
            panel->NextCard(wantedCard);
        else
            panel->NextCardSettled(wantedCard);
    }
}

void CMemoryGameRoundMode::HitCard(int32_t x, int32_t y) {
    if (!CBoard::OnBoard(x, y)) return;
    Card& card = CardAt(x, y);
    if (card.value < 0 || card.found || card.wrong) return;
    // Until the next card is picked, even a matching card counts as wrong. The exact comparison
    // works because UpdateElements stores a plain 0 at the end of the delay.
    if (card.value == wantedCard && nextDelay == 0) {
        card.found = true;
        card.foundTime = kFoundTime;
        nextDelay = kNextDelay;
        playGameSound("sfx_get_pair_match", true);
        return;
    }
    card.wrong = true;
    card.wrongTime = kWrongTime;
}

void CMemoryGameRoundMode::OnChipDestroyed(CChip* chip) {
    if (chip) HitCard(chip->cellX, chip->cellY);
}

void CMemoryGameRoundMode::UpdateCards(float dt) {
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            Card& card = CardAt(x, y);
            if (card.value < 0) continue;
            if (card.wrong) {
                if (card.wrongTime > 0) card.wrongTime -= dt;
                if (card.wrongTime <= 0) {
                    card.wrongTime = 0;
                    card.wrong = false;
                }
            }
            if (!card.found || card.foundTime <= 0) continue;
            card.foundTime -= dt;
            if (card.foundTime > 0) continue;
            card.foundTime = 0;
            // Reached once for each found card, when its flip ends and not on the hit, because
            // foundTime is 0 from here on. The win therefore waits for the last card to show its
            // face.
            --cardsLeft;
            CPlayerProfile::getInstance().achievements[kCardAchievement].Add(1);
            kiln::Picture* face = elementAtlasPicture(kCardAtlas, FaceOf(card.value));
            const CGetpairTargetElement* panel = Panel();
            if (!face || !panel) continue;
            kiln::addPictureTween(
                "game", 0, face, 0, 0.5f,
                kiln::TweenCurve::linear(boardCellToScreenX(static_cast<float>(x)), panel->x + layoutUnits(66)),
                kiln::TweenCurve::linear(std::floor(boardCellToScreenY(static_cast<float>(y))), panel->y),
                kiln::TweenCurve::constant(100), kiln::TweenCurve::linear(1.0f, 0.8f),
                kiln::TweenCurve::linear(100, 10));
        }
}

const char* CMemoryGameRoundMode::FaceOf(int32_t value) {
    switch (value) {
        case 1:
            return "Blue.png";
        case 2:
            return "Greem.png";
        case 3:
            return "Red.png";
        default:
            return "Yellow.png";
    }
}

// Turns a card's remaining time into a picture and an angle. The picture is swapped at a quarter
// turn, when the card is edge on and the change cannot be seen. For a found card with 0.525 s
// left, the back stands at 0.075 * 10.47 = 0.785, half way; at 0.45 the face takes over at 1.571,
// and it lies flat from 0.3 on.
const char* CMemoryGameRoundMode::FlipFrame(const Card& card, float& angle) {
    const char* face = FaceOf(card.value);
    angle = 0;
    if (card.found) {
        const float t = card.foundTime;
        if (t > 0.45f) {
            angle = (0.6f - t) * kTurnRate;
            return kBack;
        }
        if (t > 0.3f) angle = (t - 0.3f) * kTurnRate;
        return face;
    }
    if (!card.wrong) return kBack;
    const float t = card.wrongTime;
    if (t > 2.45f) {
        angle = (2.6f - t) * kTurnRate;
        return kBack;
    }
    if (t > 2.3f) {
        angle = -(t - 2.3f) * kTurnRate;
        return face;
    }
    if (t >= 0.3f) return face;
    // Closing plays the opening in reverse: at 0.2 the face is at -0.1 * 10.47 = -1.05, and below
    // 0.15 the back falls from a quarter turn to 0.
    if (t >= 0.15f) {
        angle = -(0.3f - t) * kTurnRate;
        return face;
    }
    angle = t * kTurnRate;
    return kBack;
}

void CMemoryGameRoundMode::DrawCard(int32_t x, int32_t y) {
    const Card& card = CardAt(x, y);
    if (card.value < 0 || (card.found && card.foundTime <= 0)) return;
    float angle = 0;
    kiln::Picture* picture = elementAtlasPicture(kCardAtlas, FlipFrame(card, angle));
    if (!picture) return;
    const kiln::Matrix4 place = kiln::Matrix4::translation(boardCellToScreenX(static_cast<float>(x)),
                                                           std::floor(boardCellToScreenY(static_cast<float>(y))), 0);
    // The turn is applied before the move, so the card turns on its own cell and not around the
    // screen's origin.
    picture->enqueue(angle == 0 ? place : matrixProduct(diagonalRotation(angle), place));
}

void CMemoryGameRoundMode::Layout() {
    CRoundMode::Layout();
    float px, py;
    panelPlace(px, py);
    if (CRoundElement* target = GetElement("target")) target->SetPosition(px, py, -100);
    title.Place();
}

void CMemoryGameRoundMode::BeginTutorial() {
    CRoundMode::BeginTutorial();
    // The first card of the tutorial colour (by column, then row) moves under the tutorial cell.
    for (int32_t x = 0; x < 8; ++x)
        for (int32_t y = 0; y < 8; ++y) {
            if (CardAt(x, y).value != kTutorialCard) continue;
            // Swapping whole cards keeps the number of cards of each value, and cardsLeft, as
            // dealt. If no card has the tutorial value, the loops end with the grid and wantedCard
            // unchanged.
            std::swap(CardAt(x, y), CardAt(kTutorialX, kTutorialY));
            wantedCard = kTutorialCard;
            if (CGetpairTargetElement* panel = Panel()) panel->SetCard(kTutorialCard);
            return;
        }
}

uint32_t CMemoryGameRoundMode::TutorialKind(int32_t cellX, int32_t cellY) {
    if (!CBoard::OnBoard(cellX, cellY)) return CHIP_TYPE_GRAY;
    // The rows start at the bottom, so cellY indexes them directly: cell (5, 2) is the y at index
    // 5 of gwrywywo.
    return chipKindOfLetter(kTutorialRows[cellY][cellX]);
}

std::unique_ptr<CChip> CMemoryGameRoundMode::CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX,
                                                        int32_t cellY, int32_t gravity, float startSpeed,
                                                        float acceleration) {
    if (tutorialActive && board && board->firstFill)
        return std::make_unique<CChip>(board, TutorialKind(cellX, cellY), 0, true, 7u, spawnX, spawnY, cellX, cellY,
                                       gravity, startSpeed, acceleration);
    return CRoundMode::CreateChip(board, spawnX, spawnY, cellX, cellY, gravity, startSpeed, acceleration);
}

int32_t CMemoryGameRoundMode::GetResult() {
    // A deal of no cards wins at once, and a win on the last frame goes before the timer.
    if (cardsLeft <= 0) return 1;
    return roundTimeOver(*this) ? -1 : 0;
}

void CMemoryGameRoundMode::UpdateElements(CGameController* owner, float dt, bool front) {
    CRoundMode::UpdateElements(owner, dt, front);
    if (front) return;
    if (nextDelay > 0) {
        nextDelay -= dt;
        if (nextDelay <= 0) {
            PickNextCard();
            nextDelay = 0;
        }
    }
    // The timers advance before the drawing, so a card whose flip ends in this frame is already
    // left to its flying picture. They also run while nothing can be drawn.
    UpdateCards(dt);
    if (elementCanDraw())
        for (int32_t x = 0; x < 8; ++x)
            for (int32_t y = 0; y < 8; ++y) DrawCard(x, y);
    title.Queue();
}
