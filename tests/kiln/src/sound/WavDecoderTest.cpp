// WAV images: the chunk walk that keeps the decoder inside the image, and
// what the decoder makes of good and bad files.

#include <AL/al.h>

#include <gtest/gtest.h>

#include <string>

#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "kiln/src/sound/al/WavDecoder.h"

namespace {

// Builds WAV images byte by byte and checks what decodeWav makes of them. The small helpers nest:
// le16 and le32 write little-endian numbers, chunk puts an id and a length before a body, fmt
// fills a format chunk, and riff wraps the chunks in the file header. One table then pairs each
// image with the sound data or the error expected, and a single loop runs it.
std::string le16(uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
// A chunk; `declared` overrides the length written in its header.
std::string chunk(const std::string& id, const std::string& body, long declared = -1) {
    std::string out =
        id + le32(declared < 0 ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(declared)) + body;
    // Chunks start on even offsets, so an odd body gets a pad byte that its length does not count:
    // "abc" is written with length 3 but takes 4 bytes. With a declared length nothing is added,
    // so the header can claim more than the image holds.
    if (declared < 0 && body.size() % 2) out += '\0';
    return out;
}
std::string fmt(int format, int channels, int rate, int bits) {
    // After the rate come the bytes per second and the bytes per frame, both derived: 16-bit
    // stereo at 44100 Hz gives 176400 and 4.
    return chunk("fmt ", le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
                             le16(channels * bits / 8) + le16(bits));
}
std::string riff(const std::string& chunks) {
    // The length covers the 4 bytes of "WAVE" and the chunks, but not the 8 bytes before them.
    return "RIFF" + le32(static_cast<uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

TEST(WavDecoder, DecodesGoodImagesAndRefusesBadOnes) {
    kiln::OpenALSoundManager manager(/*runWorker=*/false);  // the decoder needs the output open
    ASSERT_TRUE(manager.isInitialized());

    const std::string pcm8(100, '\x80');
    const std::string pcm16(400, '\0');
    struct Case {
        const char* what;
        std::string image;
        const char* error;  // null: decodes
        int format;
        int frequency;
        int size;
    };
    // Sizes are in bytes after decoding: 100 u-law bytes become 200, and 10 bytes of 16-bit
    // stereo, with 4 to a frame, keep 8. An error of "" stands for a refusal whose wording is the
    // decoder's own. The odd last chunk is the edge of the walk: stepping over its missing pad
    // byte lands one past the end, which must end the search and not read on.
    const Case cases[] = {
        {"16-bit stereo", riff(fmt(1, 2, 44100, 16) + chunk("data", pcm16)), nullptr, AL_FORMAT_STEREO16, 44100, 400},
        {"8-bit mono", riff(fmt(1, 1, 8000, 8) + chunk("data", pcm8)), nullptr, AL_FORMAT_MONO8, 8000, 100},
        {"u-law becomes 16-bit", riff(fmt(7, 1, 8000, 8) + chunk("data", pcm8)), nullptr, AL_FORMAT_MONO16, 8000, 200},
        {"odd chunk with its pad byte before the data",
         riff(fmt(1, 1, 22050, 16) + chunk("LIST", "abc") + chunk("data", pcm16)), nullptr, AL_FORMAT_MONO16, 22050,
         400},
        {"a part frame at the end is dropped", riff(fmt(1, 2, 22050, 16) + chunk("data", std::string(10, '\0'))),
         nullptr, AL_FORMAT_STEREO16, 22050, 8},
        {"bytes after the data chunk", riff(fmt(1, 1, 8000, 8) + chunk("data", pcm8)) + "trailing", nullptr,
         AL_FORMAT_MONO8, 8000, 100},
        {"too short", "RIFF", "too short for a RIFF header", 0, 0, 0},
        {"no RIFF", "RIFX" + le32(4) + "WAVE" + fmt(1, 1, 8000, 8), "no RIFF WAVE header", 0, 0, 0},
        {"no data chunk", riff(fmt(1, 1, 8000, 8)), "no data chunk", 0, 0, 0},
        {"data longer than the file", riff(fmt(1, 1, 8000, 8) + chunk("data", pcm8, 101)),
         "a chunk runs past the end of the file", 0, 0, 0},
        {"huge data length", riff(fmt(1, 1, 8000, 8) + chunk("data", pcm8, 0xFFFFFFF0)),
         "a chunk runs past the end of the file", 0, 0, 0},
        {"other chunk longer than the file", riff(fmt(1, 1, 8000, 8) + chunk("LIST", "ab", 0x7FFFFFFF)),
         "a chunk runs past the end of the file", 0, 0, 0},
        {"odd last chunk without its pad byte", riff(fmt(1, 1, 8000, 8) + "LIST" + le32(3) + "abc"), "no data chunk", 0,
         0, 0},
        {"data before format", riff(chunk("data", pcm8) + fmt(1, 1, 8000, 8)), "data chunk before the format chunk", 0,
         0, 0},
        {"short format chunk", riff(chunk("fmt ", std::string(14, '\1')) + chunk("data", pcm8)),
         "format chunk too short", 0, 0, 0},
        {"float samples", riff(fmt(3, 1, 8000, 32) + chunk("data", pcm16)), "", 0, 0, 0},
        {"three channels", riff(fmt(1, 3, 8000, 16) + chunk("data", std::string(12, '\0'))), "", 0, 0, 0},
        {"24-bit", riff(fmt(1, 1, 8000, 24) + chunk("data", std::string(12, '\0'))), "", 0, 0, 0},
        {"rate 0", riff(fmt(1, 1, 0, 8) + chunk("data", pcm8)), "bad sample rate", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a null data pointer after a refusal can't be left over from
        // an earlier one.
        kiln::WavPcm pcm;
        std::string error;
        const bool ok = kiln::decodeWav(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size(), pcm, error);
        if (!c.error) {
            ASSERT_TRUE(ok) << error;
            EXPECT_EQ(pcm.format, c.format);
            EXPECT_EQ(pcm.frequency, c.frequency);
            EXPECT_EQ(pcm.size, c.size);
            EXPECT_NE(pcm.data, nullptr);
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(pcm.data, nullptr);
            if (*c.error)
                EXPECT_EQ(error, c.error);
            else
                EXPECT_FALSE(error.empty()) << "the decoder's reason";
        }
    }
}

}  // namespace
