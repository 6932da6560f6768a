// Gathering the save slots' rows in a scratch "APPDATA": a completed story
// gives a story row, an uncompleted one none, a damaged file the defaults;
// the player's own slot shows the progress held now; no save file changes
// and the current profile keeps its state.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/SaveFile.h"
#include "game/data/StoryStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/records/HiscoresSlots.h"
#include "kiln/src/app/SaveFolder.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/TestSupport.h"

namespace {

class HiscoresSlots : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        texts["default_name"] = "Newcomer";
        documents["rank_experience"] = R"(<document><rank idx="1" exp="100" zlevel="3"/></document>)";
        const char* story = R"(<document><options/><stage name="purple"><level name="1"><params roundmode="common"/>)"
                            R"(</level><level name="2"><params roundmode="ice"/></level></stage></document>)";
        documents["game_story_mod"] = story;
        documents["game_story_mod_hard"] = story;
    }
    void TearDown() override {
        CPlayerProfile::release();
        CStoryStore::release();
        CQuestStore::release();
        CPuzzleStore::release();
        CTutorialFlags::release();
        DataFixture::TearDown();
    }

    // Makes `slot` current and sets its name, story time and quest tasks.
    static CPlayerProfile& play(int slot, const char16_t* name, int storySeconds, bool completed, int tasks) {
        CPlayerProfile& profile = *CPlayerProfile::SelectSlot(slot);
        profile.name = name;
        CStoryStore& story = CStoryStore::getInstance();
        if (!story.GetStages().empty() && !story.GetStages()[0].levels.empty())
            story.GetStages()[0].levels[0].bestTime = storySeconds;
        story.storyCompleted = completed;
        CQuestStore::getInstance().totalTasksDone = tasks;
        return profile;
    }

    // The save files of the save folder ("save*", the log left out) with a
    // hash of their bytes.
    static std::map<std::string, size_t> saveFiles() {
        std::map<std::string, size_t> files;
        for (const auto& entry : std::filesystem::directory_iterator(kiln::getSaveFolder())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("save", 0) == 0)
                files[name] = std::hash<std::string>{}(testsupport::readFile(entry.path().string()));
        }
        return files;
    }

    testsupport::TempDir appdata;
    testsupport::ScopedEnv env{"APPDATA", appdata.path().c_str()};
};

std::vector<HiscoreEntry> rows(std::initializer_list<HiscoreEntry> list) {
    return list;
}

}  // namespace

TEST_F(HiscoresSlots, EachSavedSlotGivesItsRowsAndNoSaveFileChanges) {
    ASSERT_TRUE(play(1, u"Bea", 5000, true, 75).Save());
    ASSERT_TRUE(play(2, u"Cid", 900, false, 10).Save());
    CPlayerProfile& own = play(0, u"Ayla", 0, false, 1);
    ASSERT_TRUE(own.Save());
    testsupport::writeFile(savefile::slotPath(kiln::getSaveFolder(), 3), "not a save file");
    // Progress the player has made since the last save.
    CQuestStore::getInstance().totalTasksDone = 3;
    own.mechanicsName = "ice";
    const std::map<std::string, size_t> before = saveFiles();

    const SlotHiscores slots = gatherSlotHiscores();

    EXPECT_EQ(slots[kHiscoreStory], rows({{u"Bea", 5000, false}}));
    EXPECT_EQ(slots[kHiscoreQuest],
              rows({{u"Ayla", 3, false}, {u"Bea", 75, false}, {u"Cid", 10, false}, {u"Newcomer", 0, false}}));
    EXPECT_EQ(slots[kHiscorePuzzle].size(), 4u);
    EXPECT_EQ(saveFiles(), before) << "reading the slots writes no save";

    // The player is back as they were, unsaved progress and all.
    EXPECT_EQ(&CPlayerProfile::getInstance(), &own);
    EXPECT_EQ(own.slot, 0);
    EXPECT_EQ(own.name, u"Ayla");
    EXPECT_FALSE(own.corrupted);
    EXPECT_EQ(own.mechanicsName, "ice");
    EXPECT_EQ(CQuestStore::getInstance().totalTasksDone, 3);
    EXPECT_FALSE(CStoryStore::getInstance().storyCompleted);
}

TEST_F(HiscoresSlots, WithoutSaveFilesThereAreNoRows) {
    play(0, u"Ayla", 0, false, 4);
    const SlotHiscores slots = gatherSlotHiscores();
    for (const std::vector<HiscoreEntry>& category : slots) EXPECT_TRUE(category.empty());
    EXPECT_FALSE(std::filesystem::exists(CPlayerProfile::SaveFilePath(0)));
    EXPECT_EQ(CQuestStore::getInstance().totalTasksDone, 4);
}
