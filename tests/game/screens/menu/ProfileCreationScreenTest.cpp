// The profile creation popup's name rules (length, the characters of several
// scripts, blanks, key release against press), its caret and its answers.

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "game/screens/menu/NameCharacters.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/ui/GuiButton.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr uint16_t kBackspace = 8;

InputEvent keyEvent(int type, char16_t character, uint16_t virtualKey = 0) {
    InputEvent event;
    event.type = type;
    event.code = virtualKey;
    event.key.up = type == kInputKeyUp ? 1 : 0;
    event.key.virtualKey = virtualKey;
    event.key.character = character;
    return event;
}

// Presses and releases every character of `text` as the window would.
void typeText(ProfileCreationScreen& popup, const std::u16string& text) {
    for (char16_t c : text) {
        popup.HandleEvent(keyEvent(kInputKeyDown, c));
        popup.HandleEvent(keyEvent(kInputKeyUp, c));
    }
}

// Records the answers of a popup.
struct Listener : IScreenCallback {
    void OnScreenResult(BaseScreen*, int requestId, intptr_t result) override {
        ids.push_back(requestId);
        names.push_back(result ? *reinterpret_cast<const std::u16string*>(result) : u"<none>");
    }
    std::vector<int> ids;
    std::vector<std::u16string> names;
};

TEST(NameCharacters, LettersAndDigitsOfEveryScriptWhateverTheProcessLocale) {
    // The classification must not follow the process locale.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    struct Row {
        char16_t c;
        bool accepted;
        const char* what;
    };
    const Row rows[] = {
        {u'a', true, "Latin"},
        {u'Z', true, "Latin capital"},
        {u'7', true, "digit"},
        {u'\u00E9', true, "Latin with accent"},
        {u'\u0416', true, "Cyrillic"},
        {u'\u03A9', true, "Greek"},
        {u'\u05D0', true, "Hebrew"},
        {u'\u0627', true, "Arabic"},
        {u'\u0663', true, "Arabic-Indic digit"},
        {u'\u0939', true, "Devanagari letter"},
        {u'\u093F', true, "Devanagari vowel sign"},
        {u'\u4E2D', true, "CJK ideograph"},
        {u'\u3042', true, "Hiragana"},
        {u'\uAC00', true, "Hangul"},
        {u'!', false, "punctuation"},
        {u'-', false, "hyphen"},
        {u'_', false, "low line"},
        {u'\u20AC', false, "currency sign"},
        {u'\u3000', false, "ideographic space"},
        {u'\t', false, "tab"},
        {static_cast<char16_t>(0xD83D), false, "lone surrogate"},
        {u'\uFFFF', false, "noncharacter"},
    };
    for (const Row& row : rows) EXPECT_EQ(isNameLetterOrDigit(row.c), row.accepted) << row.what;
    std::setlocale(LC_ALL, before.c_str());

    EXPECT_FALSE(nameAcceptsCharacter(u' ', 0));
    EXPECT_TRUE(nameAcceptsCharacter(u' ', 1));
    EXPECT_FALSE(nameAcceptsCharacter(u'.', 3));
}

TEST(ProfileCreationScreen, NamesAreTypedOnKeyReleaseWithinTenCharactersAndNoLeadingBlank) {
    struct Row {
        const char* what;
        std::u16string typed;
        std::u16string name;
    };
    const Row rows[] = {
        {"a letter, a blank and a letter", u"a b", u"a b"},
        {"a blank into an empty name", u" ", u""},
        {"leading blanks", u"  Kim", u"Kim"},
        {"at most ten characters", u"abcdefghijklmn", u"abcdefghij"},
        {"several scripts", u"Жанна 李 5", u"Жанна 李 5"},
        {"punctuation refused", u"o'neil-2!", u"oneil2"},
    };
    for (const Row& row : rows) {
        ProfileCreationScreen popup(nullptr, 0);
        typeText(popup, row.typed);
        EXPECT_EQ(popup.GetName(), row.name) << row.what;
        EXPECT_EQ(popup.nameLength, row.name.size()) << row.what;
    }

    // Holding a key (presses only) types nothing; its release types it once.
    ProfileCreationScreen popup(nullptr, 0);
    for (int i = 0; i < 5; ++i) popup.HandleEvent(keyEvent(kInputKeyDown, u'x'));
    EXPECT_EQ(popup.GetName(), u"");
    popup.HandleEvent(keyEvent(kInputKeyUp, u'x'));
    EXPECT_EQ(popup.GetName(), u"x");
    // A key without a character is ignored.
    popup.HandleEvent(keyEvent(kInputKeyUp, 0, 0x10));
    EXPECT_EQ(popup.GetName(), u"x");
}

