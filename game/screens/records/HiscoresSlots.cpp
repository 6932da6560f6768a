/*
 * Computes the figure of each category from the progress stores and collects the rows of the save
 * slots. The stores hold one profile at a time, so gatherSlotHiscores loads each other slot's file
 * into the live profile, reads it with the same functions that serve the player, and puts the
 * player back from a ProfileState. Between a load and the restore the live profile holds another
 * player's progress, so nothing may save it then.
 */
#include "game/screens/records/HiscoresSlots.h"

#include <algorithm>
#include <string>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/QuestStore.h"
#include "game/data/SaveFile.h"
#include "game/data/StoryStore.h"

namespace {

constexpr size_t kCountedPuzzleItems = 24;
constexpr uint64_t kPuzzleItemCap = 99;
constexpr int kSlotCount = 4;

uint64_t storySeconds() {
    uint64_t total = 0;
    for (const StoryStage& stage : CStoryStore::getInstance().GetStages())
        for (const StoryLevel& level : stage.levels)
            total += static_cast<uint64_t>(static_cast<int64_t>(level.bestTime));
    return total;
}

uint64_t puzzleItems() {
    const std::vector<PuzzleReward>& records = CPuzzleStore::getInstance().GetRewardList();
    const size_t counted = std::min(records.size(), kCountedPuzzleItems);
    uint64_t total = 0;
    // A negative count adds nothing and a large one adds 99: counts of -1, 5 and 150 give 0 + 5 +
    // 99 = 104.
    for (size_t i = 0; i < counted; ++i)
        total += std::min(static_cast<uint64_t>(std::max(records[i].count, 0)), kPuzzleItemCap);
    return total;
}

// What the profile holds beyond its save document, kept across the slots'
// reading.
struct ProfileState {
    Json::Value document;
    bool corrupted;
    int32_t gameKind;
    std::string mechanicsName;
    RoundRecord roundRecord;

    explicit ProfileState(const CPlayerProfile& profile)
        : document(profile.BuildDocument()),
          corrupted(profile.corrupted),
          gameKind(profile.gameKind),
          mechanicsName(profile.mechanicsName),
          roundRecord(profile.roundRecord) {}

    void restore(CPlayerProfile& profile) const {
        // The document goes first, so the saved fields below overwrite whatever loading it does to
        // them.
        profile.LoadDocument(document);
        profile.corrupted = corrupted;
        profile.gameKind = gameKind;
        profile.mechanicsName = mechanicsName;
        profile.roundRecord = roundRecord;
    }
};

void addSlotRows(SlotHiscores& rows, const std::u16string& name) {
    if (hiscoreStoryCompleted()) rows[kHiscoreStory].push_back({name, hiscoreCategoryScore(kHiscoreStory), false});
    for (const int category : {kHiscoreQuest, kHiscorePuzzle})
        rows[static_cast<size_t>(category)].push_back({name, hiscoreCategoryScore(category), false});
}

}  // namespace

uint64_t hiscoreCategoryScore(int category) {
    switch (category) {
        case kHiscoreStory:
            return storySeconds();
        case kHiscoreQuest:
            return static_cast<uint64_t>(static_cast<int64_t>(CQuestStore::getInstance().totalTasksDone));
        default:
            return puzzleItems();
    }
}

bool hiscoreStoryCompleted() {
    return CStoryStore::getInstance().storyCompleted;
}

SlotHiscores gatherSlotHiscores() {
    SlotHiscores rows;
    CPlayerProfile& profile = CPlayerProfile::getInstance();
    // Has to be copied before the loop, as the first foreign slot replaces the live state.
    const ProfileState own(profile);
    bool borrowed = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        std::string bytes, error;
        if (savefile::readFile(savefile::slotPath(profile.saveFolder, slot), bytes, error) ==
            savefile::ReadResult::Missing)
            continue;
        if (slot == profile.slot) {
            // The player's own slot shows the progress held now, saved or not.
            if (borrowed) own.restore(profile);
            borrowed = false;
        } else {
            // A file that cannot be read gives the defaults, as a damaged one does.
            profile.LoadFromFileBytes(bytes);
            borrowed = true;
        }
        addSlotRows(rows, profile.name);
    }
    // With the player in slot 1 and all four files present, slot 0 is loaded, slot 1 restores,
    // slots 2 and 3 are loaded, and this restores once more.
    if (borrowed) own.restore(profile);
    return rows;
}
