/*
 * Turns a WAV image into PCM in two stages: the chunk walk finds where the data chunk ends, then
 * freealut decodes only the bytes up to there. The result is then held to the sample formats,
 * rates and whole frames that an AL buffer can take. A refusal comes back as a text, with the PCM
 * left empty.
 */
#include "kiln/src/sound/al/WavDecoder.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <climits>
#include <cstring>

#include "kiln/src/app/ByteOrder.h"

namespace kiln {

std::string checkWavImage(const uint8_t* bytes, size_t size, size_t& imageLength) {
    imageLength = 0;
    if (!bytes || size < 12) return "too short for a RIFF header";
    // The length is later cast to ALsizei, a signed int.
    if (size > static_cast<size_t>(INT_MAX)) return "too large";
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return "no RIFF WAVE header";
    // freealut's memory reader does not count down what it has consumed, so
    // a chunk claiming more bytes than remain would be read past the end of
    // the image. Every chunk it would read is checked here first.
    size_t at = 12;
    bool haveFormat = false;
    for (;;) {
        // at never exceeds size here, so the subtraction can't wrap.
        if (size - at < 8) return "no data chunk";
        const uint8_t* id = bytes + at;
        const uint32_t length = loadLE32(bytes + at + 4);
        at += 8;
        // Compared with what remains, since at + length could wrap where size_t has 32 bits.
        if (length > size - at) return "a chunk runs past the end of the file";
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (length < 16) return "format chunk too short";
            haveFormat = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (!haveFormat) return "data chunk before the format chunk";
            // A 16-byte format chunk and 1000 data bytes give 12 + 8 + 16 + 8 + 1000 = 1044.
            imageLength = at + length;
            return {};
        }
        at += length;
        if (length & 1) {
            if (at == size) return "no data chunk";
            ++at;  // pad byte
        }
    }
}

int bytesPerFrame(int format) {
    switch (format) {
        case AL_FORMAT_MONO8:
            return 1;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            return 2;
        case AL_FORMAT_STEREO16:
            return 4;
        default:
            return 0;
    }
}

bool decodeWav(const uint8_t* bytes, size_t size, WavPcm& pcm, std::string& error) {
    pcm = WavPcm();
    size_t imageLength = 0;
    error = checkWavImage(bytes, size, imageLength);
    if (!error.empty()) return false;

    alGetError();  // the decoder refuses to start over a pending AL error
    ALenum format = 0;
    ALsizei pcmSize = 0;
    ALfloat frequency = 0.0f;
    void* data = alutLoadMemoryFromFileImage(bytes, static_cast<ALsizei>(imageLength), &format, &pcmSize, &frequency);
    if (!data) {
        const char* reason = alutGetErrorString(alutGetError());
        error = reason ? reason : "not decodable";
        return false;
    }
    // Owned from here on, so the refusals below free the samples by resetting pcm.
    pcm.data.reset(static_cast<uint8_t*>(data));
    const int frame = bytesPerFrame(format);
    if (frame == 0 || pcmSize < 0) {
        error = "unsupported sample format";
        pcm = WavPcm();
        return false;
    }
    // Written as a negated range so that NaN is refused too.
    if (!(frequency >= 1.0f && frequency <= static_cast<float>(INT_MAX / 2))) {
        error = "bad sample rate";
        pcm = WavPcm();
        return false;
    }
    pcm.format = format;
    pcm.frequency = static_cast<int>(frequency);
    // Drops a trailing partial frame: 1003 bytes of 16-bit stereo become 1000.
    pcm.size = pcmSize - pcmSize % frame;
    return true;
}

}  // namespace kiln
