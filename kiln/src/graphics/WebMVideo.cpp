/*
 * Plays video files through FFmpeg and draws them as a quad, with an optional second stream for
 * opacity. The clock sets a target frame; decodeStep decodes each stream up to it and, once they
 * meet it, converts the pictures to RGB in pixel buffers; draw uploads those buffers and queues
 * the video for its next step. Streams exist only between play and stop, and decodeStep does
 * nothing outside that span. Clock, decoder and buffer state is shared by the drawing thread and
 * the workers, so the decoding helpers rely on their caller holding the video's lock.
 */
#include "kiln/src/graphics/WebMVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/app/Math.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"
#include "kiln/src/render/RenderMath.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/RenderTechniqueResource.h"
#include "kiln/src/resource/ResourceManager.h"

namespace kiln {

namespace {

constexpr int kTriangleList = 2;
constexpr int kHalfSizeScore = 1200;
constexpr int kMaxPictureSide = 4096;
std::atomic<int> g_benchmarkScore{0};

bool fileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

RenderTechnique* ffpTechnique() {
    ResourceManager& manager = ResourceManager::getInstance();
    // The entry's kind is checked before getResource is called. A null answer from here makes draw
    // skip the quad.
    const ResourceValue* entry = manager.findEntry("ffp_technique");
    if (!entry || entry->kind() != ResourceValue::kResource) return nullptr;
    const auto* resource = dynamic_cast<RenderTechniqueResource*>(manager.getResource("ffp_technique"));
    return resource ? resource->technique() : nullptr;
}

// A standard frame size keeps the texture's own filter.
bool standardSize(int width, int height) {
    // One matching side is enough: 1280 x 544 and 854 x 480 both count as standard.
    return width == 1280 || height == 720 || width == 640 || height == 480;
}

}  // namespace

void setVideoBenchmarkScore(int score) {
    g_benchmarkScore = score;
}
int videoBenchmarkScore() {
    return g_benchmarkScore;
}

WebMVideo::WebMVideo() {
    reset();
}

WebMVideo::~WebMVideo() {
    {
        // Waits for a decode step in progress. Leaving the queue under the lock then keeps the
        // workers from picking the video up again.
        std::lock_guard<std::recursive_mutex> guard(lock);
        removeFromDecoding(this);
        if (playing) {
            playing = 0;
            closeStreams();
        }
        delete texture;
        texture = nullptr;
    }
    // closeStreams only empties the packets so that a replay can reuse them; they are freed here.
    for (Stream& s : stream) av_packet_free(&s.packet);
    for (SwsContext* scaler : scalers_) sws_freeContext(scaler);
}

void WebMVideo::setStreams(const std::string& colorName, const std::string& alphaName) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    noAlpha = 0;
    streamName[0] = colorName;
    streamName[1] = alphaName;
    if (alphaName.empty()) noAlpha = 1;
}

// Clears the stream pointers without freeing anything, so closeStreams must have run if streams
// were open. The packet is not touched, because it is kept for the next openStream.
void WebMVideo::reset() {
    framesPerSecond = 30.0f;
    time = 0.0f;
    lastShownFrame = -1;
    targetFrame = 0;
    scale = 1.0f;
    for (int i = 0; i < 2; ++i) {
        decodedFrame[i] = -1;
        endOfStream[i] = 0;
        Stream& s = stream[i];
        s.codec = nullptr;
        s.decoder = nullptr;
        s.picture = nullptr;
        s.demuxer = nullptr;
        s.openState = kStreamNothingOpened;
        s.packetOffset = 0;
        s.streamIndex = -1;
        s.draining = 0;
    }
}

void WebMVideo::play() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (playing) {
        playing = 0;
        closeStreams();
    }
    open();
    playing = 1;
}

void WebMVideo::stop() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!playing) return;
    playing = 0;
    closeStreams();
}

void WebMVideo::advance(float dt) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    time += dt;
    // The cast truncates: at 30 frames a second, 0.05 s gives 1.5 and so frame 1.
    targetFrame = static_cast<int32_t>(framesPerSecond * time);
}

bool WebMVideo::streamFinished(int i) const {
    if (endOfStream[i]) return true;
    // A named stream that never became ready (or that a decode error
    // stopped) gives no more frames either.
    return playing && !streamName[i].empty() && stream[i].openState != kStreamReady;
}

bool WebMVideo::hasEnded() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (loop) return false;
    return streamFinished(0) && (noAlpha || streamFinished(1));
}

