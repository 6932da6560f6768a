// The profile screen's slot flows on a save folder of its own, driven through
// the screen stack as the player drives them: which slot is current after the
// scan, selecting, creating, renaming and deleting profiles, names compared
// without regard to case, and damaged saves moved aside.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/PlayerProfile.h"
#include "game/screens/menu/NameCharacters.h"
#include "game/screens/menu/ProfileCreationScreen.h"
#include "game/screens/menu/ProfileScreen.h"
#include "game/ui/ConfirmationScreen.h"
#include "game/ui/EditScreen.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/Paths.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/support/TestSupport.h"

namespace {

// Tests write this text as a save and later compare it with the ".bad" file, so a match shows the
// damaged bytes were kept unchanged.
constexpr const char* kDamaged = "this is not a save file";

std::u16string text(const char* key) {
    return kiln::LocaleManager::getInstance().getText(key);
}

// Each test gets a new temporary folder as APPDATA. The members are built before SetUp and
// destroyed after TearDown, so both releases of the profile run while APPDATA points there, and
// anything they write lands in that folder.
class ProfileScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPlayerProfile::release();
        resetScreenManager();
    }
    void TearDown() override {
        // The screens go before the profile, so that they are torn down while the profile they
        // work on still exists.
        resetScreenManager();
        CPlayerProfile::release();
    }

    // A saved profile in `slot`.
    static void saveProfile(int slot, const std::u16string& name, bool isDefault = false) {
        CPlayerProfile* profile = CPlayerProfile::SelectSlot(slot);
        profile->name = name;
        profile->is_default_profile = isDefault;
        profile->nameNotApproved = false;
        profile->Save();
        // Releasing here leaves no profile loaded by the helper, so a screen opened next has to
        // find the slots from the files.
        CPlayerProfile::release();
    }
    static void saveDamaged(int slot) { testsupport::writeFile(CPlayerProfile::SaveFilePath(slot), kDamaged); }
    static bool saved(int slot) { return CPlayerProfile::SaveFileExists(slot); }
    // The name saved in `slot`, read without disturbing the current profile's file.
    static std::u16string savedName(int slot) {
        // This goes through SelectSlot like any other choice of slot, so a test should finish its
        // checks on the current profile before calling it.
        CPlayerProfile* profile = CPlayerProfile::SelectSlot(slot);
        const std::u16string name = profile->name;
        return name;
    }

    static void settle() {
        // Pushes and pops are carried out by updates, not at the call, and one can lead to the
        // next: a closed question may bring up a popup. Three updates let such a chain finish, and
        // zero seconds keep time standing still.
        for (int i = 0; i < 3; ++i) updateScreens(0.0f);
    }
    // A new profile screen pushed over an empty stack, loaded and shown.
    ProfileScreen* open(ProfileScreen* screen = new ProfileScreen()) {
        pushScreen(screen, true, false, false, 1.0f);
        settle();
        return screen;
    }
    template <class Popup>
    static Popup* top() {
        // The cast gives null when a screen of another type is on top, so tests use it both to
        // reach a popup and to check that it is absent.
        return dynamic_cast<Popup*>(getTopScreen());
    }
    // Answers the message or question on top (yes) and lets the stack settle.
    static void answerYes() {
        auto* question = top<ConfirmationScreen>();
        // A fatal assertion leaves only this helper, which must return void for it; the calling
        // test carries on.
        ASSERT_NE(question, nullptr);
        // The answer is set before the pop, because whoever asked learns of it once the question
        // closes.
        question->result = true;
        popScreen(false, false);
        settle();
    }
    static void createProfile(const std::u16string& name, bool hard) {
        auto* popup = top<ProfileCreationScreen>();
        ASSERT_NE(popup, nullptr);
        popup->SetName(name);
        // The difficulty is clicked before OK, since OK closes the popup with whatever is chosen
        // by then.
        popup->OnEvent(hard ? popup->hardBox.get() : popup->easyBox.get(), IEventCallback::kClicked, 0);
        popup->OnEvent(popup->okButton.get(), IEventCallback::kClicked, 0);
        settle();
    }
    static void rename(const std::u16string& name) {
        auto* popup = top<EditScreen>();
        ASSERT_NE(popup, nullptr);
        popup->SetText(name);
        // The left button is the one that confirms the edited text.
        popup->OnEvent(popup->widgets.left.get(), IEventCallback::kClicked, 0);
        settle();
    }

    testsupport::CapturedOutput quiet;
    testsupport::TempDir saves;
    // Declared after the folder because its initialiser needs the path; members are destroyed in
    // reverse, so the folder outlives this setting.
    testsupport::ScopedEnv appData{"APPDATA", saves.path().c_str()};
};

