// The help book on the GL device with the shipped content, page by page:
// every page's texts fit their boxes on the page (also as laid out for a
// narrow window), the page is drawn (its
// golden rim and light letters in the middle of the window), and turning to
// the last page completes the "Well Read" achievement. Each page is kept as
// help_page_<n>.png in the test's build folder (and in G4_SHOT_DIR when that
// is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kFramesPerPage = 8;

// Pixels of the window's middle that are near white (the page's letters).
int lightPixelsInTheMiddle(const std::vector<uint32_t>& shot) {
    int count = 0;
    for (int y = kHeight / 4; y < 3 * kHeight / 4; ++y)
        for (int x = kWidth / 8; x < 7 * kWidth / 8; ++x) {
            const uint32_t p = roundgl::shotPixel(shot, kWidth, x, y);
            if ((p & 0xFF) > 0xD0 && ((p >> 8) & 0xFF) > 0xD0 && ((p >> 16) & 0xFF) > 0xD0) ++count;
        }
    return count;
}

// "text height > box height" for each text of the page shown that does not fit.
std::vector<std::string> overflowingTexts(HelpScreen& help) {
    std::vector<std::string> overflowing;
    for (const std::unique_ptr<CGuiLabel>& label : help.pageTexts)
        if (label->GetTextHeight() > label->GetHeight())
            overflowing.push_back(std::to_string(label->GetTextHeight()) + " > " + std::to_string(label->GetHeight()));
    return overflowing;
}

// The same for every page laid out for a 4:3 window of 1024 x 768 (layout
// only; nothing is drawn at that size).
std::vector<std::string> overflowingInANarrowWindow(HelpScreen& help) {
    kiln::DeviceManager::getInstance().setWindowSize(1024, 768);
    help.Reload();
    std::vector<std::string> overflowing;
    for (unsigned page = 1; page <= help.pageCount; ++page) {
        help.ClearPage();
        help.BuildPage(page);
        for (const std::string& text : overflowingTexts(help))
            overflowing.push_back("page " + std::to_string(page) + ": " + text);
    }
    return overflowing;
}

struct PageSeen {
    unsigned page = 0;
    int lightPixels = 0;
    std::vector<std::string> overflowing;  // "text height > box height" per label that does not fit
};

}  // namespace

TEST(HelpOnGl, EveryShippedPageIsDrawnWithItsTextsInsideTheirBoxes) {
    G4_NEEDS_DISPLAY_GL();
    std::vector<PageSeen> seen;
    unsigned pageCount = 0;
    bool wellRead = false;
    std::vector<std::string> narrowOverflowing;
    int frames = 0, total = 0;
    auto frame = [&] {
        auto* help = dynamic_cast<HelpScreen*>(getTopScreen());
        if (roundgl::frameLimitReached(total, 400) || !help || ++frames % kFramesPerPage != 0) return;
        pageCount = help->pageCount;
        std::vector<uint32_t> shot(static_cast<size_t>(kWidth) * kHeight);
        if (!roundgl::readWindow(kWidth, kHeight, shot)) return;
        const PageSeen page{help->currentPage, lightPixelsInTheMiddle(shot), overflowingTexts(*help)};
        roundgl::keepShot("help_page_" + std::to_string(page.page) + ".png", kWidth, kHeight, shot);
        seen.push_back(page);
        if (help->currentPage < help->pageCount) {
            help->TurnPage(1);
            return;
        }
        wellRead = CPlayerProfile::getInstance().achievements[HelpScreen::kReadToTheEndAchievement].complete;
        narrowOverflowing = overflowingInANarrowWindow(*help);
        roundgl::endRun();
    };
    std::string log;
    const RunResult result = roundgl::runProgram([] { roundgl::showFirst(new HelpScreen); }, frame, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_GT(pageCount, 1u);
    ASSERT_EQ(seen.size(), pageCount) << "the run ended before the last page";
    for (unsigned k = 0; k < seen.size(); ++k) {
        EXPECT_EQ(seen[k].page, k + 1);
        EXPECT_TRUE(seen[k].overflowing.empty()) << "page " << k + 1 << ": " << seen[k].overflowing.front();
        EXPECT_GT(seen[k].lightPixels, 2000) << "page " << k + 1 << " shows no text";
    }
    EXPECT_TRUE(wellRead);
    EXPECT_TRUE(narrowOverflowing.empty()) << "in a narrow window " << narrowOverflowing.front();
    for (const char* missing : {"Not found", "has no picture"})
        EXPECT_EQ(log.find(missing), std::string::npos) << "a resource is missing:\n" << log;
}
