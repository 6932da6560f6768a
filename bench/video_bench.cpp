// Decoding a 720p clip: through the video's own path (decode step with the
// conversion into the power-of-two RGB buffers, colour and alpha twin)
// against FFmpeg's bare decode of the same files (no conversion). Each
// iteration decodes the whole clip once.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kiln/src/graphics/WebMVideo.h"
#include "tools/media/clipgen/ClipEncode.h"

namespace {

// Sets the length of the generated clip, the bound of the stepping loop and the item count of both
// benchmarks, so their rates stay comparable when it changes.
constexpr int kFrames = 30;

// The static local writes the clip once per process, on the first call, and later calls return the
// same path. Both benchmarks call this ahead of their timed loops, so encoding is not measured.
const std::string& clipPath() {
    static const std::string path = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "g4_video_bench").string();
        const std::string file = dir + "/clip720.mkv";
        clipgen::ClipShape shape{1280, 720, kFrames, 30};
        clipgen::writeClip(
            file, shape,
            [](int index, uint8_t* rgba) {
                for (int y = 0; y < 720; ++y)
                    for (int x = 0; x < 1280; ++x) {
                        uint8_t* p = rgba + (static_cast<size_t>(y) * 1280 + x) * 4;
                        // The cast keeps the low eight bits, so the ramp wraps: at x = 1279 and
                        // index 29 the sum is 255 + 116 = 371, stored as 115. The index term
                        // shifts the ramp by four levels a frame.
                        p[0] = static_cast<uint8_t>(x / 5 + index * 4);
                        p[1] = static_cast<uint8_t>(y / 3);
                        p[2] = static_cast<uint8_t>((x + y + index * 8) / 8);
                        // A checkerboard of 40-pixel squares, alpha 255 or 40. Adding the index
                        // swaps the two values on every frame, so the alpha changes over the whole
                        // picture.
                        p[3] = static_cast<uint8_t>(((x / 40 + y / 40 + index) & 1) ? 255 : 40);
                    }
            },
            true);
        return file;
    }();
    return path;
}

// Returns the number of frames decoded, or 0 when the file cannot be opened.
int bareDecode(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return 0;
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, format->streams[index]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    while (av_read_frame(format, packet) >= 0) {
        // One packet may yield no frame or several, so the decoder is emptied after each accepted
        // packet.
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            while (avcodec_receive_frame(decoder, frame) == 0) ++frames;
        av_packet_unref(packet);
    }
    // A null packet starts draining: frames the decoder still holds back come out in the loop
    // below, and would otherwise be missing from the count.
    avcodec_send_packet(decoder, nullptr);
    while (avcodec_receive_frame(decoder, frame) == 0) ++frames;
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return frames;
}

void BM_FfmpegDecode720p(benchmark::State& state) {
    const std::string& colour = clipPath();
    const std::string alpha = clipgen::alphaTwinName(colour);
    for (auto _ : state) benchmark::DoNotOptimize(bareDecode(colour) + bareDecode(alpha));
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FfmpegDecode720p)->Unit(benchmark::kMillisecond);

void BM_VideoDecode720p(benchmark::State& state) {
    const std::string& colour = clipPath();
    auto* video = new kiln::WebMVideo;
    video->setStreams(colour, clipgen::alphaTwinName(colour));
    for (auto _ : state) {
        video->play();
        for (int frame = 1; frame < kFrames; ++frame) {
            // The extra millisecond puts the time just past the frame's start despite float
            // rounding: frame 1 asks for about 0.0343 s, where 1/30 is 0.0333.
            video->setPlayTime(static_cast<float>(frame) / 30.0f + 0.001f);
            video->decodeStep();
        }
        benchmark::DoNotOptimize(video->colorPixels.data());
    }
    video->release();
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_VideoDecode720p)->Unit(benchmark::kMillisecond);

}  // namespace
