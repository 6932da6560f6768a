#pragma once
// The player's statistics, over the menu backdrop: on the left the rank (its
// number, its title and an experience bar filled as far as the player has
// come into it) above the temple, which stands higher under its mask and
// beside a scale whose marker climbs as the rank grows; on the right a framed
// table of the profile's counts, the last level's and the total, each label
// joined to its values by a dotted leader. The back button pops the screen.
//
// The screen only reads the current profile, once, when it loads.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/menu/MenuBackdrop.h"
#include "game/ui/BaseScreen.h"
#include "game/ui/GuiLabel.h"

namespace kiln {
class PictureOfDoubleTexture;
class VTAScene;
}  // namespace kiln

class CGuiButton;
class CGuiContainer;
class CGuiImage;
struct RankRecord;

// Writes the play time of `seconds` (truncated to whole seconds) into
// `buffer`: "SSs", "MMm SSs", "HHh MMm SSs" or "Dd HHh MMm SSs", every part
// but the days two digits wide.
void formatPlayTime(char* buffer, size_t size, float seconds);

// One line of the table. A one-value row holds its value in `secondValue`
// and has neither a first value nor a leader.
struct StatsRow {
    std::unique_ptr<CGuiLabel> name;
    std::unique_ptr<CGuiLabel> firstValue;
    std::unique_ptr<CGuiLabel> secondValue;
    std::unique_ptr<CGuiLabel> leader;
};

// The temple's stage of a rank: how far it is lowered under its mask (a
// fraction of its height) and where the scale's marker stands.
struct ZigguratStage {
    float lowering;
    float markerY;
};

class StatsScreen : public BaseScreen, public IEventCallback {
public:
    static constexpr int kBackButtonId = 0;
    // The dotted leader's bound: a label that does not grow as dots are added
    // (no font to measure it by) would otherwise never reach its target.
    static constexpr int kMaxLeaderPairs = 256;

    StatsScreen();
    ~StatsScreen() override;

    void Load() override;
    void Unload() override;
    void Show() override {}
    void Hide() override {}
    void AppPause() override {}
    void AppResume() override {}
    void Update(float dt) override;
    void FixedUpdate(float step) override;
    void Draw() override;
    void HandleEvent(const InputEvent& event) override;
    void OnEvent(CGuiContainer* sender, int kind, int id) override;

    // The headers and the ten rows of the current profile's statistics.
    void BuildStatisticsTable();
    // Appends " ." to `label` until its text ends within 20 reference pixels
    // of `target`'s left edge (at most kMaxLeaderPairs times).
    static void FillDottedLeader(CGuiLabel* label, CGuiContainer* target);
    // Lowers the temple under its mask and moves the marker for the rank.
    void PlaceZiggurat();

    // The stage of rank number `rank`: 0 up to 5, then 20, 40, 60, 90 and 5
    // from 91 on.
    static ZigguratStage zigguratStage(int rank);
    // How full the experience bar is for `experience` in `rank`: 0..1, full
    // at the last rank.
    static float experienceFill(const RankRecord& rank, uint64_t experience);

    std::unique_ptr<CGuiLabel> title;
    std::unique_ptr<CGuiLabel> rankLabel;
    std::unique_ptr<CGuiLabel> experienceText;
    std::unique_ptr<CGuiLabel> rankTitleLabel;
    std::unique_ptr<CGuiImage> background;
    std::unique_ptr<CGuiImage> statisticsFrame;
    kiln::PictureOfDoubleTexture* zigguratPicture = nullptr;  // reference counted
    float maskOffset = 0;
    std::unique_ptr<CGuiImage> zigguratTarget;
    std::unique_ptr<CGuiImage> zigguratScale;
    std::unique_ptr<CGuiImage> zigguratMarker;
    std::unique_ptr<CGuiImage> markerStrip;
    std::unique_ptr<CGuiImage> separationLine;
    std::unique_ptr<CGuiLabel> levelHeader;
    std::unique_ptr<CGuiLabel> totalHeader;
    std::vector<StatsRow> rows;
    std::unique_ptr<CGuiImage> experienceBar;
    std::unique_ptr<CGuiImage> experienceFillImage;
    std::unique_ptr<CGuiImage> experienceGlass;
    std::unique_ptr<CGuiImage> experienceBrackets;
    float clock = 0;
    std::unique_ptr<CGuiButton> backButton;
    std::unique_ptr<kiln::VTAScene> backHoverScene;
    std::unique_ptr<kiln::VTAScene> statisticsFrameScene;
    float lastFrameTime = 0;
    // The foliage, the panel's frame, the ambient scenes, the flames and the
    // emitter.
    MenuBackdrop backdrop;

private:
    void loadRankPanel(const RankRecord& rank, uint64_t experience);
    void loadExperienceBar(const RankRecord& rank, uint64_t experience);
    void loadZiggurat();
    void loadBackButton(bool narrow);
    void addRow(const char* key, const std::u16string& first, const std::u16string& second, float nameY, float valueY);
    void drawZiggurat();
    void drawPanel();
    void queueFrames();
};