void WebMVideo::setPlayTime(float t) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    const int32_t old = targetFrame;
    time = t;
    targetFrame = static_cast<int32_t>(framesPerSecond * t);
    // Decoding only runs forwards, so an earlier frame means starting over: going from 2 s to 1 s
    // at 30 frames a second lowers the target from 60 to 30, and decoding begins again at frame 0.
    if (targetFrame < old) rewind();
}

void WebMVideo::setUnscaled(bool value) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    unscaled = value ? 1 : 0;
}

void WebMVideo::invalidate() {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // With no frame counted as shown, the next decodeStep on target converts the picture again. If
    // the target hasn't moved, that is the picture still held, and nothing is decoded.
    lastShownFrame = -1;
}

void WebMVideo::open() {
    // FFmpeg's own messages stay out of the terminal; our failures reach the log.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    // Must come before the opens, because openStream may raise scale to 2.
    reset();
    for (int i = 0; i < 2; ++i) openStream(i);
}

// openState records how far the open got. An early return leaves it at something other than
// kStreamReady, so decodeStep skips the stream, streamFinished counts a named one as ended, and
// closeStreams later frees whatever was made.
void WebMVideo::openStream(int i) {
    Stream& s = stream[i];
    if (streamName[i].empty()) return;
    s.demuxer = avformat_alloc_context();
    if (!s.demuxer) return;
    s.openState = kStreamContextAllocated;

    const std::string name = withSlashes(streamName[i]);
    const std::string& root = ResourceManager::getInstance().getRootFolder();
    // With root "data" and name "a/b.webm" this tries "data/a/b.webm" and falls back to
    // "a/b.webm"; the half-size copy is then looked for under "sd/" plus whichever path was
    // chosen.
    std::string path = root.empty() ? name : withSlashes(root) + "/" + name;
    if (!fileExists(path)) path = name;
    if (g_benchmarkScore > kHalfSizeScore && fileExists("sd/" + path)) {
        path = "sd/" + path;
        // Makes up for the smaller pictures: one 640 wide is drawn 1280 wide at a window scale of
        // 1. The one value serves both streams.
        scale = 2.0f;
    }
    if (avformat_open_input(&s.demuxer, path.c_str(), nullptr, nullptr) < 0) {
        // The demuxer frees its context when the open fails.
        s.demuxer = nullptr;
        KILN_ERROR("WebMVideo: can't open the video file %s\n", path.c_str());
        return;
    }
    s.openState = kStreamFileOpened;
    if (avformat_find_stream_info(s.demuxer, nullptr) < 0) {
        KILN_ERROR("WebMVideo: can't read the streams of %s\n", path.c_str());
        return;
    }
    // The first video stream in the file is used; decodeStream drops the packets of the others.
    for (unsigned k = 0; k < s.demuxer->nb_streams; ++k) {
        if (s.demuxer->streams[k]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            s.streamIndex = static_cast<int32_t>(k);
            break;
        }
    }
    if (s.streamIndex < 0) {
        KILN_ERROR("WebMVideo: %s holds no video stream\n", path.c_str());
        return;
    }
    const AVCodecParameters* parameters = s.demuxer->streams[s.streamIndex]->codecpar;
    // No texture holds more than 4096 pixels a side: larger pictures are not
    // decoded at all (a damaged size would otherwise cost huge buffers).
    if (parameters->width > kMaxPictureSide || parameters->height > kMaxPictureSide) {
        KILN_ERROR("WebMVideo: the pictures of %s are too large (%d x %d)\n", path.c_str(), parameters->width,
                   parameters->height);
        return;
    }
    s.codec = avcodec_find_decoder(parameters->codec_id);
    if (!s.codec) {
        KILN_ERROR("WebMVideo: no decoder for the video of %s\n", path.c_str());
        return;
    }
    s.decoder = avcodec_alloc_context3(s.codec);
    if (!s.decoder || avcodec_parameters_to_context(s.decoder, parameters) < 0 ||
        avcodec_open2(s.decoder, s.codec, nullptr) < 0) {
        avcodec_free_context(&s.decoder);
        KILN_ERROR("WebMVideo: can't open the decoder for %s\n", path.c_str());
        return;
    }
    s.openState = kStreamDecoderOpened;
    s.picture = av_frame_alloc();
    if (!s.packet) s.packet = av_packet_alloc();
    if (!s.picture || !s.packet) return;
    av_packet_unref(s.packet);
    s.packetOffset = 0;
    // Set last, because decodeStream uses the decoder, picture and packet without checking them
    // again.
    s.openState = kStreamReady;
}

