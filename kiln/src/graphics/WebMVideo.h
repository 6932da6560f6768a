#pragma once
// Videos of the Matroska family (".mkv", ".webm") decoded with FFmpeg and
// drawn as a textured quad.
//
// A video may come as two files played in lock-step: the colour stream and
// an alpha stream of the same size whose green channel is the opacity of
// each pixel (the alpha file bears "_alpha" before its extension). Decoding
// and colour conversion run on the six decoder threads shared by every
// video (VideoDecoders.h); the main thread advances each video's clock,
// uploads its latest converted frame and draws it.
//
// Every field below the base is guarded by the video's lock, a recursive
// mutex: play re-enters it, and owners may hold it across several calls.
// The decoder threads only ever try the lock without waiting.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kiln/src/graphics/GraphicObject.h"

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace kiln {

class Texture;

// Open state of a stream.
enum VideoStreamState : int32_t {
    kStreamReady = 0,
    kStreamDecodeError = 1,
    kStreamDecoderOpened = 3,
    kStreamFileOpened = 4,
    kStreamContextAllocated = 5,
    kStreamNothingOpened = 6
};

// The benchmark score above which a half-size copy under "sd/" is played
// when present. The program sets the score of its feature table at start-up
// (the feature table sits above the graphics layer); 0 until then.
void setVideoBenchmarkScore(int score);
int videoBenchmarkScore();

class WebMVideo : public GraphicObject {
public:
    WebMVideo();

    // Names the streams: the alpha name empty means a colour stream alone.
    // Names are relative to the resource manager's root folder (or paths of
    // their own); '\' separators are accepted.
    void setStreams(const std::string& colorName, const std::string& alphaName);
    // Opens the streams from the start (a playing video is stopped first).
    void play();
    // Closes the streams; the texture and the pixel buffers stay.
    void stop();
    // The owner's clock: time += dt, the target frame follows it.
    void advance(float dt);
    // Not looping and every used stream at its end. A stream that could not
    // be opened, or that a decode error stopped, counts as at its end: it
    // will never give another frame.
    bool hasEnded();
    // Positions the video at t seconds; going back rewinds the streams.
    void setPlayTime(float t);
    void setUnscaled(bool value);

    // Main thread only: uploads the latest converted frame and draws it
    // centred on the origin, then files the video for decoding.
    void draw(const Matrix4& world) override;
    void invalidate() override;

    // One decode step: decodes up to the target frame and converts it into
    // the pixel buffers. The caller holds the lock.
    void decodeStep();

    std::recursive_mutex& videoLock() { return lock; }

    // The screen scale of the picture: 1 when unscaled, else the window's
    // scale chosen by averageScale.
    float pictureScale() const;

    std::recursive_mutex lock;
    uint8_t loop = 0;
    int32_t lastShownFrame = -1;
    int32_t decodedFrame[2] = {-1, -1};
    int32_t targetFrame = 0;
    float framesPerSecond = 30.0f;
    float time = 0.0f;  // play time in seconds (hides the base's draw-state word)
    uint8_t noAlpha = 0;
    uint8_t playing = 0;
    uint8_t averageScale = 0;
    int32_t frameWidth = 0, frameHeight = 0;
    uint32_t vertexColor = 0xFFFFFFFF;
    float uMin = 0.0f, vMin = 0.0f, uMax = 0.0f, vMax = 0.0f;
    int32_t textureWidth = 0, textureHeight = 0;
    Texture* texture = nullptr;
    std::vector<uint8_t> colorPixels, alphaPixels;  // textureWidth × textureHeight × 3 (RGB, rows top-down)
    // 2.0 when the half-size copy under "sd/" plays (hides the base's layout
    // scale, which videos don't use).
    float scale = 1.0f;
    uint8_t endOfStream[2] = {0, 0};
    std::string streamName[2];
    uint8_t unscaled = 0;

    struct Stream {
        const AVCodec* codec = nullptr;
        AVCodecContext* decoder = nullptr;
        AVFrame* picture = nullptr;
        AVFormatContext* demuxer = nullptr;
        int32_t openState = kStreamNothingOpened;
        AVPacket* packet = nullptr;
        int32_t packetOffset = 0;
        int32_t streamIndex = -1;
        uint8_t draining = 0;  // the end of the file was handed to the decoder
    };
    Stream stream[2];

protected:
    ~WebMVideo() override;

private:
    // The scalers of the colour and alpha pictures, kept from frame to frame
    // (made again only when a picture's size or format changes).
    SwsContext* scalers_[2] = {};

    void reset();
    void open();
    void openStream(int i);
    void closeStreams();
    void rewind();
    void seekStreamsToStart();
    bool decodeStream(int i);
    bool convertFrame();
    bool streamFinished(int i) const;
    uint32_t failedUploadFrame_ = 0xFFFFFFFF;
};

// A list of videos played one after another. The list owns its videos
// through their reference counts.
class VideoSequence {
public:
    ~VideoSequence() { clear(); }

    // Stops the current video when active; back to the first video.
    void stop();
    // stop(), then releases every video.
    void clear();

    std::vector<WebMVideo*> videos;
    uint8_t loop = 0;
    int32_t current = 0;
    uint8_t active = 0;
};

}  // namespace kiln
