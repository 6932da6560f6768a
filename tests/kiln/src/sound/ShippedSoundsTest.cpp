// The interface sounds, the music and the films' soundtracks the build
// writes into the working folder.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kiln/src/sound/al/OggStream.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "kiln/src/sound/al/WavDecoder.h"
#include "tests/support/TestSupport.h"
#include "tools/buildpaths/BuildPaths.h"

namespace {

std::string runFolder() {
    return buildpaths::runDir();
}

TEST(ShippedSounds, ButtonClickIsAShortWav) {
    kiln::OpenALSoundManager manager(/*runWorker=*/false);
    ASSERT_TRUE(manager.isInitialized());
    const std::string bytes = testsupport::readFile(runFolder() + "/store/sfx/button.wav");
    kiln::WavPcm pcm;
    std::string error;
    ASSERT_TRUE(kiln::decodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pcm, error)) << error;
    // Bytes divided by bytes per frame give frames, and frames divided by the rate give seconds:
    // 8820 bytes at 2 bytes a frame and 44100 Hz are 0.1 s. The cast comes first so that no step
    // is an integer division.
    const double seconds = static_cast<double>(pcm.size) / kiln::bytesPerFrame(pcm.format) / pcm.frequency;
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 0.5);
}

// A stereo, audible loop of `minSeconds` to `maxSeconds` whose end flows
// into its start: the step where the loop wraps is no bigger than a usual
// step from one sample to the next.
void expectSeamlessLoop(const std::string& file, double minSeconds, double maxSeconds) {
    kiln::OggStream stream;
    // A fatal assertion leaves just this helper, not the test that called it, so a loop over
    // several files goes on to the next one.
    ASSERT_TRUE(stream.openFile(runFolder() + "/" + file)) << file;
    EXPECT_EQ(stream.channels(), 2) << file;
    EXPECT_GE(stream.duration(), minSeconds) << file;
    EXPECT_LE(stream.duration(), maxSeconds) << file;

    // The 4096 spare frames make up for rounding in the duration. Without them the single read
    // below might miss the tail, and the seam would be measured at the wrong frame.
    std::vector<int16_t> samples(static_cast<size_t>(stream.duration() * stream.rate() + 4096) * 2);
    const size_t bytes = stream.read(reinterpret_cast<uint8_t*>(samples.data()), samples.size() * 2);
    samples.resize(bytes / 2);
    // More than two stereo frames, so the division by size - 2 below cannot be by zero and the
    // first and last frames are different ones.
    ASSERT_GT(samples.size(), 4u) << file;
    double energy = 0.0, steps = 0.0;
    for (size_t i = 0; i < samples.size(); ++i) {
        energy += static_cast<double>(samples[i]) * samples[i];
        // Samples alternate left and right, so the one two places back is the previous sample of
        // the same channel. The subtraction is done in int, where even 32767 - (-32768) fits.
        if (i >= 2) steps += std::abs(samples[i] - samples[i - 2]);
    }
    // The root mean square of the samples; 1000 is about 3% of the 16-bit full scale.
    EXPECT_GT(std::sqrt(energy / samples.size()), 1000.0) << file << " audible";
    // The mean step over both channels. With a mean of 200, a jump of 600 or more at the wrap
    // fails.
    const double usualStep = steps / static_cast<double>(samples.size() - 2);
    for (size_t channel = 0; channel < 2; ++channel)
        EXPECT_LT(std::abs(samples[samples.size() - 2 + channel] - samples[channel]), 3.0 * usualStep)
            << file << " channel " << channel;
}

TEST(ShippedSounds, MenuMusicIsAStereoLoopWithoutASeam) {
    expectSeamlessLoop("store/music/main_menu.ogg", 20.0, 40.0);
}

TEST(ShippedSounds, EveryRoundTrackIsAStereoLoopWithoutASeam) {
    for (const char* file : {"store/music/story_1.ogg", "store/music/story_2.ogg", "store/music/story_3.ogg",
                             "store/music/story_4.ogg", "store/music/quest_1.ogg", "store/music/quest_2.ogg",
                             "store/music/quest_3.ogg", "store/music/puzzle_1.ogg", "store/music/puzzle_2.ogg",
                             "store/music/puzzle_3.ogg", "store/music/puzzle_4.ogg", "store/music/puzzle_5.ogg"})
        expectSeamlessLoop(file, 15.0, 40.0);
}

// The films' soundtracks: stereo, audible, as long as their twelve-second
// films, and faded to silence at their end (they do not loop).
TEST(ShippedSounds, EachFilmSoundtrackLastsItsFilmAndFadesOut) {
    for (const char* file : {"store/music/GLS_Main_v10_m2.ogg", "screens/move/Outro_Animatic_1.4_2.ogg"}) {
        SCOPED_TRACE(file);
        kiln::OggStream stream;
        ASSERT_TRUE(stream.openFile(runFolder() + "/" + file));
        EXPECT_EQ(stream.channels(), 2);
        EXPECT_NEAR(stream.duration(), 12.0, 0.05);
        // Room for the whole file in one read, with spare frames against rounding.
        std::vector<int16_t> samples(static_cast<size_t>(stream.duration() * stream.rate() + 4096) * 2);
        // The read runs first, as the argument, into the full-sized vector; the resize then cuts
        // it down to the samples really decoded.
        samples.resize(stream.read(reinterpret_cast<uint8_t*>(samples.data()), samples.size() * 2) / 2);
        // Both arguments count single samples, not stereo frames, and count must not be 0.
        const auto loudness = [&samples](size_t from, size_t count) {
            double energy = 0.0;
            for (size_t i = from; i < from + count; ++i) energy += static_cast<double>(samples[i]) * samples[i];
            return std::sqrt(energy / static_cast<double>(count));
        };
        // A tenth of a second in samples: 9600 at 48000 Hz. Doubling after the division keeps the
        // number even, so it covers whole stereo frames.
        const size_t tenth = static_cast<size_t>(stream.rate()) / 10 * 2;
        // Two seconds at least, which also keeps the unsigned subtraction below from wrapping
        // round.
        ASSERT_GT(samples.size(), 20 * tenth);
        EXPECT_GT(loudness(0, samples.size()), 1000.0) << "audible";
        // The last 50 ms, held to a tenth of the level asked of the whole track.
        EXPECT_LT(loudness(samples.size() - tenth / 2, tenth / 2), 100.0) << "silent at its end";
    }
}

}  // namespace