// Callers clear playing first, under the lock. openState keeps its old value here, so the test of
// playing in decodeStep is what keeps it away from the freed contexts.
void WebMVideo::closeStreams() {
    // Whatever a stream got before its open stopped is freed (each free
    // answers a null as nothing to do).
    for (Stream& s : stream) {
        av_frame_free(&s.picture);
        avcodec_free_context(&s.decoder);
        if (s.demuxer) avformat_close_input(&s.demuxer);
        if (s.packet) av_packet_unref(s.packet);
        s.packetOffset = 0;
        s.draining = 0;
    }
    for (SwsContext*& scaler : scalers_) {
        sws_freeContext(scaler);
        // sws_freeContext doesn't clear the pointer, and a stale one would reach
        // sws_getCachedContext at the next conversion.
        scaler = nullptr;
    }
}

// Puts the file position, the decoder and the frame counters back to the start together. The
// target is left to the caller: rewind keeps it, while a looping decodeStep sets it to 0.
void WebMVideo::seekStreamsToStart() {
    for (Stream& s : stream) {
        if (s.demuxer && s.streamIndex >= 0) {
            av_seek_frame(s.demuxer, s.streamIndex, 0, 0);
            // Without the flush a drained decoder would go on answering end of file, and pictures
            // from before the seek could still come out.
            if (s.decoder) avcodec_flush_buffers(s.decoder);
            if (s.packet) av_packet_unref(s.packet);
            s.packetOffset = 0;
            s.draining = 0;
        }
    }
    endOfStream[0] = endOfStream[1] = 0;
    decodedFrame[0] = decodedFrame[1] = -1;
    lastShownFrame = -1;
}

void WebMVideo::rewind() {
    seekStreamsToStart();
    // Snaps the clock to the start of the target frame: 1.05 s gives frame 31, so time becomes 31
    // / 30, about 1.033 s.
    time = static_cast<float>(targetFrame) / framesPerSecond;
}

// Decodes pictures of stream i until it reaches the target frame. The
// decoder takes whole packets: a packet handed over counts as used up.
// False when the stream stopped on a decode error.
bool WebMVideo::decodeStream(int i) {
    Stream& s = stream[i];
    // Each picture received replaces the one before. With decodedFrame at 3 and the target at 6,
    // frames 4, 5 and 6 are decoded and only 6 is left to convert.
    while (targetFrame > decodedFrame[i]) {
        const int received = avcodec_receive_frame(s.decoder, s.picture);
        if (received == 0) {
            ++decodedFrame[i];
            continue;
        }
        if (received == AVERROR_EOF) {
            endOfStream[i] = 1;
            break;
        }
        // AVERROR(EAGAIN) means that the decoder wants another packet. Any other error stops this
        // stream until the next play resets its state.
        if (received != AVERROR(EAGAIN)) {
            s.openState = kStreamDecodeError;
            break;
        }
        if (s.draining) {  // nothing more will come out
            endOfStream[i] = 1;
            break;
        }
        av_packet_unref(s.packet);
        bool gotPacket = false;
        // Reads past packets of other streams, such as sound; each is released before the next
        // read fills the packet again.
        while (av_read_frame(s.demuxer, s.packet) >= 0) {
            if (s.packet->stream_index == s.streamIndex) {
                gotPacket = true;
                break;
            }
            av_packet_unref(s.packet);
        }
        if (!gotPacket) {
            // The end of the file: let the decoder hand out what it still holds.
            s.draining = 1;
            // A null packet switches the decoder to draining: avcodec_receive_frame then yields
            // the delayed pictures, followed by AVERROR_EOF.
            if (avcodec_send_packet(s.decoder, nullptr) < 0) {
                endOfStream[i] = 1;
                break;
            }
            continue;
        }
        const int sent = avcodec_send_packet(s.decoder, s.packet);
        // The decoder holds its own reference to the data it accepted, so this one can be dropped
        // at once.
        av_packet_unref(s.packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            s.openState = kStreamDecodeError;
            break;
        }
    }
    return s.openState != kStreamDecodeError;
}

float WebMVideo::pictureScale() const {
    if (unscaled) return 1.0f;
    const DeviceWindow* window = deviceWindow();
    if (!window) return 1.0f;
    // With averageScale set, 1.5 from getScaleY and 1.0 from getScale give 0.75 + 0.5 = 1.25.
    return averageScale ? 0.5f * window->getScaleY() + 0.5f * window->getScale() : window->getScaleX();
}

