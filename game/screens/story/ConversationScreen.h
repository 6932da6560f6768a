#pragma once
// The story's conversation popup: its lines show one at a time with the
// speaker's portrait; the screen that pushed it is shown again when it pops.

#include <string>

#include "game/ui/BaseScreen.h"
#include "game/ui/GuiContainer.h"

class ConversationScreen : public BaseScreen {
public:
    ConversationScreen() = default;

    // Appends one line: speakers 0 and 1 are the two portraits of the
    // heroine, 2 and 3 the two other characters.
    void AddLine(int speaker, const std::u16string& text);
    // Places the conversation's backdrop image by `placement`.
    void SetBackground(const GuiAnchor& placement);
};
