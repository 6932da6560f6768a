// Sound banks over the content manager's sound cache and the OpenAL manager.

#include <gtest/gtest.h>

#include <memory>

#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/sound/SoundBank.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/kiln/src/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::ContentManager;
using kiln::OpenALSoundManager;
using kiln::Sound;
using kiln::SoundBank;
using resourcetest::CapturedOutput;
using resourcetest::ScopedCwd;
using namespace soundtest;

namespace {

// A working folder with a few sounds, the manager and the content manager
// wired as at start-up.
class SoundBankTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the address of hooks is good to hand
    // out. The release drops whatever an earlier test left in the content manager before this
    // fixture's hooks go in. The sounds are later loaded by relative paths, which the changed
    // working folder makes valid.
    SoundBankTest() {
        testsupport::writeFile(dir.file("store/sfx/button.wav"), text(wavBytes(2205)));
        testsupport::writeFile(dir.file("store/sfx/other.wav"), text(wavBytes(2205)));
        testsupport::writeFile(dir.file("store/sfx/readme.txt"), "not a sound");
        testsupport::writeFile(dir.file("store/music/main_menu.ogg"), text(oggBytes(48000)));
        cwd = std::make_unique<ScopedCwd>(dir.path());
        ContentManager::release();
        ContentManager::getInstance().setSoundHooks(&hooks);
    }
    void SetUp() override {
        // These checks are here and not in the constructor because a fatal gtest assertion cannot
        // be used in one.
        ASSERT_EQ(output.problem(), "");
        ASSERT_TRUE(manager.isInitialized());
    }
    ~SoundBankTest() override {
        // The order matters. The shared bank hands its sounds back through the hooks, so it goes
        // while they are still set. The hooks are then unset before the hooks and manager members
        // are destroyed, or the content manager would keep a dangling pointer.
        SoundBank::releaseSharedBank();
        ContentManager::getInstance().setSoundHooks(nullptr);
        ContentManager::release();
    }

    // Declared before cwd, so the old working folder is restored before this one is removed.
    testsupport::TempDir dir;
    std::unique_ptr<ScopedCwd> cwd;
    // Nothing plays on the loopback output unless rendered: a started sound
    // stays playing however long the test takes.
    LoopbackOutput output;
    // Takes up the context that output has just made current, so it has to follow output. The
    // hooks below refer to this manager and so come after it.
    OpenALSoundManager manager{/*runWorker=*/false, OpenALSoundManager::Output::kCurrentContext};
    kiln::SoundManagerContentHooks hooks{manager};
};

