#pragma once
// The record of the last round, kept in the profile but never saved: the
// game controller clears it when it is made, the round writes into it and
// the screens after the round read it.

#include <array>
#include <cstdint>
#include <string>

struct RoundRecord {
    bool won = false;
    float roundTime = 0;  // the board clock when the round mode ended the round
    int32_t medal = 5;    // the timer's medal; 5 when cleared
    int64_t score = 0;
    uint64_t crystals = 0;  // crystals collected
    uint64_t chips = 0;     // chips removed
    uint64_t bonuses = 0;   // bonuses activated
    // The parts of the score, written by the scorer.
    int64_t matchScore = 0;
    int64_t comboScore = 0;
    int64_t bonusScore = 0;
    int64_t chipScore = 0;
    int64_t crystalScore = 0;
    int64_t crystalMultiplierExtra = 0;
    int64_t bonusMultiplierExtra = 0;
    int64_t frenzyExtra = 0;
    int64_t praiseScore = 0;
    float playTime = 0;
    std::array<uint8_t, 3> questTaskDone{};
    std::array<std::u16string, 3> questTaskTexts;
    uint64_t totems = 0;    // totem chips collected
    uint64_t frenzies = 0;  // frenzies reached
};
