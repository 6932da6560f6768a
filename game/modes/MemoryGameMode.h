#pragma once
// "memory_game": face-down cards lie under some cells of the board, several
// of each colour. The card pair panel ("target") shows the colour to find.
// Every destroyed chip turns up the card under its cell: a card of the wanted
// colour is found (it flips open, then flies to the panel); any other card
// shows its face for a moment and turns back. The next wanted colour is
// picked 1.1 s after each find. The round is won when every card has been
// collected and lost when the round timer runs out first.
//
// The deal is kept within the 64 cells: more cards than cells are cut to 64
// with a line in the log (the last colours get fewer cards).

#include <array>
#include <cstdint>

#include "game/board/RoundMode.h"
#include "game/modes/ModeTitle.h"

class CGetpairTargetElement;

class CMemoryGameRoundMode : public CRoundMode {
public:
    static constexpr int32_t kCells = 64;

    struct Card {
        int32_t value = -1;  // -1: no card
        bool wrong = false;  // shows its face after a wrong hit
        bool found = false;
        float wrongTime = 0;
        float foundTime = 0;
    };

    // Reads "memory_card_color_num" (3) and "memory_card_same_color_num" (8),
    // deals the cards and makes the card pair panel.
    CMemoryGameRoundMode();

    // Clears every card, then puts `perValue` cards of each value 0 .. values - 1
    // on free random cells (at most 64 cards); answers the number dealt.
    int32_t DealCards(int32_t values, int32_t perValue);
    // Picks the next wanted card among the cards still hidden (one chance per card).
    void PickNextCard();
    // A destroyed chip turns up the card of its cell.
    void HitCard(int32_t x, int32_t y);
    // The wrong-hit and found timers; a found card whose time runs out is collected.
    void UpdateCards(float dt);
    void DrawCard(int32_t x, int32_t y);
    // The picture name of a card's face: "Yellow.png", "Blue.png", "Greem.png", "Red.png".
    static const char* FaceOf(int32_t value);
    // The picture shown for a card at `time` into its flip and the angle it is
    // turned by about the screen diagonal (found or wrong, as the card says).
    static const char* FlipFrame(const Card& card, float& angle);

    void OnChipDestroyed(CChip* chip) override;
    void Layout() override;
    // Sets card 2 as wanted and moves its first card under cell (5, 2).
    void BeginTutorial() override;
    std::unique_ptr<CChip> CreateChip(CBoard* board, float spawnX, float spawnY, int32_t cellX, int32_t cellY,
                                      int32_t gravity, float startSpeed, float acceleration) override;
    int32_t GetResult() override;
    void UpdateElements(CGameController* controller, float dt, bool front) override;

    // The chip kind of the tutorial board at a cell (y 0 is the bottom row).
    static uint32_t TutorialKind(int32_t cellX, int32_t cellY);

    CGetpairTargetElement* Panel() const;
    Card& CardAt(int32_t x, int32_t y) { return cards[static_cast<size_t>(x)][static_cast<size_t>(y)]; }

    float nextDelay = 0;
    int32_t wantedCard = 0;
    int32_t cardsLeft = 0;
    std::array<std::array<Card, 8>, 8> cards{};
    CModeTitle title;
};