TEST_F(ProfileScreenTest, TheScanFindsTheCurrentSlot) {
    struct Row {
        const char* what;
        std::vector<int> slots;
        int markedDefault;  // -1 none
        int current;
    };
    // The mark outranks the order of slots: with saves in 0 and 3 and the mark on 3, slot 3 is
    // current. Without a mark, saves in 1 and 3 give slot 1.
    const Row rows[] = {
        {"no save at all: a fresh profile in slot 0", {}, -1, 0},
        {"the slot marked default", {1, 3}, 1, 1},
        {"a later slot marked default", {0, 3}, 3, 3},
        {"none marked: the lowest slot", {1, 3}, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir folder;
        // Covers the fixture's setting for this row only, so saves from one row cannot show up in
        // the next.
        testsupport::ScopedEnv data("APPDATA", folder.path().c_str());
        for (int slot : row.slots) saveProfile(slot, u"P" + std::u16string(1, u'0' + slot), slot == row.markedDefault);
        ProfileScreen* screen = open();
        EXPECT_EQ(screen->currentSlot, row.current);
        EXPECT_EQ(CPlayerProfile::getInstance().slot, row.current);
        // Holds for the unmarked rows too: the scan marks the slot it settles on.
        EXPECT_TRUE(CPlayerProfile::getInstance().is_default_profile);
        for (int slot = 0; slot < ProfileScreen::kSlots; ++slot) {
            // With no saves the screen is expected to have made slot 0 itself, and the check of
            // the file below shows it was also written to disk.
            const bool listed = row.slots.empty() ? slot == 0 : std::count(row.slots.begin(), row.slots.end(), slot);
            EXPECT_EQ(screen->slotExists[slot], listed) << slot;
            EXPECT_EQ(saved(slot), listed) << slot;
        }
        EXPECT_EQ(getTopScreen(), screen);
        // The row's profile must be gone before its folder is, or the next row would start with it
        // still loaded.
        resetScreenManager();
        CPlayerProfile::release();
    }
}

TEST_F(ProfileScreenTest, SelectingAndDeletingHandOverTheCurrentProfile) {
    saveProfile(0, u"Ada", true);
    saveProfile(1, u"Bea");
    saveProfile(2, u"Cyd");
    ProfileScreen* screen = open();
    ASSERT_EQ(screen->currentSlot, 0);

    // No settle follows, because choosing an existing profile takes effect within the click;
    // deleting needs one, as it first puts a question on the stack.
    screen->OnEvent(screen->nameButtons[2].get(), IEventCallback::kClicked, 0);
    EXPECT_EQ(screen->currentSlot, 2);
    EXPECT_EQ(CPlayerProfile::getInstance().name, u"Cyd");
    EXPECT_TRUE(screen->profileChanged);

    // A slot that is not current goes alone.
    screen->OnEvent(screen->deleteButtons[1].get(), IEventCallback::kClicked, 0);
    settle();
    answerYes();
    EXPECT_FALSE(saved(1));
    EXPECT_EQ(screen->currentSlot, 2);

    // The current one hands over to the first other slot, and its file stays deleted.
    screen->OnEvent(screen->deleteButtons[2].get(), IEventCallback::kClicked, 0);
    settle();
    answerYes();
    EXPECT_EQ(screen->currentSlot, 0);
    EXPECT_EQ(CPlayerProfile::getInstance().name, u"Ada");
    // Checked after the handover, the moment at which saving the outgoing profile would recreate
    // its file.
    EXPECT_FALSE(saved(2));
    EXPECT_FALSE(screen->slotExists[2]);
    EXPECT_TRUE(screen->slotNames[2].empty());
    EXPECT_TRUE(screen->slotExists[0]);
}

TEST_F(ProfileScreenTest, TheDeletedLastProfileIsNeverWrittenBack) {
    // The only save, so after the deletion there is no other slot to hand over to.
    saveProfile(2, u"Cyd", true);
    ProfileScreen* screen = open();
    screen->OnEvent(screen->deleteButtons[2].get(), IEventCallback::kClicked, 0);
    settle();
    answerYes();
    EXPECT_FALSE(saved(2));
    for (bool exists : screen->slotExists) EXPECT_FALSE(exists);
    // The new-profile popup asks for slot 0 at once.
    auto* popup = top<ProfileCreationScreen>();
    ASSERT_NE(popup, nullptr);
    // A name request carries its slot as an offset from kNameRequest, which is how the answer
    // finds its way back to the right slot.
    EXPECT_EQ(popup->requestId, ProfileScreen::kNameRequest + 0);

    // Leaving the game now must not bring the deleted profile back.
    resetScreenManager();
    CPlayerProfile::release();
    EXPECT_FALSE(saved(2));
}

TEST_F(ProfileScreenTest, AClosedNewProfilePopupLeavesADefaultProfileInSlotZero) {
    saveProfile(1, u"Bea", true);
    ProfileScreen* screen = open();
    // Called directly, this skips the question, so the test calls Show itself to make the screen
    // notice that no profile is left.
    screen->DeleteSlot(1);
    screen->Show();
    settle();
    auto* popup = top<ProfileCreationScreen>();
    ASSERT_NE(popup, nullptr);
    InputEvent esc;
    esc.type = kInputKeyUp;
    esc.code = 27;
    // The key goes straight to the popup, not through the input queue. Closing it without a name
    // makes the screen fill slot 0 by itself.
    popup->HandleEvent(esc);
    settle();
    EXPECT_EQ(getTopScreen(), screen);
    EXPECT_TRUE(screen->slotExists[0]);
    EXPECT_EQ(screen->currentSlot, 0);
    EXPECT_TRUE(saved(0));
    EXPECT_FALSE(saved(1));
}

TEST_F(ProfileScreenTest, ANewProfileInAnEmptySlotBecomesCurrent) {
    saveProfile(0, u"Ada", true);
    CPlayerProfile* first = CPlayerProfile::SelectSlot(0);
    // Both values differ from what a new profile starts with, so the checks below can tell a
    // carried-over setting from a default: the display mode stays false, while the volume returns
    // from 0.2 to 1.0.
    first->fullscreen = false;
    first->sound_volume = 0.2f;
    first->Save();
    ProfileScreen* screen = open();
    screen->OnEvent(screen->nameButtons[3].get(), IEventCallback::kClicked, 0);
    settle();
    createProfile(u"Dot", true);

    const CPlayerProfile& made = CPlayerProfile::getInstance();
    EXPECT_EQ(screen->currentSlot, 3);
    EXPECT_EQ(made.slot, 3);
    EXPECT_EQ(made.name, u"Dot");
    EXPECT_TRUE(made.is_default_profile);
    EXPECT_FALSE(made.nameNotApproved);
    EXPECT_TRUE(made.difficultuHard);
    EXPECT_FALSE(made.fullscreen) << "keeps the display mode of the profile before";
    EXPECT_FLOAT_EQ(made.sound_volume, 1.0f) << "otherwise defaults";
    EXPECT_TRUE(saved(3));
    EXPECT_TRUE(screen->profileChanged);
}

TEST_F(ProfileScreenTest, NamesMayNotRepeatWhateverTheirCase) {
    saveProfile(0, u"\u00C9milie", true);
    saveProfile(2, u"Cyd");
    ProfileScreen* screen = open();

    // Renaming slot 2 to slot 0's name in capitals is refused, and asked again with the refused name.
    screen->OnEvent(screen->renameButtons[2].get(), IEventCallback::kClicked, 0);
    settle();
    ASSERT_NE(top<EditScreen>(), nullptr);
    EXPECT_EQ(top<EditScreen>()->GetText(), u"Cyd");
    // The accented capital is the same in both names; only the letters after it differ in case.
    rename(u"\u00C9MILIE");
    auto* note = top<ConfirmationScreen>();
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, text("same_name_note"));
    answerYes();
    ASSERT_NE(top<EditScreen>(), nullptr);
    EXPECT_EQ(top<EditScreen>()->GetText(), u"\u00C9MILIE");
    EXPECT_EQ(top<EditScreen>()->requestId, ProfileScreen::kNameRequest + 2);

    // Its own name in other letters is accepted; the renamed profile, not current, is saved and slot 0 stays current.
    rename(u"CYD");
    EXPECT_EQ(getTopScreen(), screen);
    EXPECT_EQ(screen->currentSlot, 0);
    EXPECT_EQ(CPlayerProfile::getInstance().slot, 0);
    EXPECT_EQ(screen->slotNames[2], u"CYD");
    // Drops the profile in memory, so that the name below comes from the file.
    CPlayerProfile::release();
    EXPECT_EQ(savedName(2), u"CYD");
}

