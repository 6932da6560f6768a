// Streamed Ogg music on a loopback output: the test renders the output a
// tick at a time and runs the manager's tick after each, as its worker would
// (the tick refills the stream's buffers).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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

// The output's rate: the music plays without resampling, its place exact.
constexpr int kRate = soundtest::LoopbackOutput::kRate;
// One 64 KiB buffer holds this many stereo 16-bit frames.
constexpr int kFramesPerBuffer = static_cast<int>(OggSound::kBufferBytes / 4);
// With 65536-byte buffers and 4 bytes a frame this is 16384 / 48000, about 0.341 s, the unit in
// which the tests below reckon file lengths and time limits.
constexpr double kBufferSeconds = static_cast<double>(kFramesPerBuffer) / kRate;
constexpr double kTick = LoopbackManager::kTick;

class OggSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here skips the test body. The worker has to be off because the tests
        // run the manager's tick themselves; a second thread refilling the same stream would make
        // the times depend on the wall clock.
        ASSERT_EQ(loopback.output.problem(), "");
        ASSERT_TRUE(manager.isInitialized());
        ASSERT_FALSE(manager.isWorkerRunning());
    }

    // Puts the same bytes on disk and into the ResourceData, since the sound opens its file by
    // path and the bytes alone are not enough. The cast gives null when the manager returns some
    // other kind of sound, so callers check the result first. The pointer is not the caller's to
    // delete: the sound stays with the manager.
    OggSound* createMusic(int frames, const std::string& fileName = "music.ogg") {
        const std::vector<uint8_t> bytes = oggBytes(frames, 2, kRate);
        testsupport::writeFile(dir.file(fileName), text(bytes));
        ResourceData data(dir.file(fileName), bytes, 0);
        return dynamic_cast<OggSound*>(manager.CreateSound2D(&data));
    }

    // Declared first and so destroyed last: the manager and its sounds are gone before the folder
    // with their files is.
    testsupport::TempDir dir;
    LoopbackManager loopback;
    // A reference into loopback, so it has to be declared after it.
    OpenALSoundManager& manager = loopback.manager;
};

// 3 * 16384 + 1234 is 50386 frames, or 201544 bytes: three reads of 65536 bytes and a fourth of
// 4936.
TEST_F(OggSoundTest, StreamDecodesEveryFrameOnce) {
    const int frames = 3 * kFramesPerBuffer + 1234;
    const std::vector<uint8_t> bytes = oggBytes(frames, 2, kRate);
    kiln::OggStream stream;
    ASSERT_TRUE(stream.openMemory(bytes.data(), bytes.size()));
    EXPECT_EQ(stream.channels(), 2);
    EXPECT_EQ(stream.rate(), kRate);
    std::vector<uint8_t> buffer(OggSound::kBufferBytes);
    size_t total = 0, reads = 0;
    // The read that returns 0 ends the loop before the increment, so reads counts just those that
    // gave data.
    for (size_t got; (got = stream.read(buffer.data(), buffer.size())) > 0; ++reads) {
        total += got;
        // A short read in mid-file would leave a partly filled buffer in the stream, so one is
        // accepted only if the next read gives nothing.
        if (got < buffer.size()) {
            EXPECT_EQ(stream.read(buffer.data(), buffer.size()), 0u) << "short only at the end";
        }
    }
    EXPECT_EQ(total, static_cast<size_t>(frames) * 4);
    EXPECT_EQ(reads, 4u);
    // Rewinding has to work from the very end of the data, as a loop does it, and has to give a
    // full buffer again rather than the end once more.
    EXPECT_TRUE(stream.rewind());
    EXPECT_TRUE(stream.atStart());
    EXPECT_EQ(stream.read(buffer.data(), buffer.size()), buffer.size());
}

