// Sound files from outside: WAV images through the chunk walk and the
// decoder, Ogg Vorbis decoded from memory. Neither may read out of bounds,
// hang or leak, whatever the bytes.

#include <AL/alut.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "kiln/src/sound/al/OggStream.h"
#include "kiln/src/sound/al/WavDecoder.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The WAV decoder needs the output open.
    if (!alutInit(nullptr, nullptr)) std::abort();
    std::atexit([] { alutExit(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kiln::WavPcm pcm;
    std::string error;
    if (kiln::decodeWav(data, size, pcm, error)) {
        const int frame = kiln::bytesPerFrame(pcm.format);
        if (frame == 0 || pcm.size % frame != 0 || pcm.frequency < 1) std::abort();
        volatile uint8_t sink = 0;
        if (pcm.size > 0) sink = sink + pcm.data.get()[pcm.size - 1];
    }

    kiln::OggStream stream;
    if (stream.openMemory(data, size)) {
        std::vector<uint8_t> buffer(65536);
        // Decode at most 4 MiB of PCM per input, then go round once.
        size_t total = 0;
        for (size_t got; total < (4u << 20) && (got = stream.read(buffer.data(), buffer.size())) > 0;) total += got;
        if (stream.rewind()) stream.read(buffer.data(), 4096);
        (void)stream.duration();
    }
    return 0;
}
