#pragma once
// The small popups around a round: the badge of a newly met mechanics (0..6,
// pushed by the level results) and the task list of a big-boom round
// (pushed by the game screen). Each answers a new popup for the screen
// manager to own; a badge out of 0..6 answers none (and a log line).

#include <memory>

#include "game/ui/BaseScreen.h"

class CBigBoomMode;

std::unique_ptr<BaseScreen> createBadgeScreen(int badge);
std::unique_ptr<BaseScreen> createBigBoomInfoScreen(CBigBoomMode& mode);
