#pragma once
// The hiscores: three record tables (story time, quest tasks, puzzle items)
// on a board over the menu backdrop, switched by three tabs. Each table mixes
// nine built-in rows with a row for every player whose save file exists and,
// when the current player does not reach it, the player's own row under a
// divider. Gold, silver and bronze medals mark the first three rows; on the
// story table a mark tells the players who completed the story, and an
// hourglass beside the player's row tells that the story is not completed.
//
// The save slots are read once when the screen loads; the tabs rebuild the
// table from those rows. The back button pops the screen, back to whatever
// pushed it. Main thread only.

#include <array>
#include <vector>

#include "game/screens/menu/MenuBackdrop.h"
#include "game/screens/menu/MenuScreenParts.h"
#include "game/screens/records/HiscoresSlots.h"
#include "game/screens/records/HiscoresTable.h"
#include "game/ui/BaseScreen.h"

class CGuiButton;
class CGuiImage;
class CGuiLabel;

class HiscoresScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kMedalCount = 3;

    HiscoresScreen() = default;
    ~HiscoresScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The current player's figure of a category, from the stores loaded now.
    static uint64_t GetCategoryScore(int category) { return hiscoreCategoryScore(category); }
    // Rebuilds the shown rows and their labels for a category.
    void FillTable(int category);
    // Shows a category's table with its tab selected; nothing when it is
    // shown already.
    void SelectTab(int category);

    CGuiImage* background = nullptr;
    CGuiLabel* title = nullptr;
    CGuiLabel* columnHeader = nullptr;
    CGuiImage* scorePanel = nullptr;
    std::array<CGuiLabel*, kHiscoreShownRows> nameLabels{};
    std::array<CGuiLabel*, kHiscoreShownRows> valueLabels{};
    std::array<CGuiImage*, kHiscoreCategoryCount> tabBacks{};
    std::array<CGuiButton*, kHiscoreCategoryCount> tabs{};
    std::array<CGuiImage*, kMedalCount> medals{};
    CGuiImage* playerDivider = nullptr;
    CGuiImage* playerRowIcon = nullptr;
    // The mark of a story row whose player completed the story; drawn beside
    // each such row below the medals.
    CGuiImage* completeMark = nullptr;
    MenuBackButton back;
    MenuBackdrop backdrop{MenuBackdropVariant::moreMenu()};
    bool playerRowAppended = false;
    float clock = 0;
    float lastFrameTime = 0;
    int currentTab = kHiscoreStory;
    std::vector<HiscoreEntry> displayedRows;
    SlotHiscores slotRows;

private:
    void loadBoard();
    void loadTabs();
    void loadMedals();
    void loadRows();
    void fillLabels(int category);
    // "<rank>. <name>" with a dot leader up to the value column.
    void writeName(size_t row, const HiscoreEntry& entry);
    void lookSelected(int category);
    bool playerIconShown() const;
    void drawBoard();
    void drawCompleteMarks();
    void drawTooltips();
};
