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
#include <memory>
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

    HiscoresScreen();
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

    std::unique_ptr<CGuiImage> background;
    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiLabel> columnHeader;
    std::unique_ptr<CGuiImage> scorePanel;
    std::array<std::unique_ptr<CGuiLabel>, kHiscoreShownRows> nameLabels;
    std::array<std::unique_ptr<CGuiLabel>, kHiscoreShownRows> valueLabels;
    std::array<std::unique_ptr<CGuiImage>, kHiscoreCategoryCount> tabBacks;
    std::array<std::unique_ptr<CGuiButton>, kHiscoreCategoryCount> tabs;
    std::array<std::unique_ptr<CGuiImage>, kMedalCount> medals;
    std::unique_ptr<CGuiImage> playerDivider;
    std::unique_ptr<CGuiImage> playerRowIcon;
    // The mark of a story row whose player completed the story; drawn beside
    // each such row below the medals.
    std::unique_ptr<CGuiImage> completeMark;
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
