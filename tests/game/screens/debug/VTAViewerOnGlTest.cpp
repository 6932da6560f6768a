// The VTA viewer on the GL device with the shipped content, from the
// program's own start-up: a viewer of no file shows its round button; a
// click on it opens the file chooser, where clicks step into the scenes'
// folder, page down to a shipped scene and choose it; the new viewer lists
// the scene's objects, and a drag with the button held moves the listing.
// The viewer is read back before and after the drag and probed where its
// caption and its listing stand, and where nothing may (it lists the scene,
// it does not draw it). The chooser and the viewer are kept as
// vta_chooser.png, vta_viewer.png and vta_viewer_dragged.png in the test's
// build folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/screens/debug/FileChooserScreen.h"
#include "game/screens/debug/VTAViewerScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/graphics/TextObject.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/ShotProbe.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::missingResources;
using roundgl::top;
using shotprobe::around;
using shotprobe::Box;
using shotprobe::Hue;
using shotprobe::Rgb;
using shotprobe::Shot;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 20;
// The clicks through the chooser: the scenes' folder, then a scene in it.
const std::vector<std::u16string> kWay = {u"vta/", u"artefact_flare.vta"};
constexpr const char* kScene = "/vta/artefact_flare.vta";

void openEmptyViewer() {
    roundgl::showFirst(new VTAViewerScreen(""));
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Where the viewer stands its texts in window pixels: the caption centred on
// (1000, 50); the listing from (5, 20) at half size, its lines down to
// about 520 for the scene chosen (ten objects of three lines). The drag
// moves the listing up by 200.
const Box kCaption = around("the caption", 1000, 50, 90, 14);
const Box kListingTop = Box{"the listing's first lines", 5, 40, 360, 60};
const Box kListingEnd = Box{"the listing's last lines", 5, 340, 360, 520};
const Box kRightOfListing = Box{"right of the listing", 380, 100, 880, 700};

// The caption's gold and the listing's white over the dark backdrop.
const Hue kBright{"bright", [](Rgb c) { return std::max({c.r, c.g, c.b}) > 150; }};
const Hue kInk{"listing ink", [](Rgb c) { return std::min({c.r, c.g, c.b}) > 120; }};
const Hue kLit{"lit", [](Rgb c) { return std::max({c.r, c.g, c.b}) > 60; }};

enum Step { kEmptyViewer, kChooser, kViewer, kDragged, kDone };

struct Driver : roundgl::StepMachine<Step> {
    size_t wayDone = 0;
    std::vector<uint32_t> chooserShot, viewerShot, draggedShot;
    std::string listing;
    float offsetBeforeDrag = 0, offsetAfterDrag = 0;

    void frame() {
        if (!tick(1500)) return;
        switch (step) {
            case kEmptyViewer:
                if (top<VTAViewerScreen>() && stepFrames > kSettleFrames) {
                    windowinput::click(1000, 50);
                    go(kChooser);
                }
                return;
            case kChooser:
                if (auto* chooser = top<FileChooserScreen>(); chooser && stepFrames > kSettleFrames) choose(*chooser);
                return;
            case kViewer:
                if (auto* viewer = top<VTAViewerScreen>();
                    viewer && endsWith(viewer->getPath(), kScene) && stepFrames > 2 * kSettleFrames) {
                    const std::u16string shown = viewer->getInfoText()->substitute();
                    listing.assign(shown.begin(), shown.end());
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, viewerShot));
                    offsetBeforeDrag = viewer->getScrollOffset();
                    windowinput::drag(600, 500, 600, 300, 5);
                    go(kDragged);
                }
                return;
            case kDragged:
                if (stepFrames > kSettleFrames) {
                    if (auto* viewer = top<VTAViewerScreen>()) offsetAfterDrag = viewer->getScrollOffset();
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, draggedShot));
                    finish(kDone);
                }
                return;
            case kDone:
                return;
        }
    }

    // One click a few frames apart: the next entry of the way when a row
    // shows it, else the next page; the choose button at the end.
    void choose(FileChooserScreen& chooser) {
        if (stepFrames % 5 != 0) return;
        if (wayDone == kWay.size()) {
            windowinput::clickCentre(chooser.widgets.left->GetRect());
            go(kViewer);
            return;
        }
        for (const std::unique_ptr<CClickableLabel>& row : chooser.rows) {
            if (!row->IsVisible() || row->GetText() != kWay[wayDone]) continue;
            if (wayDone + 1 == kWay.size()) static_cast<void>(roundgl::readWindow(kWidth, kHeight, chooserShot));
            windowinput::clickCentre(row->GetRect());
            ++wayDone;
            return;
        }
        windowinput::clickCentre(chooser.pageDown->GetRect());
    }
};

}  // namespace

TEST(VTAViewerOnGl, TheButtonOpensTheChooserWhoseChosenSceneIsListedAndDragged) {
    G4_NEEDS_DISPLAY_GL();
    Driver driver;
    std::string log;
    ASSERT_EQ(roundgl::runDriver(openEmptyViewer, driver, log), RunResult::Finished) << log;
    ASSERT_EQ(driver.step, kDone) << "stopped at step " << driver.step << " after " << driver.wayDone
                                  << " clicks of the way\n"
                                  << log;
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});

    EXPECT_EQ(driver.listing.rfind("Objects:  @newline > ", 0), 0u) << driver.listing;
    EXPECT_NE(driver.listing.find("(model), @newline >   >   Textures: "), std::string::npos) << driver.listing;
    EXPECT_FLOAT_EQ(driver.offsetAfterDrag, driver.offsetBeforeDrag - 200.0f);

    roundgl::keepShot("vta_chooser.png", kWidth, kHeight, driver.chooserShot);
    roundgl::keepShot("vta_viewer.png", kWidth, kHeight, driver.viewerShot);
    roundgl::keepShot("vta_viewer_dragged.png", kWidth, kHeight, driver.draggedShot);
    EXPECT_GE(roundgl::colourBoxCount(driver.viewerShot, kWidth, kHeight, 4), 2u) << "the listing shows on the black";

    ASSERT_EQ(driver.viewerShot.size(), static_cast<size_t>(kWidth) * kHeight);
    ASSERT_EQ(driver.draggedShot.size(), driver.viewerShot.size());
    const Shot viewer{driver.viewerShot, kWidth, kHeight}, dragged{driver.draggedShot, kWidth, kHeight};
    EXPECT_TRUE(shotprobe::shows(viewer, kCaption, kBright, 0.1));
    EXPECT_TRUE(shotprobe::shows(viewer, kListingTop, kInk, 0.01));
    EXPECT_TRUE(shotprobe::shows(viewer, kListingEnd, kInk, 0.01));
    EXPECT_TRUE(shotprobe::lacks(viewer, kRightOfListing, kLit));
    // Dragged up by 200 the listing ends above the band its last lines held.
    EXPECT_TRUE(shotprobe::lacks(dragged, kListingEnd, kInk));
}
