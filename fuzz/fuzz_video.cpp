// Video files from outside: any bytes as a Matroska/WebM colour stream (and
// as its own alpha twin), opened, decoded frame by frame to past the end,
// rewound and decoded again. Nothing may crash, hang or read out of bounds.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kiln/src/graphics/WebMVideo.h"

namespace {

std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    g_path = std::string(dir) + "/fuzz_video_" + std::to_string(getpid()) + ".mkv";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(g_path.c_str(), "wb");
    if (!file) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);

    auto* video = new kiln::WebMVideo;
    video->setStreams(g_path, (size & 1) ? g_path : std::string());
    video->play();
    for (int step = 0; step < 12 && !video->hasEnded(); ++step) {
        video->decodeStep();
        video->advance(2.0f / 30.0f);
    }
    video->setPlayTime(0.0f);
    video->decodeStep();
    video->stop();
    video->release();
    std::remove(g_path.c_str());
    return 0;
}
