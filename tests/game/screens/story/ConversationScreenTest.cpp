// The conversation popup on the shipped art, fonts and texts, drawn headless
// on a null device: its queue of lines, the portraits that slide at a change
// of speaker, the close question, and the pop back to the opener.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/screens/story/ConversationScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/GuiImage.h"
#include "game/ui/GuiLabel.h"
#include "game/ui/PopupParts.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/resource/LocaleManager.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/game/ui/GuiTestSupport.h"
#include "tests/kiln/src/graphics/GraphicsFixture.h"
#include "tests/support/TestSupport.h"

namespace {

using guitest::pointer;

constexpr float kRestShift = 0.35f * 1280;  // the portrait's right edge at rest

// The screen the conversation opens over.
class Opener : public BaseScreen {
public:
    void Show() override {
        BaseScreen::Show();
        ++shows;
    }
    int shows = 0;
};

class ConversationTest : public testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(1280, 720);
        ASSERT_NO_FATAL_FAILURE(graphicstest::loadShippedLists({"xml/materials.xml", "xml/conversation_screen.xml",
                                                                "xml/confirmation_screen.xml", "xml/ui.xml",
                                                                "xml/tooltip.xml", "xml/fonts_sd.xml"}));
        kiln::LocaleManager& locale = kiln::LocaleManager::getInstance();
        ASSERT_TRUE(locale.load("locales/QLX_2.1"));
        static_cast<void>(locale.selectLanguage("English"));
        resetScreenManager();
        opener = new Opener();
        pushScreen(opener, true, false, false, 1.0f);
        updateScreens(0.0f);
    }
    void TearDown() override {
        resetScreenManager();
        kiln::LocaleManager::release();
        kiln::clearDrawQueue();
        kiln::ResourceManager::release();
        kiln::deleteAllDeferred();
    }

    // A conversation as the story map opens it, with these lines, pushed,
    // loaded and past its fade-in.
    ConversationScreen& open(const std::vector<int>& speakers) {
        auto* talk = new ConversationScreen();
        talk->SetBackground(GuiAnchor(0.35f, 1.0f, 1.0f, 1.0f));
        for (size_t i = 0; i < speakers.size(); ++i) talk->AddLine(speakers[i], u"line " + number(i));
        pushScreen(talk, true, false, false, 1.0f);
        updateScreens(0.0f);
        EXPECT_EQ(getTopScreen(), talk);
        run(0.5f);
        EXPECT_FALSE(talk->IsFading());
        return *talk;
    }
    static std::u16string number(size_t i) { return std::u16string(1, char16_t(u'0' + i)); }
    static void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) updateScreens(0.05f);
    }
    static void clickOn(CGuiContainer& widget) {
        const GuiRect r = widget.GetRect();
        const float x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        const InputEvent down = pointer(kInputButtonDown, x, y);
        const InputEvent up = pointer(kInputButtonUp, x, y);
        postInputEvent(&down);
        postInputEvent(&up);
        updateScreens(0.0f);
    }
    static kiln::Picture* portraitOf(int speaker) {
        const ConversationSpeaker& s = ConversationScreen::Speakers()[static_cast<size_t>(speaker)];
        return atlasPicture(s.atlas, s.picture);
    }
    static std::u16string nameOf(int speaker) {
        return kiln::LocaleManager::getInstance().getText(
            ConversationScreen::Speakers()[static_cast<size_t>(speaker)].nameKey);
    }

    graphicstest::ShippedScope shipped;
    graphicstest::RecordingRenderer renderer;
    Opener* opener = nullptr;
};

