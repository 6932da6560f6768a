/*
 * Checks two popups: a yes/no question that answers its listener when it is deleted, and a short
 * text entry that answers as soon as it is confirmed. Most tests push the popup onto the shared
 * screen manager, post mouse or key events, and call updateScreens, which first runs the queued
 * stack requests and then hands over the input. A click handled in one frame therefore closes its
 * popup in the next, so checks come between counted frames. Other tests call the popup's own
 * methods directly to step its clocks or keys exactly. The fixture resets the manager and the
 * machine score around each test, because both outlive a single test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EditScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "tests/game/ui/GuiTestSupport.h"

namespace {

// One recorded callback. The sender is compared only as an address, because a confirmation is
// already being deleted when it answers.
struct Answer {
    BaseScreen* sender;
    int requestId;
    intptr_t result;
    std::u16string text;  // for a text entry: the text behind the result's address
};

class AnswerListener : public IScreenCallback {
public:
    explicit AnswerListener(bool textAnswers = false) : textAnswers_(textAnswers) {}
    void OnScreenResult(BaseScreen* sender, int requestId, intptr_t result) override {
        std::u16string text;
        // For a text entry the result is the address of a u16string, copied here during the call
        // because the popup empties its text when it unloads. A confirmation answers 0 or 1, which
        // is no address, so textAnswers must stay false for it.
        if (textAnswers_) text = *reinterpret_cast<const std::u16string*>(result);
        answers.push_back({sender, requestId, result, text});
    }
    std::vector<Answer> answers;

private:
    bool textAnswers_;
};

class PopupTest : public guitest::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        resetScreenManager();
        // Score 0 is on the slow side of the limit at 1200, so a test that needs a fast machine
        // sets its own score.
        kiln::FeatureTable::getInstance().setScore(0);
    }
    void TearDown() override {
        // Deletes the owned popups still on the stack, which may call their listeners, before the
        // base fixture is taken down.
        resetScreenManager();
        kiln::FeatureTable::getInstance().setScore(0);
        GuiTest::TearDown();
    }
    // Probe pictures for the panel, the frames and the buttons, so that the
    // widgets have their sizes.
    void givePictures(PopupPanel& w) {
        // The layout test counts on the panel height of 400 given here.
        w.panel->SetPicture(picture("popup", 800, 400));
        w.leftFrame->SetPicture(picture("frame1", 220, 110));
        w.rightFrame->SetPicture(picture("frame2", 220, 110));
        w.left->SetPicture(picture("yes", 160, 60));
        w.left->SetPressedPicture(picture("yes_pressed", 160, 60));
        w.right->SetPicture(picture("no", 160, 60));
        w.right->SetPressedPicture(picture("no_pressed", 160, 60));
    }
    static void click(CGuiContainer& widget) {
        // The middle of the rectangle is the target, so the widget must already have its size;
        // call givePictures first.
        const GuiRect r = widget.GetRect();
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static void clickAt(float x, float y) {
        const InputEvent down = guitest::press(x, y), up = guitest::release(x, y);
        // Both events only wait in the queue; the next frame() handles press and release together.
        postInputEvent(&down);
        postInputEvent(&up);
    }
    static void key(int type, int code, char16_t character) {
        InputEvent e;
        e.type = type;
        e.code = code;
        e.key.up = type == kInputKeyUp ? 1 : 0;
        e.key.virtualKey = static_cast<uint16_t>(code);
        e.key.character = character;
        postInputEvent(&e);
    }
    // Key up of a typed character (its virtual key as the character's code).
    static void type(const std::u16string& keys) {
        // No key-down is sent, since the text entry reads only key-up events.
        for (char16_t c : keys) key(kInputKeyUp, c, c);
    }
    // One manager update: requests queued earlier run first, then the posted input goes to the top
    // screen. Whatever that input queues waits for the next call.
    static void frame() { updateScreens(0.016f); }
};

// ---- Confirmation.

TEST_F(PopupTest, TheConfirmationAnswersWhenItIsDeletedAfterItsPop) {
    struct Case {
        const char* what;
        int mode;
        bool clickYes;      // else the no button's place
        bool pops;          // the click reached a shown button
        intptr_t expected;  // once deleted
    };
    const Case cases[] = {
        {"both buttons, yes", ConfirmationScreen::kBoth, true, true, 1},
        {"both buttons, no", ConfirmationScreen::kBoth, false, true, 0},
        {"yes alone, clicked", ConfirmationScreen::kYes, true, true, 1},
        {"no alone, clicked", ConfirmationScreen::kNo, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerListener listener;
        // Allocated with new because the push below passes true for ownership, so the manager
        // deletes the popup when it is popped.
        auto* popup = new ConfirmationScreen(&listener, 7);
        givePictures(popup->widgets);
        popup->SetText(u"Really?");
        popup->SetButtons(c.mode);
        pushScreen(popup, true, false, false, 1.0f);
        frame();
        ASSERT_EQ(getTopScreen(), popup);
        EXPECT_FALSE(popup->active);  // shown without becoming active

        click(c.clickYes ? *popup->widgets.left : *popup->widgets.right);
        frame();  // the click queues the pop
        EXPECT_TRUE(listener.answers.empty());
        frame();  // the pop deletes the popup, which answers
        ASSERT_EQ(screenStackSize(), 0);
        ASSERT_EQ(listener.answers.size(), 1u);
        // The popup is gone by now; only the pointer value is compared, and it must not be
        // dereferenced.
        EXPECT_EQ(listener.answers[0].sender, popup);
        EXPECT_EQ(listener.answers[0].requestId, 7);
        EXPECT_EQ(listener.answers[0].result, c.expected);
    }
}

TEST_F(PopupTest, ALoneButtonSitsCentredUnderTheMessageAndTheHiddenOneTakesNoClick) {
    for (int mode : {ConfirmationScreen::kYes, ConfirmationScreen::kNo}) {
        SCOPED_TRACE(mode);
        AnswerListener listener;
        auto* popup = new ConfirmationScreen(&listener, 1);
        givePictures(popup->widgets);
        // Read before SetButtons, so this is the hidden button's place in the two-button layout,
        // and the later click lands there.
        const GuiRect hiddenPlace =
            (mode == ConfirmationScreen::kYes ? popup->widgets.right : popup->widgets.left)->GetRect();
        popup->SetButtons(mode);
        CGuiImage* shownFrame =
            mode == ConfirmationScreen::kYes ? popup->widgets.leftFrame.get() : popup->widgets.rightFrame.get();
        const GuiRect panel = popup->widgets.panel->GetRect(), frameRect = shownFrame->GetRect();
        EXPECT_FLOAT_EQ((frameRect.left + frameRect.right) / 2, (panel.left + panel.right) / 2);
        // The frame's middle lies three quarters down the panel: 0.75 x 400 = 300 below its top.
        EXPECT_FLOAT_EQ((frameRect.top + frameRect.bottom) / 2, panel.top + 0.75f * 400);

        pushScreen(popup, true, false, false, 1.0f);
        frame();
        clickAt((hiddenPlace.left + hiddenPlace.right) / 2, (hiddenPlace.top + hiddenPlace.bottom) / 2);
        // Two frames, because a click that was taken would queue the pop in the first and run it
        // in the second.
        frame();
        frame();
        EXPECT_EQ(getTopScreen(), popup);  // the hidden button took nothing

        // Only the shown button is drawn.
        guitest::drawnPictures().clear();
        // Drawn directly instead of through drawScreens, so the record holds this popup's pictures
        // alone.
        popup->Draw();
        const std::vector<std::string> drawn = guitest::names(guitest::drawnPictures());
        const bool yesDrawn = std::find(drawn.begin(), drawn.end(), "yes") != drawn.end();
        const bool noDrawn = std::find(drawn.begin(), drawn.end(), "no") != drawn.end();
        EXPECT_EQ(yesDrawn, mode == ConfirmationScreen::kYes);
        EXPECT_EQ(noDrawn, mode == ConfirmationScreen::kNo);
        EXPECT_TRUE(listener.answers.empty());
        resetScreenManager();  // the closed popup answers 0
        ASSERT_EQ(listener.answers.size(), 1u);
        EXPECT_EQ(listener.answers[0].result, 0);
    }
}

TEST_F(PopupTest, AConfirmationClosedByASwitchOrWithoutListenerAnswersNoOrNothing) {
    AnswerListener listener;
    auto* popup = new ConfirmationScreen(&listener, 3);
    pushScreen(popup, true, false, false, 1.0f);
    frame();
    class Plain : public BaseScreen {};
    // A switch empties the stack before the new screen goes on, so the popup is deleted with no
    // button clicked and answers 0.
    switchScreen(new Plain(), true, false, false, 1.0f);
    frame();
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_EQ(listener.answers[0].result, 0);
    EXPECT_EQ(listener.answers[0].requestId, 3);

    // No listener: clicks and the deletion answer nobody, and nothing breaks.
    auto* quiet = new ConfirmationScreen();
    givePictures(quiet->widgets);
    pushScreen(quiet, true, false, false, 1.0f);
    frame();
    click(*quiet->widgets.left);
    frame();
    frame();
    // The Plain screen from the switch remains; the quiet popup was popped by its click.
    EXPECT_EQ(screenStackSize(), 1);
}

TEST_F(PopupTest, AListenerThatGoesFirstIsNeverAnsweredFromThePopupsDeletion) {
    // The screen manager may delete an opener before the question it put up
    // (a reset, a switch from below): the question's last answer goes nowhere.
    std::optional<AnswerListener> listener(std::in_place);
    AnswerListener stays;
    auto* orphan = new ConfirmationScreen(&*listener, 1);
    auto* kept = new ConfirmationScreen(&stays, 2);
    listener.reset();
    // Destroying a listener clears the pointer in the popup that refers to it, and leaves a popup
    // with another listener alone.
    EXPECT_EQ(orphan->listener, nullptr);
    EXPECT_EQ(kept->listener, &stays);
    delete orphan;  // the sanitizer build catches an answer to freed memory
    delete kept;
    ASSERT_EQ(stays.answers.size(), 1u);
    EXPECT_EQ(stays.answers[0].requestId, 2);
}

TEST_F(PopupTest, TheConfirmationDarkensOverHalfASecondOnlyOnSlowMachines) {
    struct Case {
        int score;
        bool darkens;
    };
    // The two middle scores pin the limit: 1199 still darkens, 1200 does not and keeps the
    // starting colour throughout.
    for (const Case c : {Case{0, true}, Case{1199, true}, Case{1200, false}, Case{5000, false}}) {
        SCOPED_TRACE(c.score);
        kiln::FeatureTable::getInstance().setScore(c.score);
        ConfirmationScreen popup;
        EXPECT_EQ(popup.dimColor, 0x80000000u);  // before any frame
        uint32_t atEnd = 0;
        // Sixty steps of 0.01 s make 0.6 s, so the loop runs past the end of the half-second
        // darkening.
        for (int step = 1; step <= 60; ++step) {
            popup.FixedUpdate(0.01f);
            popup.UpdateDim();
            if (!c.darkens) {
                EXPECT_EQ(popup.dimColor, 0x80000000u) << step;
                continue;
            }
            EXPECT_EQ(popup.dimColor & 0xFFFFFFu, 0u);  // black
            const float progress = std::min(static_cast<float>(step) * 0.01f / 0.5f, 1.0f);
            if (step <= 50) {
                // At step 25 progress is 0.5, which gives 0.5 x 0.45 x 255 = 57.4. The tolerance
                // of 1 covers the alpha being a whole number.
                EXPECT_NEAR(popup.dimColor >> 24, progress * 0.45f * 255.0f, 1.0f) << step;
            }
            // Taken two steps after the nominal end at step 50, which leaves room for rounding in
            // the summed 0.01 steps.
            if (step == 52) atEnd = popup.dimColor;
            // Once the timeline has ended the last value stays.
            if (step > 52) {
                EXPECT_EQ(popup.dimColor, atEnd) << step;
            }
        }
        if (c.darkens) {
            // The full value is 0.45 x 255 = 114.75, stored as 114.
            EXPECT_EQ(atEnd >> 24, 114u);
        }
    }
}

// ---- Text entry.

TEST_F(PopupTest, TheTextEntryTakesLettersDigitsAndInnerBlanksUpToTenCharacters) {
    struct Case {
        const char* what;
        std::u16string keys;  // typed as key-up events; \b is backspace
        std::u16string text;
        bool okEnabled;
    };
    const Case cases[] = {
        {"a leading blank is refused", u" a", u"a", true},
        {"blanks after the first character are kept", u"ab c ", u"ab c ", true},
        {"punctuation and control characters are refused", u"a-b!.\t?", u"ab", true},
        {"digits and letters of other scripts", u"7é\u0416\u4E2D", u"7é\u0416\u4E2D", true},
        {"the eleventh character is dropped", u"abcdefghijk", u"abcdefghij", true},
        {"backspace removes the last character", u"abc\b", u"ab", true},
        {"backspace on an empty text does nothing", u"\b\ba", u"a", true},
        {"backspacing to empty disables OK", u"a\b", u"", false},
        {"nothing typed leaves OK disabled", u"", u"", false},
        {"a blank alone is refused", u"  ", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditScreen popup;
        // No manager is involved here, so the test itself pairs Load with Unload.
        popup.Load();
        ASSERT_FALSE(popup.widgets.left->IsEnabled());
        for (char16_t k : c.keys) {
            KeyEventData data;
            data.up = 1;
            data.character = k;
            // Backspace carries 8 both as its character and as its virtual key; the other keys
            // reuse the character's code.
            data.virtualKey = k == u'\b' ? 8 : static_cast<uint16_t>(k);
            popup.TypeCharacter(data);
        }
        EXPECT_EQ(popup.GetText(), c.text);
        // The length counts UTF-16 units. Each character used here takes one unit, so the
        // mixed-script case has length 4.
        EXPECT_EQ(popup.length, c.text.size());
        EXPECT_EQ(popup.widgets.left->IsEnabled(), c.okEnabled);
        popup.Unload();
    }
}

TEST_F(PopupTest, OnlyKeyUpEventsTypeSoAHeldKeyEntersItsCharacterOnce) {
    auto popup = std::make_unique<EditScreen>();
    // Passing false leaves ownership with the unique_ptr, so the popup can still be inspected
    // after a pop.
    pushScreen(popup.get(), false, false, false, 1.0f);
    // The popup has to be on the stack before keys are posted, because input that arrives before
    // the first screen is dropped.
    frame();
    for (int i = 0; i < 5; ++i) key(kInputKeyDown, 'A', u'a');  // auto-repeat
    key(kInputKeyUp, 'A', u'a');
    frame();
    EXPECT_EQ(popup->GetText(), u"a");
}

TEST_F(PopupTest, EnterConfirmsTheTrimmedTextAtOnceAndEscapeCancelsSilently) {
    struct Case {
        const char* what;
        std::u16string offered;  // SetText before the push
        std::u16string typed;
        int closingKey;  // 13 Enter, 27 Escape
        bool answers;
        std::u16string answer;
        bool pops;
    };
    const Case cases[] = {
        {"two letters and a blank answer the two letters", u"", u"ab ", 13, true, u"ab", true},
        {"inner blanks stay", u"", u"a b  ", 13, true, u"a b", true},
        {"an offered name is edited", u"Ann", u"a", 13, true, u"Anna", true},
        {"an offered name is cut to ten characters", u"Bartholomew", u"", 13, true, u"Bartholome", true},
        {"Enter on an empty text is ignored", u"", u"", 13, false, u"", false},
        {"Enter on an offered text of blanks is ignored", u"   ", u"", 13, false, u"", false},
        {"Escape answers nothing", u"", u"abc", 27, false, u"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty stack, so the size check at its end counts only its own
        // popup.
        resetScreenManager();
        AnswerListener listener(true);
        auto popup = std::make_unique<EditScreen>(&listener, 5);
        if (!c.offered.empty()) popup->SetText(c.offered);
        pushScreen(popup.get(), false, false, false, 1.0f);
        frame();
        type(c.typed);
        // Posted behind the typed keys and handled after them in the same frame, so Enter sees the
        // complete text.
        key(kInputKeyUp, c.closingKey, static_cast<char16_t>(c.closingKey));
        frame();
        // The answer comes in the frame that handles Enter, unlike the confirmation's, which waits
        // for the deletion.
        ASSERT_EQ(listener.answers.size(), c.answers ? 1u : 0u);
        if (c.answers) {
            EXPECT_EQ(listener.answers[0].text, c.answer);
            EXPECT_EQ(listener.answers[0].requestId, 5);
            EXPECT_EQ(listener.answers[0].sender, popup.get());
        }
        // Runs the pop that Enter or Escape queued; an ignored Enter queued none, and the popup
        // stays.
        frame();
        EXPECT_EQ(screenStackSize(), c.pops ? 0 : 1);
    }
}

TEST_F(PopupTest, TheOkButtonConfirmsAndTheCancelButtonAndDestructionAnswerNothing) {
    AnswerListener listener(true);
    auto popup = std::make_unique<EditScreen>(&listener, 2);
    pushScreen(popup.get(), false, false, false, 1.0f);
    frame();
    givePictures(popup->widgets);
    click(*popup->widgets.left);  // disabled while empty
    frame();
    EXPECT_TRUE(listener.answers.empty());
    type(u"Zoe");
    // The letters are ahead of the click in the queue, so OK is already enabled when the click
    // reaches it, all within one frame.
    click(*popup->widgets.left);
    frame();
    ASSERT_EQ(listener.answers.size(), 1u);
    EXPECT_EQ(listener.answers[0].text, u"Zoe");
    frame();
    EXPECT_EQ(screenStackSize(), 0);
    EXPECT_EQ(popup->length, 0);  // the pop unloaded it, which empties the text

    auto cancelled = std::make_unique<EditScreen>(&listener, 2);
    pushScreen(cancelled.get(), false, false, false, 1.0f);
    frame();
    givePictures(cancelled->widgets);
    type(u"Max");
    click(*cancelled->widgets.right);
    frame();
    frame();
    EXPECT_EQ(screenStackSize(), 0);
    { EditScreen destroyed(&listener, 9); }
    // Still only the answer from "Zoe": neither the cancelled popup nor one destroyed without
    // being shown adds another.
    EXPECT_EQ(listener.answers.size(), 1u);
}

TEST_F(PopupTest, TheTextEntryDarkensOverAQuarterSecondWhateverTheMachineAndItsCaretBlinks) {
    // One score from each side of the confirmation's limit; both must darken here.
    for (int score : {0, 5000}) {
        SCOPED_TRACE(score);
        kiln::FeatureTable::getInstance().setScore(score);
        EditScreen popup;
        popup.Load();
        uint32_t previous = 0, highest = 0;
        // Thirty steps of 0.01 s reach 0.3 s, a little past the quarter second.
        for (int step = 1; step <= 30; ++step) {
            popup.FixedUpdate(0.01f);
            popup.Draw();
            const uint32_t alpha = popup.dimColor >> 24;
            EXPECT_GE(alpha, previous);
            previous = alpha;
            highest = std::max(highest, alpha);
        }
        EXPECT_GT(highest, 100u);
        // The ceiling is the same as the confirmation's, 0.45 x 255 cut to 114.
        EXPECT_LE(highest, 114u);
        popup.Unload();
    }

    // The caret: one second shown, one second hidden, and shown at once after a backspace.
    EditScreen popup;
    popup.Load();
    popup.caret = picture("caret", 4, 30);
    popup.SetText(u"ab");
    struct Step {
        float advance;
        bool backspace;
        bool shown;
    };
    // The clock starts in a hidden second: 0.5 s hidden, 1.1 s shown, 2.1 s hidden. The backspace
    // then shows the caret without any time passing and starts a full shown second, so 0.99 s
    // later it is still there.
    for (const Step s : {Step{0.5f, false, false}, Step{0.6f, false, true}, Step{1.0f, false, false},
                         Step{0.0f, true, true}, Step{0.99f, false, true}}) {
        // Time advances before the backspace, so the drawing below shows the state right after the
        // key.
        popup.Update(s.advance);
        if (s.backspace) {
            KeyEventData data;
            data.character = 8;
            data.virtualKey = 8;
            popup.TypeCharacter(data);
        }
        guitest::drawnPictures().clear();
        popup.Draw();
        const std::vector<std::string> drawn = guitest::names(guitest::drawnPictures());
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "caret"), s.shown ? 1 : 0) << popup.caretClock;
    }
    popup.Unload();
}

}  // namespace
