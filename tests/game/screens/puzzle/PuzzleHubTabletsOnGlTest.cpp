// The puzzle hub's stage tablets on the GL device with the shipped content
// and fonts, from the program's own start-up in a wide 1920 x 1080 window
// (the large fonts) and a 4:3 1024 x 768 one (the small fonts): every
// stage's mechanics name, at the caption's own scale, sits on one line on
// its tablet's face, clear of the carved ends, and the tablets stay in the
// window, apart from each other and from the hub's plates, column and disc.
// The tablets show each of their looks at once (the selected stage, one
// hovered, one held down, two locked, the rest plain); the hub is kept as
// puzzle_hub_tablets_<w>x<h>.png in the test's build folder (and in
// G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/PuzzleStore.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/puzzle/PuzzleScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/app/Text.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::top;

constexpr int kSettleFrames = 40;  // past the hub's own fade-in
constexpr int kHoverFrames = 20;   // the hover glow has risen and pulses
// The tablet's rim and the gems at its ends take this share of its width on
// each side; the caption stays between them.
constexpr float kCarvedEnd = 0.06f;

constexpr int kSelected = 0, kHovered = 1, kHeld = 3;  // buttons; 2 and 5 are locked

// A player with the puzzles open but the ice and archaeology stages still
// locked by the story, the first stage remembered, and no hints in the way.
void openHub() {
    CPlayerProfile& profile = roundgl::namedPlayer();
    profile.storyLockSpring = profile.storyLockDudodaruvo = profile.storyLockCatchTheFrog = false;
    profile.storyLock3Mechanics = false;
    profile.storyLockIce = profile.storyLockArcheology = true;
    CTutorialFlags::getInstance().enableFlag = false;
    CPuzzleStore::getInstance().lastSelectedStage = kSelected;
    roundgl::showFirst(new PuzzleScreen(false, false, false));
}

struct TabletRun {
    TabletRun(int w, int h) : width(w), height(h) {}

    int width, height;
    int frames = 0, shownFrames = 0;
    bool shot = false;
    std::vector<uint32_t> pixels;
    std::vector<std::string> faults;  // what does not fit, one line each
    std::vector<std::string> captions;

    void frame() {
        if (roundgl::frameLimitReached(frames, 300)) return;
        PuzzleScreen* hub = top<PuzzleScreen>();
        if (!hub || ++shownFrames < kSettleFrames) return;
        if (shownFrames == kSettleFrames) {
            hub->stageButtons[kHovered]->SetHovered(true);
            const GuiRect held = hub->stageButtons[kHeld]->GetRect();
            hub->stageButtons[kHeld]->OnPress((held.left + held.right) / 2, (held.top + held.bottom) / 2);
            return;
        }
        if (shownFrames < kSettleFrames + kHoverFrames) return;
        check(*hub);
        shot = roundgl::readWindow(width, height, pixels);
        roundgl::endRun();
    }

    void check(PuzzleScreen& hub) {
        const GuiRect window{0, 0, static_cast<float>(width), static_cast<float>(height)};
        const std::vector<std::pair<const char*, CGuiContainer*>> others = {
            {"back plate", hub.backPlate.get()},
            {"title plate", hub.titlePlate.get()},
            {"right plate", hub.rightPlate.get()},
            {"play column", hub.playColumn.get()},
            {"collection frame", hub.collectionFrame.get()},
            {"circle area", hub.circleArea.get()}};
        for (int i = 0; i < PuzzleScreen::kStageCount; ++i) {
            CGuiButton& button = *hub.stageButtons[i];
            const std::string name = "tablet " + std::to_string(i);
            const GuiRect tablet = button.GetRect();
            if (!roundgl::inside(tablet, window))
                faults.push_back(name + " leaves the window: " + roundgl::describe(tablet));
            for (int j = i + 1; j < PuzzleScreen::kStageCount; ++j)
                if (roundgl::overlap(tablet, hub.stageButtons[j]->GetRect()))
                    faults.push_back(name + " overlaps tablet " + std::to_string(j));
            for (const auto& [other, widget] : others)
                if (widget && roundgl::overlap(tablet, widget->GetRect()))
                    faults.push_back(name + " overlaps the " + other + ": " + roundgl::describe(tablet) + " and " +
                                     roundgl::describe(widget->GetRect()));

            ASSERT_NE(button.GetCaption(), nullptr);
            if (button.GetCaption()->GetScaleX() != 1.0f) faults.push_back(name + "'s caption is scaled");
            const roundgl::LaidOutText text = roundgl::laidOutText(*button.GetCaption());
            captions.push_back(kiln::wideToUtf8(button.GetCaption()->GetText()));
            const float end = kCarvedEnd * (tablet.right - tablet.left);
            const GuiRect face{tablet.left + end, tablet.top, tablet.right - end, tablet.bottom};
            if (text.lines != 1)
                faults.push_back(name + " \"" + captions.back() + "\" takes " + std::to_string(text.lines) + " lines");
            else if (text.rect.left < face.left || text.rect.right > face.right)
                faults.push_back(name + " \"" + captions.back() + "\" runs over the tablet's ends: text " +
                                 roundgl::describe(text.rect) + " on the face " + roundgl::describe(face));
        }
    }
};

class PuzzleHubTabletsOnGl : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void TearDown() override { CTutorialFlags::getInstance().enableFlag = true; }
};

TEST_P(PuzzleHubTabletsOnGl, EveryStageNameFitsOnItsTabletAndTheTabletsStandApart) {
    G4_NEEDS_DISPLAY_GL();
    const auto [width, height] = GetParam();
    TabletRun run(width, height);
    roundgl::windowOfSize(width, height);
    std::string log;
    const RunResult result = roundgl::runDriver(openHub, run, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(run.shot) << "the hub never settled: frames " << run.frames << "\n" << log;
    const std::string name = "puzzle_hub_tablets_" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    roundgl::keepShot(name, width, height, run.pixels);

    EXPECT_EQ(run.captions.size(), static_cast<size_t>(PuzzleScreen::kStageCount));
    for (const std::string& caption : run.captions) EXPECT_FALSE(caption.empty());
    for (const std::string& fault : run.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(roundgl::missingResources(log), std::vector<std::string>{});
    EXPECT_GE(roundgl::colourBoxCount(run.pixels, width, height), 40u);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PuzzleHubTabletsOnGl,
                         testing::Values(std::pair{1920, 1080}, std::pair{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& size) {
                             return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