TEST(ProfileCreationScreen, BackspaceRemovesTheLastCharacterAndShowsTheCaretAtOnce) {
    ProfileCreationScreen popup(nullptr, 0);
    popup.TypeKey(KeyEventData{1, 0, kBackspace, 0, u'\b', 0});
    EXPECT_EQ(popup.nameLength, 0);
    EXPECT_EQ(popup.caretClock, 0.0f);  // nothing to remove

    typeText(popup, u"Li");
    popup.Update(0.4f);
    EXPECT_FALSE(ProfileCreationScreen::CaretShown(popup.caretClock));
    popup.TypeKey(KeyEventData{1, 0, kBackspace, 0, u'\b', 0});
    EXPECT_EQ(popup.GetName(), u"L");
    EXPECT_TRUE(ProfileCreationScreen::CaretShown(popup.caretClock));

    // The caret: hidden for the first second, shown for the next, and so on.
    for (const auto& [clock, shown] : std::vector<std::pair<float, bool>>{
             {0.0f, false}, {0.99f, false}, {1.0f, true}, {1.99f, true}, {2.0f, false}, {3.5f, true}})
        EXPECT_EQ(ProfileCreationScreen::CaretShown(clock), shown) << clock;
}

TEST(ProfileCreationScreen, PresetNamesAreCutToTenCharacters) {
    ProfileCreationScreen popup(nullptr, 0);
    popup.SetName(u"Maximilian the Second");
    EXPECT_EQ(popup.GetName(), u"Maximilian");
    typeText(popup, u"x");
    EXPECT_EQ(popup.GetName(), u"Maximilian");
    popup.SetName(u"");
    EXPECT_EQ(popup.nameLength, 0);
}

class ProfileCreationAnswers : public ::testing::Test {
protected:
    void SetUp() override { resetScreenManager(); }
    void TearDown() override {
        resetScreenManager();
        kiln::DeviceManager::release();
    }
    testsupport::CapturedOutput quiet;
};

TEST_F(ProfileCreationAnswers, OkTrimsAndAnswersCancelAnswersNoneEscAnswersNothing) {
    Listener listener;
    // OK: the name without its trailing blanks, the request id handed back.
    auto* ok = new ProfileCreationScreen(&listener, 42);
    pushScreen(ok, true, false, false, 1.0f);
    updateScreens(0.0f);
    ASSERT_NE(ok->okButton, nullptr);
    EXPECT_FALSE(ok->okButton->IsEnabled()) << "OK waits for a name";
    typeText(*ok, u"Ann  ");
    EXPECT_TRUE(ok->okButton->IsEnabled());
    ok->OnEvent(ok->okButton.get(), IEventCallback::kClicked, 0);
    ASSERT_EQ(listener.names.size(), 1u);
    EXPECT_EQ(listener.ids[0], 42);
    EXPECT_EQ(listener.names[0], u"Ann");
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 0) << "OK pops the popup";

    // Cancel: no name.
    auto* cancel = new ProfileCreationScreen(&listener, 7);
    pushScreen(cancel, true, false, false, 1.0f);
    updateScreens(0.0f);
    typeText(*cancel, u"Bo");
    cancel->OnEvent(cancel->cancelButton.get(), IEventCallback::kClicked, 0);
    ASSERT_EQ(listener.names.size(), 2u);
    EXPECT_EQ(listener.ids[1], 7);
    EXPECT_EQ(listener.names[1], u"<none>");
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 0);

    // Esc: popped, nothing answered.
    auto* esc = new ProfileCreationScreen(&listener, 9);
    pushScreen(esc, true, false, false, 1.0f);
    updateScreens(0.0f);
    esc->HandleEvent(keyEvent(kInputKeyUp, 0x1B, 27));
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 0);
    EXPECT_EQ(listener.names.size(), 2u);

    // The boxes: exactly one is checked, the last one chosen.
    auto* boxes = new ProfileCreationScreen(nullptr, 0);
    pushScreen(boxes, true, false, false, 1.0f);
    updateScreens(0.0f);
    EXPECT_TRUE(boxes->easyBox->IsChecked());
    EXPECT_FALSE(boxes->hardBox->IsChecked());
    boxes->OnEvent(boxes->hardBox.get(), IEventCallback::kClicked, 0);
    EXPECT_TRUE(boxes->IsHard());
    EXPECT_FALSE(boxes->easyBox->IsChecked());
    EXPECT_TRUE(boxes->hardBox->IsChecked());
    boxes->OnEvent(boxes->easyBox.get(), IEventCallback::kClicked, 0);
    EXPECT_FALSE(boxes->IsHard());
    EXPECT_TRUE(boxes->easyBox->IsChecked());
    EXPECT_FALSE(boxes->hardBox->IsChecked());
    // Without a listener OK and cancel only pop.
    typeText(*boxes, u"Q");
    boxes->OnEvent(boxes->okButton.get(), IEventCallback::kClicked, 0);
    updateScreens(0.0f);
    EXPECT_EQ(screenStackSize(), 0);
}

}  // namespace