// Scales the decoded pictures into the pixel buffers. False when no scaler
// could be made for the colour picture.
bool WebMVideo::convertFrame() {
    const AVFrame* color = stream[0].picture;
    const AVFrame* alpha = noAlpha ? nullptr : stream[1].picture;
    // The first converted picture fixes the frame size, and later pictures are scaled to fit it.
    // reset leaves the size alone, so it also outlasts a replay.
    if (frameWidth == 0 || frameHeight == 0) {
        frameWidth = color->width;
        frameHeight = color->height;
    }
    if (frameWidth <= 0 || frameHeight <= 0) return false;
    const float s = pictureScale() * scale;
    const int outWidth = std::max(1, static_cast<int>(static_cast<float>(frameWidth) * s));
    const int outHeight = std::max(1, static_cast<int>(static_cast<float>(frameHeight) * s));
    // A 1280 x 720 picture at s = 1 goes into a 2048 x 1024 texture, whose buffer takes 2048 *
    // 1024 * 3 = 6291456 bytes.
    textureWidth = nextPowerOfTwo(outWidth);
    textureHeight = nextPowerOfTwo(outHeight);
    // A picture wider than the largest texture is cut at its edge.
    const int drawWidth = std::min(outWidth, textureWidth), drawHeight = std::min(outHeight, textureHeight);
    const size_t bytes = static_cast<size_t>(textureWidth) * textureHeight * 3;
    // The buffers are remade only when the size changes. draw compares the same byte count before
    // it uploads.
    if (colorPixels.size() != bytes) colorPixels.assign(bytes, 0);
    if (alphaPixels.size() != bytes) alphaPixels.assign(bytes, 0);

    auto scaleInto = [&](const AVFrame* picture, std::vector<uint8_t>& pixels, SwsContext*& scaler) {
        // A picture whose size changed inside the file is scaled from its own size.
        if (!picture || picture->width <= 0 || picture->height <= 0) return false;
        scaler =
            sws_getCachedContext(scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                                 drawWidth, drawHeight, AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler) return false;
        uint8_t* planes[4] = {pixels.data(), nullptr, nullptr, nullptr};
        // The stride spans a whole texture row, because the picture fills only the top left part
        // of the buffer.
        int strides[4] = {textureWidth * 3, 0, 0, 0};
        sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, planes, strides);
        return true;
    };
    if (!scaleInto(color, colorPixels, scalers_[0])) return false;
    if (alpha) scaleInto(alpha, alphaPixels, scalers_[1]);
    uMin = vMin = 0.0f;
    // The quad must show only the part of the texture that holds the picture. For 1280 pixels in
    // 2048, uMax is 1279 / 2048, about 0.624; stopping one pixel short keeps linear filtering off
    // the unused texels beyond the edge.
    uMax = (static_cast<float>(frameWidth) * s - 1.0f) / static_cast<float>(textureWidth);
    vMax = (static_cast<float>(frameHeight) * s - 1.0f) / static_cast<float>(textureHeight);
    return true;
}

// A conversion needs every used stream on the target, so with alpha it normally happens in the
// pass for stream 1, and lastShownFrame stops the same frame from being converted twice. When a
// stream ends below the target nothing is converted, and the last picture stays in the buffers.
void WebMVideo::decodeStep() {
    if (!playing) return;
    const int streams = noAlpha ? 1 : 2;
    for (int i = 0; i < streams; ++i) {
        Stream& s = stream[i];
        // Equality passes, so that a stream already on target can be converted again after
        // invalidate. A target below the decoded frame means waiting: once frame 1 is decoded, a
        // clock at 0.02 s sets the target to 0, and the stream is skipped until the clock catches
        // up.
        if (s.openState != kStreamReady || targetFrame < decodedFrame[i]) continue;
        decodeStream(i);
        if (targetFrame == decodedFrame[0] && (noAlpha || targetFrame == decodedFrame[1]) &&
            lastShownFrame != decodedFrame[i]) {
            lastShownFrame = decodedFrame[i];
            if (targetFrame == 0) {
                // Frame 0 is decoded but never shown: frame 1 is the first picture.
                targetFrame = 1;
                // The loop's increment turns this into 0, so the pass starts over and takes each
                // used stream on to frame 1.
                i = -1;
                continue;
            }
            convertFrame();
        }
        // With alpha the restart waits for both streams to end; restarting at the first end would
        // cut off the rest of the longer one.
        const bool atEnd = noAlpha ? (i == 0 && endOfStream[0]) : (i == 1 && endOfStream[0] && endOfStream[1]);
        if (s.openState != kStreamDecodeError && endOfStream[i] && loop && atEnd) {
            seekStreamsToStart();
            targetFrame = 0;
            time = 0.0f;
        }
    }
}

