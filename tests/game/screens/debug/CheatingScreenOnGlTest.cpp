// The cheat popup on the GL device with the shipped content, from the
// program's own start-up with the developer marker file: F1 typed into the
// window over the main menu opens it, its rings button adds 100,000 rings,
// and Esc closes it back to the menu, clearing the mark. The open popup is
// kept as cheating_screen.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).
//
// Over a round, where all six places of the options are taken, in a wide
// 1920 x 1080 window and a 4:3 1024 x 768 one: every option's button, its
// text, the title and the close button lie on the panel and apart from each
// other; kept as cheating_screen_<w>x<h>.png.
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/data/TutorialFlags.h"
#include "game/screens/debug/CheatingScreen.h"
#include "game/screens/menu/MainScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/game/screens/round/WindowInput.h"
#include "tests/support/TestSupport.h"

namespace {

using roundgl::missingResources;
using roundgl::top;

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kSettleFrames = 40;
constexpr uint64_t kRingsBefore = 250;

void openMenu() {
    roundgl::namedPlayer().light_rings = kRingsBefore;
    roundgl::showFirst(new MainScreen(false));
}

enum Step { kMenu, kOpening, kRings, kClosing, kDone };

struct Driver : roundgl::StepMachine<Step> {
    std::vector<uint32_t> menuShot, shot;
    int optionsShown = 0;
    uint64_t ringsPaid = 0;

    void frame() {
        if (!tick(900)) return;
        switch (step) {
            case kMenu:
                if (top<MainScreen>() && stepFrames > kSettleFrames) {
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, menuShot));
                    windowinput::pressF1();
                    go(kOpening);
                }
                return;
            case kOpening:
                if (auto* cheat = top<CheatingScreen>(); cheat && stepFrames > 10) {
                    for (const std::unique_ptr<CGuiButton>& button : cheat->buttons)
                        optionsShown += button->IsVisible() ? 1 : 0;
                    static_cast<void>(roundgl::readWindow(kWidth, kHeight, shot));
                    windowinput::clickCentre(cheat->buttons[CheatingScreen::kRings]->GetRect());
                    go(kRings);
                }
                return;
            case kRings:
                if (const uint64_t rings = CPlayerProfile::getInstance().light_rings; rings != kRingsBefore) {
                    ringsPaid = rings - kRingsBefore;
                    windowinput::pressEscape();
                    go(kClosing);
                }
                return;
            case kClosing:
                if (top<MainScreen>() && !cheatScreenOpened()) finish(kDone);
                return;
            case kDone:
                return;
        }
    }
};

// The mean of the red, green and blue of the window's left strip, beside the panel.
double stripBrightness(const std::vector<uint32_t>& shot) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < 300; x += 4, ++count) {
            const uint32_t p = shot[static_cast<size_t>(y) * kWidth + x];
            sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
        }
    return sum / count;
}

}  // namespace

TEST(CheatingScreenOnGl, F1OverTheMenuOpensThePopupWhoseRingsButtonPaysAndEscClosesIt) {
    G4_NEEDS_DISPLAY_GL();
    kiln::setMarkerFilePresent(true);
    Driver driver;
    std::string log;
    const testing::AssertionResult ran = roundgl::runsToStep(openMenu, driver, kDone, log);
    kiln::setMarkerFilePresent(false);
    ASSERT_TRUE(ran);
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});
    EXPECT_EQ(driver.optionsShown, 4) << "over the menu only the general options";
    EXPECT_EQ(driver.ringsPaid, 100000u);

    ASSERT_EQ(driver.shot.size(), static_cast<size_t>(kWidth * kHeight));
    ASSERT_EQ(driver.menuShot.size(), driver.shot.size());
    // Black at alpha 77 over the menu leaves about 70 % of its brightness.
    EXPECT_NEAR(stripBrightness(driver.shot) / stripBrightness(driver.menuShot), 0.7, 0.08) << "the menu is dimmed";
    roundgl::keepShot("cheating_screen.png", kWidth, kHeight, driver.shot);
}

