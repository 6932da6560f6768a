#pragma once
// WAV file images to PCM, decoded by freealut.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace kiln {

struct WavPcm {
    struct FreeDeleter {
        void operator()(void* p) const { std::free(p); }
    };
    int format = 0;     // AL buffer format: mono or stereo, 8 or 16 bits
    int frequency = 0;  // samples per second
    int size = 0;       // bytes of PCM, a whole number of frames
    std::unique_ptr<uint8_t, FreeDeleter> data;
};

// Walks the RIFF chunks of a WAV image (all fields little-endian) the way the
// decoder reads them and checks that every read stays inside the image: a
// "RIFF" ... "WAVE" header, then chunks of a four-byte id and a 32-bit length,
// each padded to an even length, with a "fmt " chunk of at least 16 bytes
// before the "data" chunk. On success `imageLength` is the end of the data
// chunk and the answer is empty; else the answer says what is wrong.
std::string checkWavImage(const uint8_t* bytes, size_t size, size_t& imageLength);

// Decodes PCM (8 or 16 bits) and u-law WAV images of one or two channels.
// freealut must be initialised with a current context. False with the reason
// in `error` for anything else.
bool decodeWav(const uint8_t* bytes, size_t size, WavPcm& pcm, std::string& error);

// Bytes per frame of an AL buffer format; 0 for a format this code never makes.
int bytesPerFrame(int format);

}  // namespace kiln