TEST_F(OggSoundTest, PlayedOnceStreamsAcrossRefillsToTheEnd) {
    // 57344 frames, about 1.195 s. The half buffer at the end makes the last refill a short one.
    const int frames = 3 * kFramesPerBuffer + kFramesPerBuffer / 2;  // 3.5 buffers
    const double seconds = static_cast<double>(frames) / kRate;
    OggSound* music = createMusic(frames);
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->isOpen());

    music->play();
    ASSERT_TRUE(music->isPlaying());
    // The length reported for a streamed music is that of one buffer, about 0.341 s here, and not
    // that of the 1.195 s file. Code that needs the length of the whole file cannot take it from
    // this call.
    EXPECT_NEAR(music->getLength(), kBufferSeconds, 1e-4);
    // After every tick the played time, finished buffers included, is the
    // time rendered; the music stops once the whole file has played.
    const double start = loopback.seconds();
    const bool ended = loopback.advanceUntil(
        [&] {
            // Checked before the time, because a music that has ended no longer follows the
            // rendered clock and the comparison below would fail on its last tick.
            if (!music->isPlaying()) return true;
            const double at = loopback.seconds() - start;
            EXPECT_NEAR(music->getPlayedTime(), at, 1e-4) << "at " << at;
            return false;
        },
        seconds + 0.1);
    const double endedAt = loopback.seconds() - start;
    ASSERT_TRUE(ended) << "still playing " << endedAt << " s into a " << seconds << " s file";
    EXPECT_GE(endedAt, seconds) << "every buffer of the file was queued and played";
    // The end is seen at a tick, so it may come up to one tick late, but not a whole tick or more.
    EXPECT_LT(endedAt, seconds + kTick) << "it stops at the file's end";

    // Played again, it starts over from the beginning.
    loopback.advance(0.02);
    music->play();
    EXPECT_TRUE(music->isPlaying());
    // Exactly zero, since nothing has been rendered since play(): neither the first run's time nor
    // the 0.02 s of silence is counted.
    EXPECT_EQ(music->getPlayedTime(), 0.0f);
    loopback.advance(0.1);
    EXPECT_NEAR(music->getPlayedTime(), 0.1f, 1e-4f);
    music->stop();
}

TEST_F(OggSoundTest, LoopedMusicRestartsWithoutStopping) {
    // A file ending inside a buffer, and one ending exactly at a buffer's end.
    for (const int frames : {kFramesPerBuffer + kFramesPerBuffer / 3, 2 * kFramesPerBuffer}) {
        SCOPED_TRACE(frames);
        // The two lengths are 21845 frames, about 0.455 s, and 32768 frames, about 0.683 s. In the
        // first the wrap falls inside a buffer; in the second the data runs out just as a buffer
        // is full, so the next read is the one that finds the end.
        const double seconds = static_cast<double>(frames) / kRate;
        // The first music is still held by the manager when the second is made, so each length
        // gets a file of its own.
        OggSound* music = createMusic(frames, "loop" + std::to_string(frames) + ".ogg");
        ASSERT_NE(music, nullptr);
        music->playLooped();
        const double start = loopback.seconds();
        // Two and a half passes cross the loop point twice and leave the music in the middle of a
        // pass, where the switch to a plain play is the harder case.
        while (loopback.seconds() - start < 2.5 * seconds) {
            loopback.advance(kTick);
            const double at = loopback.seconds() - start;
            ASSERT_TRUE(music->isPlaying()) << "at " << at;
            ASSERT_NEAR(music->getPlayedTime(), at, 1e-4) << "played time runs on across the loop";
        }

        // A plain play of a looped music lets it end at the file's end: after
        // what is queued (two buffers at most) and the rest of that pass.
        music->play();
        ASSERT_TRUE(loopback.advanceUntil([&] { return !music->isPlaying(); }, 2 * kBufferSeconds + seconds + kTick))
            << "still playing";
        const double endedAt = loopback.seconds() - start;
        // An end that falls exactly on a pass boundary may come out a hair below it in floating
        // point, and fmod would then give nearly a whole pass instead of nearly 0. The added
        // nanosecond pushes it over, so what remains is just the delay until the next tick.
        EXPECT_LT(std::fmod(endedAt + 1e-9, seconds), kTick)
            << "ended " << endedAt << " s in, not at the end of a " << seconds << " s pass";
    }
}

