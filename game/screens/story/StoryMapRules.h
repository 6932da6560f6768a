#pragma once
// The rules of the story map that need no window: the seven totem colours
// with their bits and timings, which totems are open, which unlock sequence
// plays next and which conversation opens by itself.
//
// Colours have two orders. The dialog index 0..6 (blue, green, orange,
// purple, red, white, yellow) indexes every per-colour table here and the
// story dialogs; the stage number of a colour comes from the int resource
// "<colour>_totem_progress".

#include <array>
#include <cstdint>

namespace storymap {

inline constexpr int kColourCount = 7;

struct TotemColour {
    const char* name;
    uint32_t unlockBit;        // in storyNewUnlockTotem / storyUnlockTotem
    uint32_t beforeDialogBit;  // in conversationsShowed
    uint32_t afterDialogBit;   // in conversationsShowed
    float videoSeconds;        // the unlock video's first segment
    float overlayMiddle;       // the middle segment of the video overlay
};

// In dialog index order.
extern const std::array<TotemColour, kColourCount> kColours;

// Dialog indices in the orders the map walks its totems.
inline constexpr int kBlue = 0, kGreen = 1, kOrange = 2, kPurple = 3, kRed = 4, kWhite = 5, kYellow = 6;
// Button refresh, tooltips, input and the automatic before-dialogs.
inline constexpr std::array<int, kColourCount> kButtonOrder = {kPurple, kGreen, kWhite, kYellow, kRed, kBlue, kOrange};
// The totem passes of the drawing.
inline constexpr std::array<int, kColourCount> kDrawOrder = {kRed, kBlue, kGreen, kOrange, kPurple, kWhite, kYellow};
// The slots of unlocked totems in the central device.
inline constexpr std::array<int, kColourCount> kSlotOrder = {kWhite, kGreen, kPurple, kYellow, kRed, kBlue, kOrange};

// The shown-mark of the story's final line in conversationsShowed: a bit of
// its own, apart from every colour's dialog bits.
inline constexpr uint32_t kFinalDialogBit = 0x4000;

// The stage number of a colour: its "<colour>_totem_progress" int resource,
// read at every use.
int totemStageNumber(int colour);

// A totem is open when the story has reached its stage (every totem is
// with the unlock-all option); it shows its colour once its stage is done.
bool totemOpen(int storyProgress, int stage, bool unlockall);
bool totemCompleted(int storyProgress, int stage);

// The colour whose unlock sequence plays next: the first, in dialog index
// order, whose unlock bit is pending; -1 when none is.
int nextUnlockColour(uint32_t pendingUnlockBits);

// The colour whose before-dialog opens by itself: the first in button order
// whose stage is the story's progress and whose before bit is clear; -1
// when there is none (the caller still checks that the dialog has lines).
int beforeDialogColour(int storyProgress, uint32_t conversationsShowed);

// The final line opens while its own mark is clear.
bool finalLinePending(uint32_t conversationsShowed);

// The colour of a stage number; -1 when no colour has it.
int colourOfStage(int stage);

}  // namespace storymap