TEST_F(ConversationTest, LinesShowInOrderAndAnUnknownSpeakerIsLeftOutWithALogLine) {
    auto* talk = new ConversationScreen();
    {
        testsupport::CapturedOutput log;
        talk->AddLine(2, u"first");
        talk->AddLine(7, u"nobody");
        talk->AddLine(-1, u"nobody either");
        talk->AddLine(0, u"second");
        talk->AddLine(3, u"third");
        EXPECT_NE(log.text().find("unknown speaker 7"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("unknown speaker -1"), std::string::npos) << log.text();
    }
    ASSERT_EQ(talk->lines.size(), 3u);
    pushScreen(talk, true, false, false, 1.0f);
    updateScreens(0.0f);
    // Load shows the first line at once; its speaker's name and portrait with it.
    EXPECT_EQ(talk->textLabel->GetText(), u"first");
    EXPECT_EQ(talk->nameLabel->GetText(), nameOf(2));
    EXPECT_EQ(talk->portrait->GetPicture(), portraitOf(2));
    // While the plate fades in a click does nothing.
    clickOn(*talk->nextButton);
    EXPECT_EQ(talk->textLabel->GetText(), u"first");
    run(0.5f);
    const std::u16string expected[] = {u"second", u"third"};
    for (const std::u16string& text : expected) {
        clickOn(*talk->nextButton);
        EXPECT_EQ(talk->textLabel->GetText(), text);
    }
    EXPECT_TRUE(talk->lines.empty());
    EXPECT_FALSE(talk->closing);
    talk->Draw();
    kiln::flushDrawQueue(0, 0, -1);
    EXPECT_FALSE(renderer.draws.empty());
}

TEST_F(ConversationTest, AChangeOfSpeakerSlidesTheOldPortraitOutAndTheNewOneIn) {
    struct Case {
        int from, to;
        bool slides;
    };
    // Speakers 0 and 1 are one person with two portraits: one name, a slide.
    const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 2, true}, {2, 3, true}, {3, 3, false}, {3, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        ConversationScreen& talk = open({c.from, c.to});
        ASSERT_EQ(talk.portrait->GetPicture(), portraitOf(c.from));
        EXPECT_FLOAT_EQ(talk.GetPortraitShift(), kRestShift);
        clickOn(*talk.nextButton);
        EXPECT_EQ(talk.textLabel->GetText(), u"line 1");
        EXPECT_EQ(talk.nameLabel->GetText(), nameOf(c.to));
        if (!c.slides) {
            // The same speaker keeps the portrait in place.
            EXPECT_EQ(talk.incomingPortrait, nullptr);
            EXPECT_EQ(talk.portrait->GetPicture(), portraitOf(c.to));
            run(0.2f);
            EXPECT_FLOAT_EQ(talk.GetPortraitShift(), kRestShift);
        } else {
            // The old portrait leaves towards the left edge over 0.4 s:
            // shift = rest x cos(pi/2 t / 0.4)^(1/4).
            ASSERT_NE(talk.incomingPortrait, nullptr);
            EXPECT_EQ(talk.incomingPortrait->GetPicture(), portraitOf(c.to));
            run(0.3f);
            EXPECT_EQ(talk.portrait->GetPicture(), portraitOf(c.from));
            const float expected = kRestShift * std::pow(std::cos(3.14159265f / 2 * 0.25f / 0.4f), 0.25f);
            EXPECT_NEAR(talk.GetPortraitShift(), expected, 0.5f);
            EXPECT_LT(talk.GetPortraitShift(), kRestShift);
            // Once it is out, the new one stands at rest at once.
            run(0.15f);
            EXPECT_EQ(talk.incomingPortrait, nullptr);
            EXPECT_EQ(talk.portrait->GetPicture(), portraitOf(c.to));
            EXPECT_FLOAT_EQ(talk.GetPortraitShift(), kRestShift);
        }
        resetScreenManager();
        opener = new Opener();
        pushScreen(opener, true, false, false, 1.0f);
        updateScreens(0.0f);
    }
    // The two portraits of the heroine differ; her name does not.
    EXPECT_NE(portraitOf(0), portraitOf(1));
    EXPECT_EQ(nameOf(0), nameOf(1));
    for (int speaker = 0; speaker < ConversationScreen::kSpeakerCount; ++speaker)
        EXPECT_NE(portraitOf(speaker), nullptr) << speaker;
}

TEST_F(ConversationTest, TheCloseQuestionClosesOnYesAndLeavesEverythingOnNo) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        ConversationScreen& talk = open({0, 2, 3});
        const BaseScreen* self = &talk;
        clickOn(*talk.closeButton);
        updateScreens(0.0f);
        auto* question = dynamic_cast<ConfirmationScreen*>(getTopScreen());
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text, kiln::LocaleManager::getInstance().getText("close_conversation_confirmation"));
        run(0.6f);  // the question's own fade
        clickOn(yes ? *question->widgets.left : *question->widgets.right);
        updateScreens(0.0f);
        ASSERT_EQ(getTopScreen(), self);
        if (!yes) {
            EXPECT_FALSE(talk.closing);
            EXPECT_EQ(talk.textLabel->GetText(), u"line 0");
            EXPECT_EQ(talk.lines.size(), 2u);
            clickOn(*talk.nextButton);
            EXPECT_EQ(talk.textLabel->GetText(), u"line 1");
            resetScreenManager();
            opener = new Opener();
            pushScreen(opener, true, false, false, 1.0f);
            updateScreens(0.0f);
            continue;
        }
        // Yes: the plate fades out over 0.4 s with the lines left unshown, then pops.
        EXPECT_TRUE(talk.closing);
        EXPECT_EQ(talk.currentSpeaker, ConversationScreen::kNoSpeaker);
        run(0.3f);
        EXPECT_EQ(getTopScreen(), self);
        run(0.25f);
        EXPECT_EQ(getTopScreen(), opener);
        EXPECT_EQ(screenStackSize(), 1);
    }
}

TEST_F(ConversationTest, TheClickAfterTheLastLineFadesOutAndTheOpenerShowsAgain) {
    ConversationScreen& talk = open({1});
    const BaseScreen* self = &talk;
    const int shows = opener->shows;
    EXPECT_FALSE(opener->active);
    // A conversation of one line: the first click on next starts the fade-out.
    clickOn(*talk.nextButton);
    EXPECT_TRUE(talk.closing);
    EXPECT_TRUE(talk.IsFading());
    // While it fades out, clicks do nothing (the close question does not open).
    clickOn(*talk.closeButton);
    EXPECT_EQ(getTopScreen(), self);
    // The portrait slides out with the fade and does not come back.
    run(0.2f);
    EXPECT_LT(talk.GetPortraitShift(), kRestShift);
    run(0.35f);
    EXPECT_EQ(getTopScreen(), opener);
    EXPECT_EQ(opener->shows, shows + 1);
    EXPECT_TRUE(opener->active);
}

}  // namespace
