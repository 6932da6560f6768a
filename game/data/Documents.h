#pragma once
// The XML documents of the game data (settings, story, quests, puzzles,
// dialogs, ranks) are resources named by id in the resource lists. The stores
// read them through this one function, so that tests can hand them documents
// without a working folder.

#include <functional>
#include <string>

// Answers the text of document `id`; false when the id is unknown or its file
// cannot be read (the provider has logged why).
using DocumentProvider = std::function<bool(const std::string& id, std::string& text)>;

// Installs the provider; an empty one restores the default, which reads the
// document resource through the resource manager.
void setDocumentProvider(DocumentProvider provider);

bool readDocument(const std::string& id, std::string& text);
