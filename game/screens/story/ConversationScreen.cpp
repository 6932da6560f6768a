#include "game/screens/story/ConversationScreen.h"

void ConversationScreen::AddLine(int, const std::u16string&) {}

void ConversationScreen::SetBackground(const GuiAnchor&) {}
