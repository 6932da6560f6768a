// The quest details popup over a quest round and the unlock badges, drawn
// for real on the GL device from the shipped content by the program's own
// start-up: the first screen is replaced (in this test only) by the level
// start of a quest round with three goals, one of them reached; once the
// round plays the popup is pushed over it with the round's goals, then
// closed, and two badges (a mechanic's and the quests' card) follow, then
// the quest-complete popup. The frames are kept as quest_info_over_round.png,
// badge_frog.png, badge_quest.png and quest_complete.png in the test's build
// folder (and in G4_SHOT_DIR when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/board/GameController.h"
#include "game/data/PlayerProfile.h"
#include "game/modes/QuestMode.h"
#include "game/screens/quest/QuestInfoScreen.h"
#include "game/screens/round/BadgeScreen.h"
#include "game/screens/round/GameScreen.h"
#include "game/screens/round/LevelStart.h"
#include "game/screens/round/QuestCompletePopupScreen.h"
#include "game/screens/round/RoundPopups.h"
#include "game/screens/round/TutorialPopupScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kMaxFrames = 900;

using roundgl::keepShot;
using testsupport::channel;

using Shot = std::vector<uint32_t>;

uint32_t at(const Shot& shot, float x, float y) {
    return shot[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)];
}

int brightness(uint32_t c) {
    return channel(c, 0) + channel(c, 8) + channel(c, 16);
}

// The run as the test sees it after each drawn frame.
struct Driver {
    enum Step { kWaitingForPlay, kInfoShowing, kInfoClosing, kFrogBadge, kQuestBadge, kQuestComplete, kDone };
    Step step = kWaitingForPlay;
    int frames = 0, wait = 0;
    int goalCount = 0;
    Shot before = Shot(static_cast<size_t>(kWidth) * kHeight);
    Shot info = before, frog = before, quest = before, complete = before;
    GuiRect panel, box0, check1, close;
    bool checkShown = false, hintShown = false, openedAtStart = false, hintAtStart = false;
    GuiRect frogMedal, frogText, questCard, amulet;
    std::vector<GuiRect> hintPlates;

    void frame() {
        if (roundgl::frameLimitReached(frames, kMaxFrames)) return;
        kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
        BaseScreen* top = getTopScreen();
        switch (step) {
            case kWaitingForPlay: {
                // The round opens its details once at its start; the test
                // closes that one and opens its own over a known round.
                if (auto* popup = dynamic_cast<QuestInfoScreen*>(top)) {
                    openedAtStart = true;
                    if (++wait < 15) return;
                    hintAtStart = popup->hint && popup->hint->IsActive();
                    if (hintAtStart)
                        for (const auto& plate : popup->hint->plateImages) hintPlates.push_back(plate->GetRect());
                    popScreen(false, false);
                    wait = 0;
                    return;
                }
                GameScreen* screen = roundgl::playingRound();
                if (!screen || ++wait < 10) return;
                CGameController* controller = screen->GetController();
                auto* mode = dynamic_cast<CQuestRoundMode*>(controller->GetCurrentRoundMode());
                if (!mode) {
                    device.quit();
                    return;
                }
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, before));
                std::vector<QuestTaskBase*> goals;
                for (auto& task : mode->tasks) goals.push_back(task.get());
                goalCount = static_cast<int>(goals.size());
                CPlayerProfile::getInstance().roundRecord.questTaskDone[1] = 1;
                pushScreen(std::make_unique<QuestInfoScreen>(goals), false, false, 1.0f);
                step = kInfoShowing;
                wait = 0;
                return;
            }
            case kInfoShowing: {
                auto* popup = dynamic_cast<QuestInfoScreen*>(top);
                if (!popup || ++wait < 15) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, info));
                panel = popup->panelTop->GetRect();
                box0 = popup->boxes[0]->GetRect();
                check1 = popup->checks[1]->GetRect();
                checkShown = popup->checks[1]->GetPicture() != nullptr;
                close = popup->closeButton->GetRect();
                hintShown = popup->hint && popup->hint->IsActive();
                roundgl::clickCentre(close);
                step = kInfoClosing;
                wait = 0;
                return;
            }
            case kInfoClosing:
                if (dynamic_cast<QuestInfoScreen*>(top)) {
                    if (++wait > 40) device.quit();
                    return;
                }
                pushScreen(createBadgeScreen(3), false, false, 1.0f);
                step = kFrogBadge;
                wait = 0;
                return;
            case kFrogBadge: {
                auto* badge = dynamic_cast<BadgeScreen*>(top);
                if (!badge || ++wait < 15) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, frog));
                frogMedal = badge->badge->GetRect();
                frogText = badge->text->GetRect();
                popScreen(false, false);
                pushScreen(createBadgeScreen(BadgeScreen::kQuestKind), false, false, 1.0f);
                step = kQuestBadge;
                wait = 0;
                return;
            }
            case kQuestBadge: {
                auto* badge = dynamic_cast<BadgeScreen*>(top);
                if (!badge || ++wait < 15) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, quest));
                questCard = badge->frame->GetRect();
                popScreen(false, false);
                pushScreen(new QuestCompletePopupScreen(), true, false, false, 1.0f);
                step = kQuestComplete;
                wait = 0;
                return;
            }
            case kQuestComplete: {
                auto* popup = dynamic_cast<QuestCompletePopupScreen*>(top);
                if (!popup || ++wait < 15) return;
                static_cast<void>(roundgl::readWindow(kWidth, kHeight, complete));
                amulet = popup->rays->GetRect();
                step = kDone;
                device.quit();
                return;
            }
            case kDone:
                return;
        }
    }
};

