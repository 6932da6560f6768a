// The help screen without a window, over documents handed in by the test:
// turning pages and the arrows' states at both ends of the book, the
// "Well Read" counter, an unreadable document, a reload, and the back button
// returning to the screen below.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/Documents.h"
#include "game/data/PlayerProfile.h"
#include "game/screens/menu/HelpScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/support/TestSupport.h"

namespace {

// A fresh profile, an empty screen stack, a 1920 x 1080 window and the help
// document `document` (none: unreadable).
class HelpScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
        kiln::DeviceManager::getInstance().setWindowSize(1920, 1080);
        setDocumentProvider([this](const std::string& id, std::string& text) {
            if (id != "help_pages" || !readable) return false;
            text = document;
            return true;
        });
    }
    void TearDown() override {
        setDocumentProvider({});
        resetScreenManager();
        CPlayerProfile::release();
        kiln::DeviceManager::release();
    }

    // A book of `count` pages numbered 1..count in reverse document order;
    // page k holds one text in font "page<k>".
    void useBook(int count) {
        document = "<document>";
        for (int k = count; k >= 1; --k)
            document += "<page number='" + std::to_string(k) + "'><text font='page" + std::to_string(k) +
                        "' text='help'/></page>";
        document += "</document>";
    }

    std::string document;
    bool readable = true;
    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

// What the book shows: the page, the font of its one text, the arrows.
struct BookState {
    unsigned page;
    std::string font;
    bool previousEnabled, nextEnabled;
    bool operator==(const BookState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const BookState& s) {
    return out << "page " << s.page << " '" << s.font << "' previous " << s.previousEnabled << " next "
               << s.nextEnabled;
}

BookState stateOf(HelpScreen& help) {
    std::string font;
    for (const std::unique_ptr<CGuiLabel>& label : help.pageTexts) font += label->fontId;
    return {help.currentPage, font, help.previousButton->IsEnabled(), help.nextButton->IsEnabled()};
}

const CAchievementCounter& wellRead() {
    return CPlayerProfile::getInstance().achievements[HelpScreen::kReadToTheEndAchievement];
}

struct Below : BaseScreen {};

void settle() {
    for (int i = 0; i < 40; ++i) updateScreens(0.1f);
}

}  // namespace

TEST_F(HelpScreenTest, TurnsThroughTheBookAndCountsReachingItsEnd) {
    useBook(3);
    HelpScreen help;
    help.Load();
    struct Step {
        int direction;  // 0: none, the state after Load
        BookState expected;
        bool complete;
    };
    const Step steps[] = {
        {0, {1, "page1", false, true}, false}, {-1, {1, "page1", false, true}, false},
        {1, {2, "page2", true, true}, false},  {1, {3, "page3", true, false}, true},
        {1, {3, "page3", true, false}, true},  {-1, {2, "page2", true, true}, true},
        {-1, {1, "page1", false, true}, true}, {1, {2, "page2", true, true}, true},
        {1, {3, "page3", true, false}, true},
    };
    for (const Step& step : steps) {
        if (step.direction != 0) help.TurnPage(step.direction);
        EXPECT_EQ(stateOf(help), step.expected);
        EXPECT_EQ(wellRead().complete, step.complete) << step.expected;
    }
    // Reaching the end again adds nothing to a completed counter.
    EXPECT_EQ(wellRead().count, 1);
    help.Reload();
    EXPECT_EQ(stateOf(help), (BookState{1, "page1", false, true}));
}

TEST_F(HelpScreenTest, ABookOfOnePageOrNoneHasNothingToTurn) {
    struct Row {
        const char* what;
        int pages;
        bool readable;
        BookState expected;
    };
    const Row rows[] = {
        {"one page", 1, true, {1, "page1", false, false}},
        {"no page element", 0, true, {1, "", false, true}},
        {"unreadable", 1, false, {1, "", false, true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        useBook(row.pages);
        readable = row.readable;
        HelpScreen help;
        help.Load();
        EXPECT_EQ(stateOf(help), row.expected);
        help.TurnPage(1);
        help.OnEvent(help.nextButton.get(), IEventCallback::kClicked, 0);
        EXPECT_EQ(stateOf(help), row.expected);
        EXPECT_EQ(wellRead().count, 0);
    }
}

TEST_F(HelpScreenTest, TheArrowsTurnPagesAndTheBackButtonReturnsToTheScreenBelow) {
    useBook(2);
    auto* below = new Below();
    switchScreen(below, true, false, false, 1.0f);
    auto* help = new HelpScreen();
    pushScreen(help, true, false, false, 1.0f);
    settle();
    ASSERT_EQ(getTopScreen(), help);
    help->OnEvent(help->nextButton.get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(stateOf(*help), (BookState{2, "page2", true, false}));
    help->OnEvent(help->previousButton.get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(stateOf(*help), (BookState{1, "page1", false, true}));
    help->OnEvent(help->header.get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(stateOf(*help), (BookState{1, "page1", false, true}));
    help->OnEvent(help->backButton.get(), IEventCallback::kClicked, 0);
    settle();
    EXPECT_EQ(getTopScreen(), below);
}

TEST_F(HelpScreenTest, PageTextsLieInTheFrameAsTheDocumentPlacesThem) {
    document =
        "<document><page number='1'><text font='info_font' text='help' x='100' y='50' width='400' height='200' "
        "scale='0.5' halign='center' valign='middle'/></page></document>";
    kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
    HelpScreen help;
    help.Load();
    ASSERT_EQ(help.pageTexts.size(), 1u);
    CGuiLabel* label = help.pageTexts[0].get();
    EXPECT_EQ(label->GetAnchor().parent, static_cast<CGuiContainer*>(help.goldenFrame.get()));
    EXPECT_EQ(label->GetAnchor().GetPivotX(), 0.0f);
    EXPECT_EQ(label->alignFlags, 48);
    EXPECT_EQ(label->scaleX, 0.5f);
    EXPECT_EQ(label->lineGap, -10.0f);  // 15 reference pixels across a 1280-pixel window
    EXPECT_EQ(std::make_pair(label->GetWidth(), label->GetHeight()), std::make_pair(266.0f, 133.0f));
}