TEST(ProfileNames, CaseIsIgnoredInEveryAlphabet) {
    struct Row {
        std::u16string a, b;
        bool same;
    };
    // A fixed offset between cases would not do: U+00FF less 0x20 is U+00DF, another letter, while
    // its capital is U+0178. Both small sigmas must match the one capital. The false rows show
    // that a longer name, an accent or a different uncased character still counts as a difference.
    const Row rows[] = {
        {u"ada", u"ADA", true},
        {u"\u00E9mile", u"\u00C9MILE", true},                                          // Latin-1
        {u"\u0142ukasz", u"\u0141UKASZ", true},                                        // Latin Extended-A
        {u"\u00FF", u"\u0178", true},                                                  // y with diaeresis
        {u"\u0436\u0451\u0440", u"\u0416\u0401\u0420", true},                          // Cyrillic
        {u"\u03C3\u03BF\u03C6\u03CC\u03C2", u"\u03A3\u039F\u03A6\u038C\u03A3", true},  // Greek, final sigma
        {u"\u0561\u0562", u"\u0531\u0532", true},                                      // Armenian
        {u"\uFF41", u"\uFF21", true},                                                  // full width
        {u"ada", u"adam", false},
        {u"ada", u"ad\u00E1", false},
        {u"\u4E2D", u"\u4E2E", false},
    };
    for (const Row& row : rows) EXPECT_EQ(sameNameIgnoringCase(row.a, row.b), row.same);
}

