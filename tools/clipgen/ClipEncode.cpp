/*
 * Encodes drawn frames as VP8 video through FFmpeg, keeping transparency in a second clip beside
 * the first. writeClip() turns RGBA drawings into RGB frames and runs encodeRgbClip() once for the
 * colour and, if asked, once more for the alpha. Each run opens its own encoder and container,
 * pulls the frames in order from a callback, converts them to YUV 4:2:0 and passes them to
 * drain(), which moves finished packets into the file.
 */
#include "tools/clipgen/ClipEncode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <filesystem>
#include <vector>

namespace clipgen {

namespace {

const AVCodec* vp8Encoder() {
    // libvpx comes first because the private options set in encodeRgbClip() are its own; their
    // results are ignored, so another VP8 encoder simply goes without them.
    const AVCodec* codec = avcodec_find_encoder_by_name("libvpx");
    return codec ? codec : avcodec_find_encoder(AV_CODEC_ID_VP8);
}

// Sends one frame (or the end, with null) and writes what comes out.
bool drain(AVCodecContext* encoder, AVFormatContext* output, AVStream* stream, AVFrame* frame, AVPacket* packet) {
    if (avcodec_send_frame(encoder, frame) < 0) return false;
    for (;;) {
        const int r = avcodec_receive_packet(encoder, packet);
        // Both are normal ends: EAGAIN means the encoder wants another frame, EOF that it is fully
        // flushed.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return false;
        // Writing the header may replace the stream's time base. With milliseconds at 30 frames a
        // second, frame 3 goes from 3 to 100.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(output, packet) < 0) return false;
    }
}

}  // namespace

std::string alphaTwinName(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "a.b/clip" becomes "a.b/clip_alpha", while
    // "a/clip.mkv" becomes "a/clip_alpha.mkv".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_alpha";
    return path.substr(0, dot) + "_alpha" + path.substr(dot);
}

bool encodeRgbClip(const std::string& path, const ClipShape& shape,
                   const std::function<void(int index, uint8_t* rgb)>& draw) {
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = vp8Encoder();
    if (!codec) {
        std::fprintf(stderr, "clipgen: this FFmpeg has no VP8 encoder\n");
        return false;
    }
    AVFormatContext* output = nullptr;
    if (avformat_alloc_output_context2(&output, nullptr, nullptr, path.c_str()) < 0 || !output) {
        std::fprintf(stderr, "clipgen: no container for %s\n", path.c_str());
        return false;
    }
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* converter = nullptr;
    // Turns true only once the trailer is written; every earlier break leads to the shared
    // cleanup, whose calls accept what was never allocated.
    bool ok = false;
    std::vector<uint8_t> rgb(static_cast<size_t>(shape.width) * shape.height * 3);
    do {
        if (!encoder || !frame || !packet) break;
        AVStream* stream = avformat_new_stream(output, nullptr);
        if (!stream) break;
        encoder->width = shape.width;
        encoder->height = shape.height;
        encoder->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder->time_base = AVRational{1, shape.framesPerSecond};
        encoder->framerate = AVRational{shape.framesPerSecond, 1};
        encoder->gop_size = shape.frames;
        // Twelve bits per pixel for each second, whatever the frame rate: 320 by 240 gives 921600
        // bits a second.
        encoder->bit_rate = static_cast<int64_t>(shape.width) * shape.height * 12;
        encoder->qmin = 4;
        encoder->qmax = 30;
        // Has to be set before the encoder is opened, as the stream's parameters are copied from
        // it afterwards.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(encoder->priv_data, "deadline", "good", 0);
        av_opt_set_int(encoder->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(encoder->priv_data, "auto-alt-ref", 0, 0);
        av_opt_set_int(encoder->priv_data, "lag-in-frames", 0, 0);
        if (avcodec_open2(encoder, codec, nullptr) < 0) break;
        if (avcodec_parameters_from_context(stream->codecpar, encoder) < 0) break;
        stream->time_base = encoder->time_base;
        if (avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) break;
        if (avformat_write_header(output, nullptr) < 0) break;

        frame->format = encoder->pix_fmt;
        frame->width = shape.width;
        frame->height = shape.height;
        if (av_frame_get_buffer(frame, 0) < 0) break;
        converter = sws_getContext(shape.width, shape.height, AV_PIX_FMT_RGB24, shape.width, shape.height,
                                   AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (!converter) break;
        bool written = true;
        for (int i = 0; i < shape.frames && written; ++i) {
            draw(i, rgb.data());
            // The encoder may still hold a reference to the last frame's buffers; this gives the
            // frame its own copy before it is overwritten.
            if (av_frame_make_writable(frame) < 0) {
                written = false;
                break;
            }
            const uint8_t* planes[1] = {rgb.data()};
            const int strides[1] = {shape.width * 3};
            sws_scale(converter, planes, strides, 0, shape.height, frame->data, frame->linesize);
            frame->pts = i;
            written = drain(encoder, output, stream, frame, packet);
        }
        // The null frame flushes packets still held in the encoder, which must reach the file
        // before the trailer.
        if (!written || !drain(encoder, output, stream, nullptr, packet)) break;
        ok = av_write_trailer(output) == 0;
    } while (false);
    if (!ok) std::fprintf(stderr, "clipgen: could not write %s\n", path.c_str());
    sws_freeContext(converter);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    if (output->pb) avio_closep(&output->pb);
    avformat_free_context(output);
    return ok;
}

bool writeClip(const std::string& path, const ClipShape& shape, const FrameDrawer& draw, bool withAlpha) {
    const size_t pixels = static_cast<size_t>(shape.width) * shape.height;
    std::vector<uint8_t> rgba(pixels * 4);
    // Remembers which frame rgba holds. A one-frame clip with alpha is drawn once, but three
    // frames are drawn as 0, 1, 2, 0, 1, 2, so draw must give the same picture each time for an
    // index.
    int drawn = -1;
    auto frameAt = [&](int index) {
        if (drawn != index) {
            draw(index, rgba.data());
            drawn = index;
        }
    };
    const bool colour = encodeRgbClip(path, shape, [&](int index, uint8_t* rgb) {
        frameAt(index);
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = rgba[p * 4 + c];
    });
    if (!colour || !withAlpha) return colour;
    return encodeRgbClip(alphaTwinName(path), shape, [&](int index, uint8_t* rgb) {
        frameAt(index);
        // Alpha repeated in all three channels makes a grey picture, opaque being white.
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = rgba[p * 4 + 3];
    });
}

}  // namespace clipgen
