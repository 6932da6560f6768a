// The conversation popup drawn for real on the GL device from the shipped
// content, over a plain background: the keeper speaks the first line, her
// companion the second once her portrait has slid out and his stands in its
// place. The frames are kept as conversation_keeper.png and
// conversation_companion.png in the test's build folder (and in G4_SHOT_DIR
// when that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/story/ConversationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/GlFrameRun.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kClear = 0xFF6A7A5A;

using roundgl::keepShot;
using testsupport::channel;
using Shot = std::vector<uint32_t>;

// What one frame showed, besides its pixels.
struct Seen {
    Shot shot = Shot(static_cast<size_t>(kWidth) * kHeight);
    GuiRect plate, text, portrait, next;
};

TEST(ConversationOnGl, TheKeeperAndHerCompanionSpeakOverThePlate) {
    G4_NEEDS_DISPLAY_GL();
    graphicstest::ShippedScope shipped;
    ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists({"xml/materials.xml", "xml/conversation_screen.xml",
                                                            "xml/confirmation_screen.xml", "xml/ui.xml",
                                                            "xml/tooltip.xml", "xml/fonts_sd.xml"}));
    kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
    ASSERT_TRUE(locale.load("locales/QLX_2.1"));
    static_cast<void>(locale.selectLanguage("English"));

    std::unique_ptr<ConversationScreen> talk;
    Seen seen[2];
    const testsupport::GlFrameRun run = testsupport::runGlFrames(3, kClear, [&](kiln::Renderer& renderer, int index) {
        if (index == 0) {
            talk = std::make_unique<ConversationScreen>();
            talk->SetBackground(GuiAnchor(0.35f, 1.0f, 1.0f, 1.0f));
            talk->AddLine(0, locale.getText("dialog_purple_before_2"));
            talk->AddLine(2, locale.getText("dialog_blue_before_3"));
            talk->Load();
            for (int k = 0; k < 3; ++k) talk->Update(0.25f);  // faded in, the portrait at rest
        } else if (index == 1) {
            static_cast<void>(talk->NextLine());
            for (int k = 0; k < 6; ++k) talk->Update(0.1f);  // slid out and swapped
        } else {
            talk.reset();  // while its pictures are loaded
            return true;
        }
        renderer.clear();
        talk->Draw();
        Seen& s = seen[index];
        s.plate = talk->textBox->GetRect();
        s.text = talk->textLabel->GetRect();
        s.next = talk->nextButton->GetRect();
        s.portrait = talk->portrait->GetRect();
        s.portrait.left += talk->GetPortraitShift();
        s.portrait.right += talk->GetPortraitShift();
        EXPECT_EQ(renderer.getDevice()->readRenderTarget(d3d9::Rect{0, 0, kWidth, kHeight}, s.shot.data()),
                  d3d9::Result::Ok);
        return true;
    });
    kiln::LocaleManager::release();
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_EQ(run.frames, 3) << run.log;
    keepShot("conversation_keeper.png", kWidth, kHeight, seen[0].shot);
    keepShot("conversation_companion.png", kWidth, kHeight, seen[1].shot);

    for (const Seen& s : seen) {
        auto at = [&](float x, float y) { return s.shot[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]; };
        // The plate stands in the bottom right corner, deep blue inside.
        EXPECT_NEAR(s.plate.right, kWidth, 1);
        EXPECT_NEAR(s.plate.bottom, kHeight, 1);
        const uint32_t glass = at(s.plate.left + 0.6f * (s.plate.right - s.plate.left), s.plate.bottom - 40);
        EXPECT_GT(channel(glass, 0), channel(glass, 16) + 30) << std::hex << glass;
        // The line: light strokes at the top of its box.
        int light = 0;
        for (float y = s.text.top; y < s.text.top + 60; ++y)
            for (float x = s.text.left; x < s.text.left + 500; ++x)
                light += channel(at(x, y), 8) > 200 && channel(at(x, y), 16) > 200;
        EXPECT_GT(light, 200);
        // The next button's green.
        const uint32_t button = at((s.next.left + s.next.right) / 2, s.next.top + 0.3f * (s.next.bottom - s.next.top));
        EXPECT_GT(channel(button, 8), channel(button, 16) + 40) << std::hex << button;
        // The portrait at rest: its right edge at 35% of the width, its foot on the bottom.
        EXPECT_NEAR(s.portrait.right, 0.35f * kWidth, 1);
        EXPECT_NEAR(s.portrait.bottom, kHeight, 1);
        // Far from both the background is untouched.
        EXPECT_EQ(at(20, 20) & 0xFFFFFF, kClear & 0xFFFFFF);
    }
    // A face where the portrait stands, and another face in the second frame.
    const float faceX = (seen[0].portrait.left + seen[0].portrait.right) / 2;
    const float faceY = seen[0].portrait.top + 0.37f * (seen[0].portrait.bottom - seen[0].portrait.top);
    const uint32_t before = seen[0].shot[static_cast<size_t>(faceY) * kWidth + static_cast<size_t>(faceX)];
    EXPECT_NE(before & 0xFFFFFF, kClear & 0xFFFFFF) << std::hex << before;
    int changed = 0;
    for (float y = seen[0].portrait.top; y < seen[0].portrait.bottom; y += 4)
        for (float x = seen[0].portrait.left; x < seen[0].portrait.right; x += 4) {
            const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
            changed += (seen[0].shot[i] & 0xFFFFFF) != (seen[1].shot[i] & 0xFFFFFF);
        }
    EXPECT_GT(changed, 1000);
}

}  // namespace
