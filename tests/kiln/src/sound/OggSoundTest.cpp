// Streamed Ogg music with the worker running, played in real time on the
// null output.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "kiln/src/sound/al/OggSound.h"
#include "kiln/src/sound/al/OggStream.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/kiln/src/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::OggSound;
using kiln::OpenALSoundManager;
using kiln::ResourceData;
using resourcetest::CapturedOutput;
using namespace soundtest;

namespace {

constexpr int kRate = 48000;
// One 64 KiB buffer holds this many stereo 16-bit frames.
constexpr int kFramesPerBuffer = static_cast<int>(OggSound::kBufferBytes / 4);

class OggSoundTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager.isWorkerRunning()); }

    OggSound* createMusic(int frames, const std::string& fileName = "music.ogg") {
        const std::vector<uint8_t> bytes = oggBytes(frames, 2, kRate);
        testsupport::writeFile(dir.file(fileName), text(bytes));
        ResourceData data(dir.file(fileName), bytes, 0);
        return dynamic_cast<OggSound*>(manager.CreateSound2D(&data));
    }

    testsupport::TempDir dir;
    OpenALSoundManager manager;
};

TEST_F(OggSoundTest, StreamDecodesEveryFrameOnce) {
    const int frames = 3 * kFramesPerBuffer + 1234;
    const std::vector<uint8_t> bytes = oggBytes(frames, 2, kRate);
    kiln::OggStream stream;
    ASSERT_TRUE(stream.openMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(stream.channels(), 2);
    EXPECT_EQ(stream.rate(), kRate);
    std::vector<uint8_t> buffer(OggSound::kBufferBytes);
    size_t total = 0, reads = 0;
    for (size_t got; (got = stream.read(buffer.data(), buffer.size())) > 0; ++reads) {
        total += got;
        if (got < buffer.size()) {
            EXPECT_EQ(stream.read(buffer.data(), buffer.size()), 0u) << "short only at the end";
        }
    }
    EXPECT_EQ(total, static_cast<size_t>(frames) * 4);
    EXPECT_EQ(reads, 4u);
    EXPECT_TRUE(stream.rewind());
    EXPECT_TRUE(stream.atStart());
    EXPECT_EQ(stream.read(buffer.data(), buffer.size()), buffer.size());
}

TEST_F(OggSoundTest, PlayedOnceStreamsAcrossRefillsToTheEnd) {
    const int frames = 3 * kFramesPerBuffer + kFramesPerBuffer / 2;  // 3.5 buffers
    const double seconds = static_cast<double>(frames) / kRate;
    OggSound* music = createMusic(frames);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isOpen());

    const auto start = std::chrono::steady_clock::now();
    music->play();
    ASSERT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->getLength(), static_cast<double>(kFramesPerBuffer) / kRate, 1e-4);
    float latest = 0.0f;
    ASSERT_TRUE(waitFor(
        [&] {
            if (!music->isPlaying()) return true;
            latest = std::max(latest, music->getPlayedTime());
            return false;
        },
        seconds + 5.0));
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(elapsed, seconds - 0.05) << "every buffer of the file was queued and played";
    EXPECT_GT(latest, seconds - 0.1) << "played time counts the finished buffers";

    // Played again, it starts over from the beginning.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    music->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->getPlayedTime(), 0.2f);
    music->stop();
}

TEST_F(OggSoundTest, LoopedMusicRestartsWithoutStopping) {
    // A file ending inside a buffer, and one ending exactly at a buffer's end.
    for (const int frames : {kFramesPerBuffer + kFramesPerBuffer / 3, 2 * kFramesPerBuffer}) {
        SCOPED_TRACE(frames);
        const double seconds = static_cast<double>(frames) / kRate;
        OggSound* music = createMusic(frames, "loop" + std::to_string(frames) + ".ogg");
        ASSERT_NE(music, nullptr);
        music->playLooped();
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(2.5 * seconds);
        while (std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(music->isPlaying());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_GT(music->getPlayedTime(), 2.0 * seconds) << "played time runs on across the loop";

        // A plain play of a looped music lets it end at the file's end.
        music->play();
        EXPECT_TRUE(waitFor([&] { return !music->isPlaying(); }, seconds + 5.0));
    }
}

TEST_F(OggSoundTest, StopEndsPlayingAndPausedMusicAndLeavesStoppedAlone) {
    OggSound* music = createMusic(4 * kFramesPerBuffer);
    ASSERT_NE(music, nullptr);

    music->stop();  // never started: nothing happens
    EXPECT_FALSE(music->isPlaying());

    music->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    music->pause();
    EXPECT_EQ(sourceState(music->source()), AL_PAUSED);
    const float pausedAt = music->getPlayedTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(music->getPlayedTime(), pausedAt) << "a paused music holds its place";
    music->resume();
    EXPECT_TRUE(music->isPlaying());

    music->pause();
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_NE(sourceState(music->source()), AL_PAUSED);
    EXPECT_EQ(music->getPlayedTime(), 0.0f);
    music->stop();
    EXPECT_FALSE(music->isPlaying());

    music->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_LT(music->getPlayedTime(), 0.1f) << "a stopped music starts over";
    music->stop();
}

TEST_F(OggSoundTest, FileThatCannotBeOpenedNeverPlays) {
    const std::string missing = dir.file("missing.ogg");
    const std::vector<uint8_t> bytes = oggBytes(4800);
    CapturedOutput out;
    ResourceData data(missing, bytes, 0);
    OggSound* music = dynamic_cast<OggSound*>(manager.CreateSound2D(&data));
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isOpen());
    EXPECT_TRUE(out.contains("[FATAL_ERROR] OggSound::loadOgg() Loading file '" + missing + "' failed\n"));

    for (const bool looped : {false, true}) {
        looped ? music->playLooped() : music->play();
        EXPECT_FALSE(music->isPlaying());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(music->isPlaying());
        EXPECT_EQ(music->getPlayedTime(), 0.0f);
    }
    music->stop();
}

TEST_F(OggSoundTest, FileWithoutSamplesNeverPlays) {
    const std::vector<uint8_t> bytes = oggBytes(0);
    ASSERT_FALSE(bytes.empty());
    testsupport::writeFile(dir.file("silent.ogg"), text(bytes));
    ResourceData data(dir.file("silent.ogg"), bytes, 0);
    OggSound* music = dynamic_cast<OggSound*>(manager.CreateSound2D(&data));
    ASSERT_NE(music, nullptr);
    music->playLooped();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
