// The stores read their shipped documents through the resource lists of the
// assembled working folder, as the game does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/data/Documents.h"
#include "game/data/GameSettings.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/StoryDialogs.h"
#include "game/data/StoryStore.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

TEST(ResourceDocuments, ShippedDocumentsLoadThroughTheResourceLists) {
    const std::string runDir = buildpaths::runDir();
    testsupport::ScopedCwd cwd(runDir);
    kiln::ResourceManager::release();
    setDocumentProvider(nullptr);
    std::string errors;
    ASSERT_TRUE(kiln::ResourceManager::getInstance().loadListFile("params/game.xml", 0, 0, errors, true));
    EXPECT_EQ(errors, "");

    testsupport::CapturedOutput out;
    std::string text;
    EXPECT_TRUE(readDocument("game_story_mod", text));
    EXPECT_NE(text.find("<document"), std::string::npos);
    CQuestStore quests;
    EXPECT_TRUE(quests.Load("game_quest_mod"));
    CPuzzleStore puzzles;
    EXPECT_TRUE(puzzles.Load("game_puzzle_mod"));
    EXPECT_TRUE(CStoryStore::getInstance().Load("game_story_mod"));
    CStoryStore::release();
    EXPECT_TRUE(CGameSettings::getInstance().LoadGroup("game_settings_common", "game_elements", 1));
    CGameSettings::release();
    // Only the "not loaded, loading now" notes of the first use may appear.
    const std::string printed = out.text();
    EXPECT_EQ(printed.find("FAILED"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("error"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("FATAL"), std::string::npos) << printed;

    // An id no list defines is refused with the manager's warning.
    EXPECT_FALSE(readDocument("no_such_document", text));
    kiln::ResourceManager::release();
}
