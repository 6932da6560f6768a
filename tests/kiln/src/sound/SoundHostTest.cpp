// The sound manager as the device manager holds it, and the last OpenAL
// step of the shutdown, on OpenAL Soft's null output.

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <memory>

#include "kiln/src/resource/ContentManager.h"
#include "kiln/src/sound/SoundBank.h"
#include "kiln/src/sound/SoundManagerHost.h"
#include "kiln/src/sound/al/OpenALContext.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "tests/kiln/src/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using kiln::ContentManager;

// While the host lives the content manager makes sounds through its manager;
// the window state reaches the manager's focus fade; once the host is gone no
// sound can be made, and the manager has closed its own OpenAL output, so
// the shutdown's OpenAL step finds nothing to tear down a second time.
TEST(SoundHost, OwnsTheManagerAndItsContentHooksAndClosesOpenALOnce) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("click.wav"), soundtest::text(soundtest::wavBytes(100)));
    testsupport::writeFile(dir.file("other.wav"), soundtest::text(soundtest::wavBytes(100)));
    testsupport::ScopedCwd cwd(dir.path());
    ContentManager::release();

    auto manager = std::make_unique<kiln::OpenALSoundManager>(/*runWorker=*/false);
    kiln::OpenALSoundManager* raw = manager.get();
    auto host = std::make_unique<kiln::SoundManagerHost>(std::move(manager));
    ASSERT_TRUE(host->isInitialized());
    EXPECT_EQ(host->getSoundManager(), raw);
    EXPECT_NE(ContentManager::getInstance().loadSound("click.wav"), nullptr);
    EXPECT_EQ(raw->getSoundCount(), 1u);

    host->setWindowState(false, true, true);
    EXPECT_FALSE(raw->isWindowActive());
    EXPECT_TRUE(raw->isWindowLocked());
    EXPECT_TRUE(raw->isFullscreen());
    raw->updateSounds();
    EXPECT_EQ(raw->getFocusFade(), 0.0f);  // fullscreen and inactive: silent at once

    host.reset();
    EXPECT_EQ(ContentManager::getInstance().loadSound("other.wav"), nullptr);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(kiln::releaseCurrentOpenALContext());
    ContentManager::release();
}

// Sounds live as long as the manager that made them: a host that goes takes
// the shared bank's and the content cache's sounds with it, and the next
// host's loads of the same names and files make fresh sounds.
TEST(SoundHost, ASecondHostLoadsFreshSoundsNotTheFirstOnesLeftovers) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("click.wav"), soundtest::text(soundtest::wavBytes(100)));
    testsupport::writeFile(dir.file("plain.wav"), soundtest::text(soundtest::wavBytes(100)));
    testsupport::ScopedCwd cwd(dir.path());
    ContentManager::release();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto manager = std::make_unique<kiln::OpenALSoundManager>(/*runWorker=*/false);
        kiln::OpenALSoundManager* raw = manager.get();
        kiln::SoundManagerHost host(std::move(manager));
        {
            kiln::SoundBank bank;
            ASSERT_TRUE(bank.LoadSound("click.wav", "click"));
            // Reaching into a deleted sound here is what sanitizers would catch.
            bank.get("click")->setVolume(0.5f);
        }
        ASSERT_NE(ContentManager::getInstance().loadSound("plain.wav"), nullptr);
        EXPECT_EQ(raw->getSoundCount(), 2u) << "both sounds made by this manager";
    }
    EXPECT_EQ(kiln::SoundBank::getShared("click"), nullptr);
    EXPECT_FALSE(ContentManager::getInstance().hasObject("plain.wav", ContentManager::kSoundCache));
    ContentManager::release();
}

// A context still current (opened without the sound manager) is made
// non-current, destroyed and its device closed; a second call does nothing.
TEST(SoundHost, TheShutdownClosesAContextLeftOpen) {
    ALCdevice* device = alcOpenDevice(nullptr);
    ASSERT_NE(device, nullptr);
    ALCcontext* context = alcCreateContext(device, nullptr);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(alcMakeContextCurrent(context));

    EXPECT_TRUE(kiln::releaseCurrentOpenALContext());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(kiln::releaseCurrentOpenALContext());
}

}  // namespace