TEST_F(ProfileScreenTest, DamagedSavesAreMovedAsideOnceEach) {
    struct Row {
        const char* what;
        std::vector<int> good, damaged;
        int selected;  // -1: the scan meets the damaged current slot
        int named;     // the slot the new-profile popup asks for
    };
    // Slots are never marked default here, so the lowest save is the one the scan meets, damaged
    // or not. In the third row that is slot 1; slot 2 is damaged as well, both are moved aside,
    // and the popup asks for slot 1, the first one met.
    const Row rows[] = {
        {"one damaged slot selected", {0}, {1}, 1, 1},
        {"the scan's current slot damaged", {2}, {0}, -1, 0},
        {"two damaged slots handing over to each other", {}, {1, 2}, -1, 1},
        {"two damaged slots and a good one", {3}, {0, 1}, -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testsupport::TempDir folder;
        testsupport::ScopedEnv data("APPDATA", folder.path().c_str());
        for (int slot : row.good) saveProfile(slot, u"Good" + std::u16string(1, u'0' + slot));
        for (int slot : row.damaged) saveDamaged(slot);
        ProfileScreen* screen = open();
        if (row.selected >= 0) screen->OnEvent(screen->nameButtons[row.selected].get(), IEventCallback::kClicked, 0);
        settle();

        for (int slot : row.damaged) {
            EXPECT_FALSE(saved(slot)) << slot;
            EXPECT_EQ(testsupport::readFile(CPlayerProfile::SaveFilePath(slot) + ".bad"), kDamaged) << slot;
            EXPECT_FALSE(screen->slotExists[slot]) << slot;
        }
        auto* notice = top<ConfirmationScreen>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text, text("corrupted_file"));
        answerYes();
        // Also holds for the rows with two damaged saves: one notice covers both, and the
        // new-profile popup is next on the stack.
        EXPECT_EQ(top<ConfirmationScreen>(), nullptr) << "told once";
        createProfile(u"Eve", false);

        const CPlayerProfile& current = CPlayerProfile::getInstance();
        EXPECT_EQ(current.slot, row.named);
        EXPECT_EQ(current.name, u"Eve");
        EXPECT_FALSE(current.corrupted);
        for (int slot : row.damaged) {
            // The named slot has a file again by now, written for the new profile, so only the
            // other damaged slots must still be without one.
            if (slot != row.named) {
                EXPECT_FALSE(saved(slot)) << "the emptied slot " << slot << " stays empty";
            }
        }
        for (int slot : row.good) EXPECT_TRUE(saved(slot)) << slot;
        resetScreenManager();
        CPlayerProfile::release();
    }
}

TEST_F(ProfileScreenTest, ADamagedProfileDroppedByTheMenuIsSetAsideAndRenamed) {
    saveDamaged(1);
    saveProfile(0, u"Ada");
    // An unreadable save still yields a profile, with its corrupted flag set, rather than null.
    ASSERT_TRUE(CPlayerProfile::SelectSlot(1)->corrupted);
    auto* screen = new ProfileScreen();
    // The screen is not on the stack yet. The file is moved at once, while the request for a new
    // name waits until the screen is shown.
    screen->DropCorruptProfile(1);
    EXPECT_FALSE(saved(1));
    EXPECT_TRUE(kiln::fileExists(CPlayerProfile::SaveFilePath(1) + ".bad"));
    open(screen);
    // No notice is answered first: on this path the new-profile popup is already on top, and it
    // asks for slot 1 although slot 0 holds a good profile.
    createProfile(u"Fay", false);
    EXPECT_EQ(CPlayerProfile::getInstance().slot, 1);
    EXPECT_EQ(CPlayerProfile::getInstance().name, u"Fay");
    EXPECT_TRUE(saved(1));
}

}  // namespace
