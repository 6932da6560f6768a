#pragma once
// Where the round core meets the round elements. The round mode makes its
// standard elements through a factory by key, and the controller and the
// round mode reach what they need of an element (its place, its round
// notices, the sequences' progress, the timer's medal and pause, the game
// field character) only through the functions here. The built-in factory
// makes the standard elements of their keys (the scores, the timer, the
// sand bar, the crystal tube, the background, the game field, the heads and
// the start, win and lose sequences) and a plain element for any other key.

#include <cstdint>
#include <memory>
#include <string>

#include "game/board/RoundElement.h"

class CRoundMode;

// Makes the element of a standard key, or null for a key it does not know.
using RoundElementFactory = std::unique_ptr<CRoundElement> (*)(const std::string& key);
// Installs the factory the round modes use (null restores the built-in one).
void setRoundElementFactory(RoundElementFactory factory);
std::unique_ptr<CRoundElement> createStandardElement(const std::string& key);

void placeElement(CRoundElement& element, float x, float y, float z);
float elementDepth(const CRoundElement& element);

enum class ElementNotice { kStopEffects, kRoundStarted, kBoardWon, kComplete };
void notifyElement(CRoundElement& element, ElementNotice notice);

// The start sequence: the board waits while it is before its board start;
// play begins once it has finished. The win and lose sequences finish after
// their hold time. An absent element counts as finished and started.
bool startSequenceBeforeBoardStart(const CRoundElement* element);
bool sequenceFinished(const CRoundElement* element);

// The timer's medal into `medal` when the element is the round timer (false otherwise).
bool timerMedal(const CRoundElement* element, int32_t& medal);
// Pauses or resumes the round timer (nothing for another element).
void pauseTimer(CRoundElement* element, bool paused);
// The game field character's next animation, then the one it returns to.
void setFieldAnimation(CRoundElement* element, int32_t next, int32_t then);
