// The puzzle collection page drawn for real on the GL device from the
// shipped content by the program's own start-up: the first screen is
// replaced (in this test only) by a plain coloured screen with the page
// pushed over it, for a player who owns a few items (one new, one twice,
// one 150 times). Once the page has faded in, the pointer rests on the
// twice-owned item until its frame and tooltip show; that frame is kept as
// puzzle_collection.png in the test's build folder (and in G4_SHOT_DIR when
// that is set).
//
// Needs a display with OpenGL 3.3 (scripts/test runs the tests under Xvfb);
// without one the test skips, or fails when G4_REQUIRE_GL=1.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "game/data/PuzzleStore.h"
#include "game/screens/puzzle/PuzzleCollectionScreen.h"
#include "game/screens/round/PopupFade.h"
#include "game/ui/GuiImage.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "tests/game/screens/round/RoundGlSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr uint32_t kBackdrop = 0xFF4070A0u;
constexpr int kOwnedTwice = 1;

// The screen under the page: one colour over the whole window.
class BackdropScreen : public BaseScreen {
public:
    BackdropScreen() { opaque = true; }
    ~BackdropScreen() override { Unload(); }
    void Load() override { cover = makePopupCover(kBackdrop); }
    void Unload() override { releasePopupCover(cover); }
    void Draw() override {
        beginPopupDraw();
        drawPopupCover(cover, kBackdrop);
    }
    kiln::ColorRect* cover = nullptr;
};

void start() {
    std::vector<PuzzleReward>& items = CPuzzleStore::getInstance().GetRewardList();
    const int counts[] = {1, 2, 150};
    for (size_t i = 0; i < items.size(); ++i) {
        items[i].count = i < std::size(counts) ? counts[i] : 0;
        items[i].viewed = i != 0;
    }
    roundgl::showFirst(new BackdropScreen());
    pushScreen(new PuzzleCollectionScreen(), true, false, false, 1.0f);
}

// Frames the tooltip is given to come up fully (a fast machine draws many
// in the half second it takes).
constexpr int kTooltipWaitFrames = 200;

struct PageRun {
    int frames = 0, wait = 0;
    bool pointed = false, shown = false;
    bool pictured = false, framed = false;
    size_t slots = 0;
    GuiRect plate;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight);

    void frame() {
        if (roundgl::frameLimitReached(frames, 300)) return;
        auto* page = dynamic_cast<PuzzleCollectionScreen*>(getTopScreen());
        if (!page || ++wait < 15) return;
        slots = page->slots.size();
        if (!pointed) {
            // Past the fade in: the pointer comes to rest on an owned item.
            if (slots > kOwnedTwice) {
                const GuiRect r = page->slots[kOwnedTwice].back->GetRect();
                InputEvent move;
                move.type = kInputPointerMoved;
                move.x = (r.left + r.right) / 2;
                move.y = (r.top + r.bottom) / 2;
                postInputEvent(&move);
            }
            pointed = true;
            wait = 0;
            return;
        }
        pictured = page->plate->GetPicture() != nullptr;
        framed = page->hoveredSlot == kOwnedTwice && page->tooltipLevel >= 1.0f;
        // The frame rises and the tooltip fades in over half a second, however
        // many frames that takes.
        if (!framed && wait < kTooltipWaitFrames) return;
        plate = page->plate->GetRect();
        shown = roundgl::readWindow(kWidth, kHeight, pixels);
        roundgl::endRun();
    }
};

TEST(PuzzleCollectionOnGl, ThePageOverADimmedScreenShowsTheOwnedItemsAndATooltip) {
    G4_NEEDS_DISPLAY_GL();
    PageRun run;
    std::string log;
    const RunResult result = roundgl::runDriver(start, run, log);
    ASSERT_EQ(result, RunResult::Finished) << log;
    ASSERT_TRUE(run.shown) << "frames " << run.frames << "\n" << log;
    roundgl::keepShot("puzzle_collection.png", kWidth, kHeight, run.pixels);
    EXPECT_GT(run.slots, static_cast<size_t>(kOwnedTwice));
    ASSERT_TRUE(run.pictured) << "the collection page's plate has no picture";

    EXPECT_TRUE(run.framed);
    // Beside the plate the screen below shows through at half brightness.
    const uint32_t corner = roundgl::shotPixel(run.pixels, kWidth, 4, 4);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(corner >> shift & 0xFF, (kBackdrop >> shift & 0xFF) / 2, 3) << shift;
    // The plate with its slots: many colours over its rectangle.
    std::set<uint32_t> colours;
    for (int y = static_cast<int>(run.plate.top); y < static_cast<int>(run.plate.bottom); y += 6)
        for (int x = static_cast<int>(run.plate.left); x < static_cast<int>(run.plate.right); x += 6)
            colours.insert(roundgl::colourBox(roundgl::shotPixel(run.pixels, kWidth, x, y)));
    EXPECT_GE(colours.size(), 30u);
}

}  // namespace
