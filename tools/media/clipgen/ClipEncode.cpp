#include "tools/media/clipgen/ClipEncode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

namespace clipgen {

namespace {

const AVCodec* vp8Encoder() {
    const AVCodec* codec = avcodec_find_encoder_by_name("libvpx");
    return codec ? codec : avcodec_find_encoder(AV_CODEC_ID_VP8);
}

// A packed RGB frame's buffer: swscale's vector code may read a little past
// the last pixel, so the buffer runs on by FFmpeg's input padding.
size_t rgbBytes(const ClipShape& shape) {
    return static_cast<size_t>(shape.width) * shape.height * 3 + AV_INPUT_BUFFER_PADDING_SIZE;
}

// FFmpeg's log level is process-wide: set once, before the first encoder
// opens, whichever thread gets there first.
void quietFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

// One VP8 stream being written into one file: opened, fed packed RGB frames
// in order, then finished. Every context is its own, so encoders on several
// threads don't meet.
class RgbEncoder {
public:
    RgbEncoder(std::string path, const ClipShape& shape) : path_(std::move(path)), shape_(shape) {}
    ~RgbEncoder() {
        sws_freeContext(converter_);
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&encoder_);
        if (output_) {
            if (output_->pb) avio_closep(&output_->pb);
            avformat_free_context(output_);
        }
    }
    RgbEncoder(const RgbEncoder&) = delete;
    RgbEncoder& operator=(const RgbEncoder&) = delete;

    // Creates missing folders and writes the file's header. False (and a
    // line on stderr) on failure.
    bool open() { return report(start()); }

    // Encodes frame `index` from `rgb` (width × height × 3 bytes).
    bool add(int index, const uint8_t* rgb) { return report(encode(index, rgb)); }

    // Flushes the encoder and writes the trailer.
    bool finish() { return report(drain(nullptr) && av_write_trailer(output_) == 0); }

private:
    bool report(bool ok) {
        if (!ok && !failed_) std::fprintf(stderr, "clipgen: could not write %s\n", path_.c_str());
        failed_ = failed_ || !ok;
        return ok;
    }

    bool start() {
        std::error_code ignored;
        const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ignored);

        quietFfmpeg();
        const AVCodec* codec = vp8Encoder();
        if (!codec) {
            std::fprintf(stderr, "clipgen: this FFmpeg has no VP8 encoder\n");
            return false;
        }
        if (avformat_alloc_output_context2(&output_, nullptr, nullptr, path_.c_str()) < 0 || !output_) {
            std::fprintf(stderr, "clipgen: no container for %s\n", path_.c_str());
            output_ = nullptr;
            return false;
        }
        encoder_ = avcodec_alloc_context3(codec);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!encoder_ || !frame_ || !packet_) return false;
        stream_ = avformat_new_stream(output_, nullptr);
        if (!stream_) return false;
        encoder_->width = shape_.width;
        encoder_->height = shape_.height;
        encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder_->time_base = AVRational{1, shape_.framesPerSecond};
        encoder_->framerate = AVRational{shape_.framesPerSecond, 1};
        encoder_->gop_size = shape_.frames;
        encoder_->bit_rate = static_cast<int64_t>(shape_.width) * shape_.height * 12;
        encoder_->qmin = 4;
        encoder_->qmax = 30;
        // One thread an encoder: the clips run side by side instead, and a
        // single-threaded libvpx gives the same stream every run.
        encoder_->thread_count = 1;
        if (output_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(encoder_->priv_data, "deadline", "good", 0);
        av_opt_set_int(encoder_->priv_data, "cpu-used", 4, 0);
        av_opt_set_int(encoder_->priv_data, "auto-alt-ref", 0, 0);
        av_opt_set_int(encoder_->priv_data, "lag-in-frames", 0, 0);
        if (avcodec_open2(encoder_, codec, nullptr) < 0) return false;
        if (avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0) return false;
        stream_->time_base = encoder_->time_base;
        if (avio_open(&output_->pb, path_.c_str(), AVIO_FLAG_WRITE) < 0) return false;
        if (avformat_write_header(output_, nullptr) < 0) return false;

        frame_->format = encoder_->pix_fmt;
        frame_->width = shape_.width;
        frame_->height = shape_.height;
        if (av_frame_get_buffer(frame_, 0) < 0) return false;
        converter_ = sws_getContext(shape_.width, shape_.height, AV_PIX_FMT_RGB24, shape_.width, shape_.height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        return converter_ != nullptr;
    }

    bool encode(int index, const uint8_t* rgb) {
        if (failed_ || !converter_ || av_frame_make_writable(frame_) < 0) return false;
        const uint8_t* planes[1] = {rgb};
        const int strides[1] = {shape_.width * 3};
        sws_scale(converter_, planes, strides, 0, shape_.height, frame_->data, frame_->linesize);
        frame_->pts = index;
        return drain(frame_);
    }

    // Sends one frame (or the end, with null) and writes what comes out.
    bool drain(AVFrame* frame) {
        if (failed_ || !encoder_ || avcodec_send_frame(encoder_, frame) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(encoder_, packet_);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            if (av_interleaved_write_frame(output_, packet_) < 0) return false;
        }
    }

    std::string path_;
    ClipShape shape_;
    bool failed_ = false;
    AVFormatContext* output_ = nullptr;
    AVStream* stream_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* converter_ = nullptr;
};

}  // namespace

std::string alphaTwinName(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + "_alpha";
    return path.substr(0, dot) + "_alpha" + path.substr(dot);
}

bool encodeRgbClip(const std::string& path, const ClipShape& shape,
                   const std::function<void(int index, uint8_t* rgb)>& draw) {
    RgbEncoder encoder(path, shape);
    if (!encoder.open()) return false;
    std::vector<uint8_t> rgb(rgbBytes(shape));
    for (int i = 0; i < shape.frames; ++i) {
        draw(i, rgb.data());
        if (!encoder.add(i, rgb.data())) return false;
    }
    return encoder.finish();
}

bool writeClip(const std::string& path, const ClipShape& shape, const FrameDrawer& draw, bool withAlpha) {
    // The colour file and its alpha twin are encoded side by side, each frame
    // drawn once for both.
    RgbEncoder colour(path, shape);
    if (!colour.open()) return false;
    RgbEncoder alpha(alphaTwinName(path), shape);
    if (withAlpha && !alpha.open()) return false;
    const size_t pixels = static_cast<size_t>(shape.width) * shape.height;
    std::vector<uint8_t> rgba(pixels * 4), rgb(rgbBytes(shape)), grey(withAlpha ? rgbBytes(shape) : 0);
    for (int i = 0; i < shape.frames; ++i) {
        draw(i, rgba.data());
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = rgba[p * 4 + c];
        if (!colour.add(i, rgb.data())) return false;
        if (!withAlpha) continue;
        for (size_t p = 0; p < pixels; ++p)
            for (int c = 0; c < 3; ++c) grey[p * 3 + c] = rgba[p * 4 + 3];
        if (!alpha.add(i, grey.data())) return false;
    }
    return colour.finish() && (!withAlpha || alpha.finish());
}

}  // namespace clipgen