TEST_F(SoundBankTest, ANameKnownToAnyBankGetsTheSameSound) {
    SoundBank first, second;
    ASSERT_TRUE(first.LoadSound("store/sfx/button.wav", "sfx_click"));
    Sound* click = first.get("sfx_click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(SoundBank::getShared("sfx_click"), click);

    // Another bank, another file, the same name: the first sound, and the file is never opened.
    CapturedOutput out;
    // No bonus.wav was written in the fixture, so an attempt to open it would show up as a failed
    // lookup in the output. The load still counts as a success because the name has a sound.
    EXPECT_TRUE(second.LoadSound("store/sfx/bonus.wav", "sfx_click"));
    EXPECT_EQ(second.get("sfx_click"), click);
    EXPECT_EQ(out.count("[WARNING] SoundBank::LoadSound() Sound 'sfx_click' is already loaded from "
                        "'store/sfx/button.wav'; 'store/sfx/bonus.wav' is not loaded\n"),
              1);
    EXPECT_FALSE(out.contains("Can't locate resource"));
    EXPECT_EQ(manager.getSoundCount(), 1u);

    // The same bank and file again: true, nothing changes, nothing is said.
    CapturedOutput quiet;
    EXPECT_TRUE(first.LoadSound("store/sfx/button.wav", "sfx_click"));
    // The path with backslashes is taken as the same file as the one with slashes; otherwise this
    // call would give the warning seen above.
    EXPECT_TRUE(first.LoadSound("store\\sfx\\button.wav", "sfx_click"));
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(quiet.text(), "");
}

// Three names are bound, but the sound cache goes by file, so the manager makes a single sound.
TEST_F(SoundBankTest, NamesOfOneFileShareOneSound) {
    SoundBank bank;
    ASSERT_TRUE(bank.LoadSound("store/sfx/button.wav", "a"));
    ASSERT_TRUE(bank.LoadSound("store/sfx/button.wav", "b"));
    ASSERT_TRUE(bank.LoadSound("store/sfx/button.wav"));  // no name: the path is the name
    EXPECT_EQ(bank.get("a"), bank.get("b"));
    EXPECT_EQ(bank.get("store/sfx/button.wav"), bank.get("a"));
    // The volume belongs to the sound and not to the name, so a change made through one name is
    // heard through the others.
    bank.get("a")->setVolume(0.3f);
    EXPECT_FLOAT_EQ(bank.get("b")->getVolume(), 0.3f);
    EXPECT_EQ(manager.getSoundCount(), 1u);

    EXPECT_EQ(bank.get("unknown"), nullptr);
    EXPECT_EQ(bank.size(), 3u) << "a lookup adds nothing";
}

TEST_F(SoundBankTest, AFileThatGivesNoSoundBindsNothing) {
    SoundBank bank;
    CapturedOutput out;
    // The file exists but holds plain text, so it is the decoding that fails and not the search
    // for the file.
    EXPECT_FALSE(bank.LoadSound("store/sfx/readme.txt", "sfx_readme"));
    EXPECT_TRUE(out.contains("[WARNING] SoundBank::LoadSound() Loading sound from 'store/sfx/readme.txt' failed\n"));
    EXPECT_EQ(bank.get("sfx_readme"), nullptr);
    // The failed name must stay out of the shared bank too, or later loads of it in any bank would
    // count as already done.
    EXPECT_EQ(SoundBank::getShared("sfx_readme"), nullptr);
    EXPECT_EQ(bank.size(), 0u);
    // A null path is refused with false.
    EXPECT_FALSE(bank.LoadSound(nullptr, "sfx_nothing"));
}

TEST_F(SoundBankTest, StopClearAndDestroyStopButNeverFree) {
    SoundBank keeper;
    ASSERT_TRUE(keeper.LoadSound("store/music/main_menu.ogg", "music_main_menu"));
    ASSERT_TRUE(keeper.LoadSound("store/sfx/button.wav", "sfx_click"));
    Sound* music = keeper.get("music_main_menu");
    Sound* click = keeper.get("sfx_click");
    {
        // A second bank binding the same name gets the same sound object. Its destructor at the
        // end of this block stops that sound, although keeper still names it.
        SoundBank screen;
        ASSERT_TRUE(screen.LoadSound("store/music/main_menu.ogg", "music_main_menu"));
        music->playLooped();
        // Makes the check after the block meaningful: the music was running until the bank went.
        ASSERT_TRUE(music->isPlaying());
    }
    EXPECT_FALSE(music->isPlaying()) << "destroying a bank stops a music another bank names";

    click->playLooped();
    music->playLooped();
    // Stops the sounds but keeps the names bound, whereas clear() below stops them and drops the
    // names as well.
    keeper.stopAll();
    EXPECT_FALSE(click->isPlaying());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(keeper.size(), 2u);

    click->playLooped();
    keeper.clear();
    EXPECT_FALSE(click->isPlaying());
    EXPECT_EQ(keeper.size(), 0u);
    EXPECT_EQ(SoundBank::getShared("sfx_click"), click) << "the shared bank still holds it";
    // Both sounds outlive the clear, so the pointers taken at the top of the test are still good.
    EXPECT_EQ(manager.getSoundCount(), 2u);

    // Loading again after the clear binds the same sound.
    EXPECT_TRUE(keeper.LoadSound("store/sfx/button.wav", "sfx_click"));
    EXPECT_EQ(keeper.get("sfx_click"), click);
}

TEST_F(SoundBankTest, ReleasingTheSharedBankHandsEverySoundBack) {
    {
        // In a block of its own so that the bank is gone before the shared bank is released. A
        // bank that lived on would hold pointers to sounds already handed back and would try to
        // stop them in its destructor.
        SoundBank bank;
        ASSERT_TRUE(bank.LoadSound("store/sfx/button.wav", "sfx_click"));
        ASSERT_TRUE(bank.LoadSound("store/sfx/button.wav", "sfx_click_again"));
        ASSERT_TRUE(bank.LoadSound("store/music/main_menu.ogg", "music_main_menu"));
        bank.get("music_main_menu")->playLooped();
    }
    // Three names but two files, so two sounds.
    ASSERT_EQ(manager.getSoundCount(), 2u);
    SoundBank::releaseSharedBank();
    // The click sound was bound under two names and has to be handed back just once.
    EXPECT_EQ(manager.getSoundCount(), 0u);
    EXPECT_EQ(SoundBank::getShared("sfx_click"), nullptr);
    // The content cache must forget the file as well; an entry left there would give the next load
    // a sound that no longer exists.
    EXPECT_FALSE(ContentManager::getInstance().hasObject("store/sfx/button.wav", ContentManager::kSoundCache));

    // The names can be loaded again afterwards, from fresh sounds.
    SoundBank bank;
    EXPECT_TRUE(bank.LoadSound("store/sfx/button.wav", "sfx_click"));
    EXPECT_EQ(manager.getSoundCount(), 1u);
}

TEST_F(SoundBankTest, WithoutOutputLoadsSucceedAndPlaysAreSilent) {
    // A second manager cannot start ALUT while the fixture's manager holds it.
    OpenALSoundManager silent(/*runWorker=*/false);
    ASSERT_FALSE(silent.isInitialized());
    kiln::SoundManagerContentHooks silentHooks(silent);
    // From here loads go to the manager without output, which makes EmptySound objects. A load
    // therefore succeeds, and game code needs no special case for a machine without sound.
    ContentManager::getInstance().setSoundHooks(&silentHooks);

    SoundBank bank;
    ASSERT_TRUE(bank.LoadSound("store/sfx/button.wav", "sfx_click"));
    ASSERT_TRUE(bank.LoadSound("store/music/main_menu.ogg", "music_main_menu"));
    for (const char* name : {"sfx_click", "music_main_menu"}) {
        Sound* sound = bank.get(name);
        ASSERT_NE(dynamic_cast<kiln::EmptySound*>(sound), nullptr) << name;
        sound->playLooped();
        EXPECT_FALSE(sound->isPlaying());
    }
    bank.clear();
    // Has to happen while silentHooks are still set, because the shared bank's sounds come from
    // the silent manager, and that manager ends with this test, before the fixture's destructor
    // runs.
    SoundBank::releaseSharedBank();
    // silentHooks is local to this test, so the content manager must point at the fixture's hooks
    // again before it goes out of scope.
    ContentManager::getInstance().setSoundHooks(&hooks);
}

}  // namespace