namespace {

// The popup opened by F1 over a round that plays; its parts' places are
// read once it has stood a few frames, and it is closed again.
struct OverRound : roundgl::StepMachine<Step> {
    int width, height;
    std::vector<uint32_t> shot;
    int optionsShown = 0;
    std::vector<std::string> faults;  // what does not fit, one line each

    OverRound(int w, int h) : width(w), height(h) {}

    void frame() {
        if (!tick(900)) return;
        switch (step) {
            case kMenu:
                if (roundgl::playingRound() && stepFrames > kSettleFrames) {
                    windowinput::pressF1();
                    go(kOpening);
                }
                return;
            case kOpening:
                if (auto* cheat = top<CheatingScreen>(); cheat && stepFrames > 10) {
                    check(*cheat);
                    static_cast<void>(roundgl::readWindow(width, height, shot));
                    windowinput::pressEscape();
                    go(kClosing);
                }
                return;
            case kClosing:
                if (!top<CheatingScreen>()) finish(kDone);
                return;
            default:
                return;
        }
    }

    void check(CheatingScreen& cheat) {
        std::vector<std::pair<std::string, GuiRect>> parts;
        const roundgl::LaidOutText title = roundgl::laidOutText(*cheat.title);
        parts.emplace_back("the title", title.rect);
        parts.emplace_back("the close button", cheat.closeButton->GetRect());
        for (int option = 0; option < CheatingScreen::kOptionCount; ++option) {
            if (!cheat.buttons[option]->IsVisible()) continue;
            ++optionsShown;
            const std::string name = "option " + std::to_string(option);
            const roundgl::LaidOutText text = roundgl::laidOutText(*cheat.labels[option]);
            if (text.lines != 1) faults.push_back(name + "'s text takes " + std::to_string(text.lines) + " lines");
            parts.emplace_back(name + "'s text", text.rect);
            parts.emplace_back(name + "'s button", cheat.buttons[option]->GetRect());
        }
        const GuiRect panel = cheat.panel->GetRect();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (!roundgl::inside(parts[i].second, panel))
                faults.push_back(parts[i].first + " " + roundgl::describe(parts[i].second) + " leaves the panel " +
                                 roundgl::describe(panel));
            for (size_t j = i + 1; j < parts.size(); ++j)
                if (roundgl::overlap(parts[i].second, parts[j].second))
                    faults.push_back(parts[i].first + " " + roundgl::describe(parts[i].second) + " overlaps " +
                                     parts[j].first + " " + roundgl::describe(parts[j].second));
        }
    }
};

void startRound() {
    roundgl::namedPlayer();
    CTutorialFlags::getInstance().enableFlag = false;
    roundgl::startCommonRound();
}

class CheatingScreenRowsOnGl : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void TearDown() override {
        kiln::setMarkerFilePresent(false);
        CTutorialFlags::getInstance().enableFlag = true;
    }
};

TEST_P(CheatingScreenRowsOnGl, OverARoundEveryOptionLiesOnThePanelApartFromTheOthers) {
    G4_NEEDS_DISPLAY_GL();
    const auto [width, height] = GetParam();
    kiln::setMarkerFilePresent(true);
    roundgl::windowOfSize(width, height);
    OverRound driver(width, height);
    std::string log;
    ASSERT_TRUE(roundgl::runsToStep(startRound, driver, kDone, log));
    roundgl::keepShot("cheating_screen_" + std::to_string(width) + "x" + std::to_string(height) + ".png", width, height,
                      driver.shot);

    EXPECT_EQ(driver.optionsShown, 6) << "over a round the general options, win level and slow game";
    for (const std::string& fault : driver.faults) ADD_FAILURE() << fault;
    EXPECT_EQ(missingResources(log), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CheatingScreenRowsOnGl,
                         testing::Values(std::pair{1920, 1080}, std::pair{1024, 768}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& size) {
                             return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