TEST_F(OggSoundTest, StopEndsPlayingAndPausedMusicAndLeavesStoppedAlone) {
    OggSound* music = createMusic(4 * kFramesPerBuffer);
    ASSERT_NE(music, nullptr);

    music->stop();  // never started: nothing happens
    EXPECT_FALSE(music->isPlaying());

    music->play();
    loopback.advance(0.1);
    music->pause();
    // Asks OpenAL for the source's own state, so that a source which ran dry and stopped is not
    // mistaken for a paused one.
    EXPECT_EQ(sourceState(music->source()), AL_PAUSED);
    const float pausedAt = music->getPlayedTime();
    EXPECT_NEAR(pausedAt, 0.1f, 1e-4f);
    // Two queued buffers last about 0.683 s, so a source that was secretly still running would
    // have used them up in this second.
    loopback.advance(1.0);  // longer than its queued buffers last
    EXPECT_EQ(sourceState(music->source()), AL_PAUSED);
    EXPECT_EQ(music->getPlayedTime(), pausedAt) << "a paused music holds its place";
    music->resume();
    EXPECT_TRUE(music->isPlaying());
    loopback.advance(0.05);
    // 0.1 s before the pause and 0.05 s after it; the second spent paused is not counted.
    EXPECT_NEAR(music->getPlayedTime(), 0.15f, 1e-4f) << "and goes on from it";

    music->pause();
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    // Stopping has to reach a paused source too. Left paused, it would keep its old buffers and
    // its place.
    EXPECT_NE(sourceState(music->source()), AL_PAUSED);
    EXPECT_EQ(music->getPlayedTime(), 0.0f);
    music->stop();
    EXPECT_FALSE(music->isPlaying());

    music->play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->getPlayedTime(), 0.0f) << "a stopped music starts over";
    music->stop();
}

// The bytes are a valid Ogg file, but nothing is written at the path, so opening fails. The caller
// still gets a sound object, one that refuses to play, and not null.
TEST_F(OggSoundTest, FileThatCannotBeOpenedNeverPlays) {
    const std::string missing = dir.file("missing.ogg");
    const std::vector<uint8_t> bytes = oggBytes(4800);
    // Has to exist before the sound is created, as the error is printed during the load.
    CapturedOutput out;
    ResourceData data(missing, bytes, 0);
    OggSound* music = dynamic_cast<OggSound*>(manager.CreateSound2D(&data));
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isOpen());
    EXPECT_TRUE(out.contains("[FATAL_ERROR] OggSound::loadOgg() Loading file '" + missing + "' failed\n"));

    for (const bool looped : {false, true}) {
        looped ? music->playLooped() : music->play();
        EXPECT_FALSE(music->isPlaying());
        // Lets the manager's tick run as well, since a refill could otherwise start a music that
        // play() had refused.
        loopback.advance(0.03);
        EXPECT_FALSE(music->isPlaying());
        EXPECT_EQ(music->getPlayedTime(), 0.0f);
    }
    music->stop();
}

// The file opens but holds no frames. Looping is the hard case: rewinding at the end gives nothing
// again, so a refill that kept trying until it had data would not return.
TEST_F(OggSoundTest, FileWithoutSamplesNeverPlays) {
    const std::vector<uint8_t> bytes = oggBytes(0);
    ASSERT_FALSE(bytes.empty());
    testsupport::writeFile(dir.file("silent.ogg"), text(bytes));
    ResourceData data(dir.file("silent.ogg"), bytes, 0);
    OggSound* music = dynamic_cast<OggSound*>(manager.CreateSound2D(&data));
    ASSERT_NE(music, nullptr);
    music->playLooped();
    EXPECT_FALSE(music->isPlaying());
    loopback.advance(0.03);
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