void WebMVideo::draw(const Matrix4& world) {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // Without a texture the step runs right here, so the first picture can appear in this draw
    // instead of after a worker's turn.
    if (!texture) decodeStep();

    DrawAttributes attributes;
    attributes[kAttrVertexColor].isSet = 1;
    attributes[kAttrVertexColor].value = 1;
    attributes[kAttrPosition].isSet = 1;
    attributes[kAttrPosition].value = 1;
    attributes[noAlpha ? kAttrTexCoord1 : kAttrTexCoord2].isSet = 1;
    attributes[noAlpha ? kAttrTexCoord1 : kAttrTexCoord2].value = 1;
    attributes[kAttrBlend].isSet = 1;
    attributes[kAttrBlend].value = noAlpha ? 0 : 1;

    const float s = pictureScale();
    const int W = static_cast<int>(static_cast<float>(frameWidth) * s * scale);
    const int H = static_cast<int>(static_cast<float>(frameHeight) * s * scale);

    // A changed window scale makes convertFrame choose another texture size. The old texture is
    // dropped, and uploadVideoFrame makes a new one.
    if (texture && (texture->getWidth() != textureWidth || texture->getHeight() != textureHeight)) {
        delete texture;
        texture = nullptr;
        decodeStep();
    }
    const size_t bytes = static_cast<size_t>(textureWidth) * textureHeight * 3;
    // Until the first conversion the texture size is 0 and nothing is uploaded.
    if (textureWidth > 0 && textureHeight > 0 && colorPixels.size() == bytes) {
        const bool uploaded = uploadVideoFrame(texture, newTexture, textureWidth, textureHeight, colorPixels.data(),
                                               noAlpha ? nullptr : alphaPixels.data());
        // Reports a failing frame once instead of at every draw. The starting value 0xFFFFFFFF
        // equals frame -1 after the cast, so no message appears for a failure before the first
        // frame is shown.
        if (!uploaded && failedUploadFrame_ != static_cast<uint32_t>(lastShownFrame)) {
            failedUploadFrame_ = static_cast<uint32_t>(lastShownFrame);
            KILN_ERROR("WebMVideo: the frame %d of %s could not be uploaded and is skipped\n", lastShownFrame,
                       streamName[0].c_str());
        }
    }
    if (texture) {
        if (!standardSize(frameWidth, frameHeight)) texture->filter = kFilterLinear;
        DoubleTexturedVertex v[4];
        const int hw = W / 2, hh = H / 2;
        // Using W - hw keeps odd sizes whole: W = 641 gives hw = 320 and edges at -320 and 321.
        const float xs[4] = {static_cast<float>(-hw), static_cast<float>(W - hw), static_cast<float>(W - hw),
                             static_cast<float>(-hw)};
        const float ys[4] = {static_cast<float>(-hh), static_cast<float>(-hh), static_cast<float>(H - hh),
                             static_cast<float>(H - hh)};
        const float us[4] = {uMin, uMax, uMax, uMin}, vs[4] = {vMin, vMin, vMax, vMax};
        // Both texture coordinate sets get the same values, so the quad serves the plain and the
        // alpha case alike.
        for (int k = 0; k < 4; ++k) v[k] = {xs[k], ys[k], 0.0f, vertexColor, us[k], vs[k], us[k], vs[k]};
        Renderer* renderer = currentRenderer();
        RenderTechnique* technique = renderer ? ffpTechnique() : nullptr;
        if (technique) {
            Material material;
            material.textures[kSlotDiffuse] = texture;
            renderer->pushTechnique(technique);
            drawIndexedQuads(&attributes, kTriangleList, &world, v, sizeof(DoubleTexturedVertex), 4, getQuadIndexData(),
                             6, &material);
            renderer->popTechnique();
        }
    }
    // Workers take a video off the queue for each step, so every draw files it again. A video that
    // is no longer drawn gets no further steps from them.
    enqueueForDecoding(this);
}

void VideoSequence::stop() {
    // The index is a public field, so it is checked against the list before use.
    if (!videos.empty() && active && current >= 0 && current < static_cast<int32_t>(videos.size())) {
        videos[current]->stop();
    }
    if (!videos.empty()) current = 0;
    active = 0;
}

void VideoSequence::clear() {
    // The current video is stopped while the list still holds its reference; release below gives
    // that reference up.
    stop();
    for (WebMVideo* video : videos) video->release();
    videos.clear();
    videos.shrink_to_fit();
}

}  // namespace kiln
