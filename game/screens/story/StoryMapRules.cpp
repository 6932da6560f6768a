/*
 * Answers questions about story progress from plain numbers and bit masks: which totem is open or
 * done, which unlock plays next and which dialog opens by itself. The functions keep no state of
 * their own. Stage numbers are read from int resources at each call, so the answers follow
 * whatever the loaded resource lists say.
 */
#include "game/screens/story/StoryMapRules.h"

#include <string>

#include "kiln/src/resource/ResourceManager.h"

namespace storymap {

const std::array<TotemColour, kColourCount> kColours = {{
    {"blue", 32, 1, 2, 5.7f, 5.4f},
    {"green", 2, 4, 8, 5.2f, 4.9f},
    {"orange", 64, 64, 128, 5.7f, 5.4f},
    {"purple", 1, 256, 512, 4.366f, 4.066f},
    {"red", 16, 1024, 2048, 5.7f, 5.4f},
    {"white", 4, 16, 32, 5.7f, 5.4f},
    {"yellow", 8, 4096, 8192, 5.7f, 5.4f},
}};

int totemStageNumber(int colour) {
    if (colour < 0 || colour >= kColourCount) return -1;
    return kiln::ResourceManager::getInstance().getInt(std::string(kColours[colour].name) + "_totem_progress");
}

bool totemOpen(int storyProgress, int stage, bool unlockall) {
    return unlockall || storyProgress >= stage;
}

bool totemCompleted(int storyProgress, int stage) {
    return storyProgress > stage;
}

int nextUnlockColour(uint32_t pendingUnlockBits) {
    for (int c = 0; c < kColourCount; ++c)
        if (pendingUnlockBits & kColours[c].unlockBit) return c;
    return -1;
}

int beforeDialogColour(int storyProgress, uint32_t conversationsShowed) {
    for (int c : kButtonOrder) {
        if (totemStageNumber(c) != storyProgress) continue;
        // The first colour at this stage decides: if its bit is already set the answer is -1, and
        // no later colour is tried.
        return (conversationsShowed & kColours[c].beforeDialogBit) ? -1 : c;
    }
    return -1;
}

bool finalLinePending(uint32_t conversationsShowed) {
    return (conversationsShowed & kFinalDialogBit) == 0;
}

int colourOfStage(int stage) {
    for (int c = 0; c < kColourCount; ++c)
        if (totemStageNumber(c) == stage) return c;
    return -1;
}

}  // namespace storymap