TEST(QuestPopupsOnGl, TheQuestDetailsOverARoundAndTheBadgesLookFinished) {
    G4_NEEDS_DISPLAY_GL();
    Driver driver;
    std::string log;
    const RunResult result = roundgl::runDriver(
        [] {
            LevelStart level;
            level.mechanics = "quest";
            level.gameKind = 1;
            level.loadsRoundModeGroup = false;
            level.params["quest_task_1"] = SettingValue::fromText("collect red 20");
            level.params["quest_task_2"] = SettingValue::fromText("collect white 40 nomore bigmatch 3");
            level.params["quest_task_3"] = SettingValue::fromText("collect score 25000");
            ASSERT_TRUE(startLevel(level));
        },
        driver, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_EQ(driver.step, Driver::kDone) << "frames " << driver.frames << ", step " << driver.step << "\n" << log;
    keepShot("quest_info_over_round.png", kWidth, kHeight, driver.info);
    keepShot("badge_frog.png", kWidth, kHeight, driver.frog);
    keepShot("badge_quest.png", kWidth, kHeight, driver.quest);
    keepShot("quest_complete.png", kWidth, kHeight, driver.complete);

    // The quest details open by themselves at the round's start, with the hint
    // at the close button for a player new to the quests; the test's own
    // details show three goals, the second reached.
    EXPECT_TRUE(driver.openedAtStart);
    EXPECT_EQ(driver.goalCount, 3);
    EXPECT_TRUE(driver.checkShown);
    // The hint showed over the first details and is marked shown: the
    // second details come without it.
    EXPECT_TRUE(driver.hintAtStart);
    // The hint's plate stays inside the window, right of the details.
    ASSERT_FALSE(driver.hintPlates.empty());
    for (const GuiRect& r : driver.hintPlates) {
        EXPECT_GE(r.left, 0.0f);
        EXPECT_LE(r.right, static_cast<float>(kWidth)) << "the hint runs off the window's right edge";
    }
    EXPECT_FALSE(driver.hintShown);
    // The round below is dimmed by half where the panel does not cover it.
    const uint32_t lit = at(driver.before, 30, kHeight - 30), dimmed = at(driver.info, 30, kHeight - 30);
    EXPECT_LE(brightness(dimmed), brightness(lit) / 2 + 6) << std::hex << lit << " " << dimmed;
    // The blue panel, the dark goal box and the green mark in the second box.
    const uint32_t glass = at(driver.info, driver.panel.left + 40, (driver.panel.top + driver.panel.bottom) / 2);
    EXPECT_GT(channel(glass, 0), channel(glass, 16) + 40) << std::hex << glass;
    const uint32_t well =
        at(driver.info, (driver.box0.left + driver.box0.right) / 2, (driver.box0.top + driver.box0.bottom) / 2);
    EXPECT_LT(brightness(well), 200) << std::hex << well;
    int green = 0;
    for (float y = driver.check1.top; y < driver.check1.bottom; ++y)
        for (float x = driver.check1.left; x < driver.check1.right; ++x) {
            const uint32_t c = at(driver.info, x, y);
            green += channel(c, 8) > channel(c, 16) + 50 && channel(c, 8) > channel(c, 0) + 30;
        }
    EXPECT_GT(green, 40);
    // The red close button.
    const uint32_t button = at(driver.info, (driver.close.left + driver.close.right) / 2 - 20,
                               (driver.close.top + driver.close.bottom) / 2 - 8);
    EXPECT_GT(channel(button, 16), channel(button, 8) + 60) << std::hex << button;

    // The frog badge: a medallion with a green frog, and light text on the plaque.
    int frogGreen = 0;
    for (float y = driver.frogMedal.top; y < driver.frogMedal.bottom; ++y)
        for (float x = driver.frogMedal.left; x < driver.frogMedal.right; ++x) {
            const uint32_t c = at(driver.frog, x, y);
            frogGreen += channel(c, 8) > channel(c, 16) + 40 && channel(c, 8) > channel(c, 0) + 20;
        }
    EXPECT_GT(frogGreen, 500);
    int light = 0;
    for (float y = driver.frogText.top; y < driver.frogText.bottom; ++y)
        for (float x = driver.frogText.left; x < driver.frogText.right; ++x)
            light += brightness(at(driver.frog, x, y)) > 600;
    EXPECT_GT(light, 200);
    // The quests' card in the middle of the window.
    EXPECT_GT(driver.questCard.right - driver.questCard.left, 300.0f);
    const uint32_t amulet = at(driver.quest, (driver.questCard.left + driver.questCard.right) / 2 - 30,
                               driver.questCard.top + 0.42f * (driver.questCard.bottom - driver.questCard.top));
    EXPECT_GT(channel(amulet, 8), channel(amulet, 16)) << std::hex << amulet;

    // The quest amulet, drawn at 1.3 times its size: the good medallion set
    // 35 layout pixels left of its middle and 2 down, the evil one 50 right
    // and 4 up (where the map's medallions land); a point below right of
    // each medallion's middle shows its enamel. The warm flare shines round
    // the amulet's rim.
    const float cx = (driver.amulet.left + driver.amulet.right) / 2,
                cy = (driver.amulet.top + driver.amulet.bottom) / 2;
    const float k = 1.3f * kHeight / 1080.0f;
    const uint32_t greenHalf = at(driver.complete, cx + (-35 + 14) * k, cy + (2 + 12) * k),
                   redHalf = at(driver.complete, cx + (50 + 14) * k, cy + (-4 + 12) * k);
    EXPECT_GT(channel(greenHalf, 8), channel(greenHalf, 16) + 40) << std::hex << greenHalf;
    EXPECT_GT(channel(redHalf, 16), channel(redHalf, 8) + 40) << std::hex << redHalf;
    const float rim = 0.9f * 1.3f * (driver.amulet.right - driver.amulet.left) / 2;
    int flare = 0, samples = 0;
    for (float a = 0; a < 6.28f; a += 0.05f, ++samples) {
        const uint32_t c = at(driver.complete, cx + rim * std::cos(a), cy + rim * std::sin(a));
        flare += brightness(c) > 450 && channel(c, 16) > channel(c, 0);
    }
    EXPECT_GT(flare, samples / 2) << flare << " of " << samples;
}

}  // namespace
