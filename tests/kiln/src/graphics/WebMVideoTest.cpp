// Videos: frame targeting, looping and rewinding, the alpha twin, missing
// files and twins, the upload retry, and the decoder threads (the try-lock
// rule and their shutdown). The clips are encoded in the test: every frame
// is one flat colour whose red byte tells its number.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

#include <unistd.h>

#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/resource/ResourceManager.h"
#include "tests/support/TestSupport.h"
#include "tools/media/clipgen/ClipEncode.h"

namespace {

using kiln::WebMVideo;

constexpr int kStep = 20;  // red byte per frame number
uint8_t redOf(int frame) {
    return static_cast<uint8_t>(20 + frame * kStep);
}
uint8_t greyOf(int frame) {
    return static_cast<uint8_t>(240 - frame * kStep);
}

// A clip of flat frames: red tells the frame number, the alpha twin's grey
// too (counting down).
void writeCountingClip(const std::string& path, int width, int height, int frames, bool alpha) {
    clipgen::ClipShape shape{width, height, frames, 30};
    const bool ok = clipgen::writeClip(
        path, shape,
        [&](int index, uint8_t* rgba) {
            for (int p = 0; p < width * height; ++p) {
                rgba[p * 4 + 0] = redOf(index);
                rgba[p * 4 + 1] = 128;
                rgba[p * 4 + 2] = 64;
                rgba[p * 4 + 3] = greyOf(index);
            }
        },
        alpha);
    ASSERT_TRUE(ok) << path;
}

// The frame number a converted picture shows (its top-left red byte).
int shownNumber(const WebMVideo& video) {
    if (video.colorPixels.empty()) return -1;
    return static_cast<int>(std::lround((video.colorPixels[0] - 20) / static_cast<double>(kStep)));
}

struct VideoDeleter {
    void operator()(WebMVideo* v) const { v->release(); }
};
using VideoPtr = std::unique_ptr<WebMVideo, VideoDeleter>;

VideoPtr makeVideo(const std::string& color, const std::string& alpha) {
    VideoPtr video(new WebMVideo);
    video->setStreams(color, alpha);
    return video;
}

class WebMVideoTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new testsupport::TempDir;
        writeCountingClip(dir_->file("count.mkv"), 64, 32, 8, true);
        writeCountingClip(dir_->file("short.webm"), 32, 32, 4, false);
        // A colour stream shorter than its twin.
        writeCountingClip(dir_->file("uneven.mkv"), 32, 32, 4, false);
        writeCountingClip(dir_->file("uneven_long.mkv"), 32, 32, 7, false);
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    static std::string file(const char* name) { return dir_->file(name); }
    static testsupport::TempDir* dir_;
};
testsupport::TempDir* WebMVideoTest::dir_ = nullptr;

TEST_F(WebMVideoTest, FirstShownFrameIsOneAndTheTargetFollowsTheClock) {
    VideoPtr video = makeVideo(file("count.mkv"), file("count_alpha.mkv"));
    video->play();
    video->decodeStep();
    // Frame 0 is decoded but never shown.
    EXPECT_EQ(video->targetFrame, 1);
    EXPECT_EQ(video->lastShownFrame, 1);
    EXPECT_EQ(shownNumber(*video), 1);
    EXPECT_EQ(video->frameWidth, 64);
    EXPECT_EQ(video->frameHeight, 32);

    // 0.1 s at 30 frames per second moves the target by 3 frames: the two in
    // between are decoded without being converted.
    video->advance(0.1f);
    EXPECT_EQ(video->targetFrame, 3);
    video->decodeStep();
    EXPECT_EQ(video->decodedFrame[0], 3);
    EXPECT_EQ(video->decodedFrame[1], 3);
    EXPECT_EQ(video->lastShownFrame, 3);
    EXPECT_EQ(shownNumber(*video), 3);
    // The alpha merge: the twin's picture is scaled beside the colour one,
    // same frame; the texture takes its green byte.
    EXPECT_NEAR(video->alphaPixels[1], greyOf(3), 6);
    EXPECT_NEAR(video->colorPixels[0], redOf(3), 6);
}

TEST(WebMVideoScaling, PicturesGoIntoPowerOfTwoBuffers) {
    testsupport::TempDir dir;
    struct Case {
        int width, height, textureWidth, textureHeight;
    } cases[] = {{640, 360, 1024, 512}, {64, 32, 64, 32}, {100, 50, 128, 64}};
    for (const Case& c : cases) {
        const std::string path = dir.file("clip" + std::to_string(c.width) + ".mkv");
        writeCountingClip(path, c.width, c.height, 3, false);
        VideoPtr video = makeVideo(path, "");
        video->play();
        video->decodeStep();
        SCOPED_TRACE(c.width);
        EXPECT_EQ(video->textureWidth, c.textureWidth);
        EXPECT_EQ(video->textureHeight, c.textureHeight);
        EXPECT_FLOAT_EQ(video->uMax, (c.width - 1.0f) / c.textureWidth);
        EXPECT_FLOAT_EQ(video->vMax, (c.height - 1.0f) / c.textureHeight);
        EXPECT_EQ(video->colorPixels.size(), static_cast<size_t>(c.textureWidth) * c.textureHeight * 3);
        // The picture sits in the top-left corner of the buffer; the rest stays clear.
        EXPECT_NEAR(video->colorPixels[(c.width - 1) * 3], redOf(1), 6);
        if (c.textureWidth > c.width) {
            EXPECT_EQ(video->colorPixels[(c.textureWidth - 1) * 3], 0);
        }
    }
}

// The scalers are kept from frame to frame: a new size mid-play (the
// window's scale changed) must reach the next frame, not overrun its buffer.
TEST_F(WebMVideoTest, ANewScaleMidPlayReachesTheNextFrame) {
    VideoPtr video = makeVideo(file("count.mkv"), file("count_alpha.mkv"));
    video->play();
    video->scale = 0.5f;
    video->decodeStep();
    ASSERT_EQ(video->textureWidth, 32);
    ASSERT_EQ(video->textureHeight, 16);
    EXPECT_NEAR(video->colorPixels[31 * 3], redOf(1), 6);

    video->scale = 1.0f;
    video->advance(0.1f);
    video->decodeStep();
    EXPECT_EQ(video->lastShownFrame, 3);
    EXPECT_EQ(video->textureWidth, 64);
    EXPECT_EQ(video->textureHeight, 32);
    ASSERT_EQ(video->colorPixels.size(), 64u * 32u * 3u);
    ASSERT_EQ(video->alphaPixels.size(), 64u * 32u * 3u);
    // The whole picture, to its far corner, in both buffers.
    const size_t corner = (31 * 64 + 63) * 3;
    EXPECT_NEAR(video->colorPixels[corner], redOf(3), 6);
    EXPECT_NEAR(video->alphaPixels[corner + 1], greyOf(3), 6);
}

TEST_F(WebMVideoTest, EndHoldsTheLastFrameAndRewindStartsOver) {
    VideoPtr video = makeVideo(file("short.webm"), "");
    video->play();
    video->decodeStep();
    EXPECT_FALSE(video->hasEnded());
    video->advance(1.0f);  // far past the 4 frames
    video->decodeStep();
    EXPECT_TRUE(video->endOfStream[0]);
    EXPECT_TRUE(video->hasEnded());
    EXPECT_EQ(video->lastShownFrame, 1);  // the target was never reached: nothing new shown
    EXPECT_EQ(video->decodedFrame[0], 3);

    // Going back to 0: the streams are sought to the start and the first frame
    // shown is frame 1 again.
    video->setPlayTime(0.0f);
    EXPECT_FALSE(video->hasEnded());
    EXPECT_EQ(video->decodedFrame[0], -1);
    video->decodeStep();
    EXPECT_EQ(video->lastShownFrame, 1);
    EXPECT_EQ(shownNumber(*video), 1);
    // The clock restarted at 0: two frames' time later frame 2 is due.
    video->advance(2.0f / 30.0f + 0.001f);
    video->decodeStep();
    EXPECT_EQ(shownNumber(*video), 2);
}

TEST_F(WebMVideoTest, LoopedVideoRewindsByItself) {
    VideoPtr video = makeVideo(file("short.webm"), "");
    video->loop = 1;
    video->play();
    video->decodeStep();
    video->advance(1.0f);
    video->decodeStep();
    EXPECT_EQ(video->targetFrame, 0);
    EXPECT_FLOAT_EQ(video->time, 0.0f);
    EXPECT_FALSE(video->endOfStream[0]);
    EXPECT_FALSE(video->hasEnded());
    video->decodeStep();
    EXPECT_EQ(video->lastShownFrame, 1);
}

TEST_F(WebMVideoTest, LoopedVideoWithAlphaRewindsOnlyWhenBothStreamsEnd) {
    VideoPtr video = makeVideo(file("uneven.mkv"), file("uneven_long.mkv"));
    video->loop = 1;
    video->play();
    video->decodeStep();
    video->advance(5.0f / 30.0f);  // the colour stream (4 frames) runs out, its twin (7) does not
    video->decodeStep();
    EXPECT_TRUE(video->endOfStream[0]);
    EXPECT_FALSE(video->endOfStream[1]);
    EXPECT_EQ(video->targetFrame, 5);
    video->advance(1.0f);
    video->decodeStep();
    EXPECT_EQ(video->targetFrame, 0);
    EXPECT_FALSE(video->endOfStream[0]);
    EXPECT_FALSE(video->endOfStream[1]);
}

TEST_F(WebMVideoTest, MissingFilesShowNothingAndCountAsEnded) {
    // A colour stream that can't be opened: no frame, and ended, so owners move on.
    VideoPtr missing = makeVideo(file("nowhere.mkv"), "");
    missing->play();
    missing->decodeStep();
    EXPECT_EQ(missing->lastShownFrame, -1);
    EXPECT_EQ(missing->stream[0].openState, kiln::kStreamContextAllocated);
    EXPECT_TRUE(missing->hasEnded());
    missing->loop = 1;
    EXPECT_FALSE(missing->hasEnded());  // a looped video never ends

    // A missing twin with noAlpha clear: never a new frame, and ended as soon
    // as the colour stream is.
    VideoPtr noTwin = makeVideo(file("short.webm"), file("short_alpha.webm"));
    noTwin->play();
    noTwin->decodeStep();
    EXPECT_EQ(noTwin->lastShownFrame, -1);
    EXPECT_FALSE(noTwin->hasEnded());
    noTwin->advance(1.0f);
    noTwin->decodeStep();
    EXPECT_EQ(noTwin->lastShownFrame, -1);
    EXPECT_TRUE(noTwin->hasEnded());

    // Not a video at all.
    {
        std::FILE* junk = std::fopen(file("junk.mkv").c_str(), "wb");
        ASSERT_NE(junk, nullptr);
        std::fputs("not a matroska file at all", junk);
        std::fclose(junk);
    }
    VideoPtr garbage = makeVideo(file("junk.mkv"), "");
    garbage->play();
    garbage->decodeStep();
    EXPECT_EQ(garbage->lastShownFrame, -1);
    EXPECT_TRUE(garbage->hasEnded());
}

TEST_F(WebMVideoTest, NamesWithBackslashesAreFound) {
    const std::string path = file("short.webm");
    std::string windows = path;
    for (char& ch : windows)
        if (ch == '/') ch = '\\';
    VideoPtr video = makeVideo(windows, "");
    video->play();
    video->decodeStep();
    EXPECT_EQ(video->lastShownFrame, 1);
}

// A texture whose loads fail a given number of times.
class FlakyTexture : public kiln::Texture {
public:
    explicit FlakyTexture(int& failures, int& alphaKind) : failures_(failures), alphaKind_(alphaKind) {}
    bool GenTexture(uint32_t, uint32_t, int) override { return true; }
    bool LoadTexture2D(uint32_t, uint32_t, const std::string&, kiln::ImageInput&, int, int) override { return false; }
    bool loadCrn(uint32_t, uint32_t, const std::string&, kiln::ImageInput&, int, int) override { return false; }
    bool loadDds(uint32_t, uint32_t, const std::string&, kiln::ImageInput&, int, int) override { return false; }
    bool loadVolumeTexture(kiln::ResourceData&) override { return false; }
    bool LoadCubeMap(kiln::ResourceData&) override { return false; }
    bool LoadTexture2D(uint32_t w, uint32_t h, int, const uint8_t*, int alphaKind, const uint8_t*) override {
        alphaKind_ = alphaKind;
        if (failures_ > 0) {
            --failures_;
            return false;
        }
        width = w;
        height = h;
        return true;
    }
    bool lockLevel(int*, void**, int) override { return false; }
    void unlockLevel(int) override {}
    void bind(int) override {}
    d3d9::BaseTexture* getHandle() override { return nullptr; }
    uint32_t getLastUse() const override { return 0; }

private:
    int& failures_;
    int& alphaKind_;
};

TEST(VideoUpload, AFailedUploadIsRetriedOnceThenTheFrameIsSkipped) {
    const uint8_t pixels[4 * 4 * 3] = {};
    struct Case {
        int failures;
        bool withAlpha;
        bool uploaded;
        int texturesMade;
        int alphaKind;
    } cases[] = {{0, true, true, 1, kiln::kAlphaFromPixels},
                 {1, false, true, 2, 32},
                 {2, true, false, 2, kiln::kAlphaFromPixels},
                 {5, false, false, 2, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        int failures = c.failures, made = 0, alphaKind = -1;
        kiln::Texture* texture = nullptr;
        const bool ok = kiln::uploadVideoFrame(
            texture,
            [&]() -> kiln::Texture* {
                ++made;
                return new FlakyTexture(failures, alphaKind);
            },
            4, 4, pixels, c.withAlpha ? pixels : nullptr);
        EXPECT_EQ(ok, c.uploaded);
        EXPECT_EQ(made, c.texturesMade);
        EXPECT_EQ(texture != nullptr, c.uploaded);
        EXPECT_EQ(alphaKind, c.alphaKind);
        delete texture;
    }
}

// Polls until `done` holds or a generous limit passes (a wait on the decoder
// threads, not a speed check: a loaded machine only makes it longer).
template <typename F>
bool eventually(F done) {
    return testsupport::waitUntil(done, std::chrono::seconds(60), std::chrono::milliseconds(1));
}

TEST_F(WebMVideoTest, DecoderThreadsTryTheLockAndStopAtShutdown) {
    kiln::startVideoDecoders();
    ASSERT_TRUE(kiln::videoDecodersRunning());
    VideoPtr video = makeVideo(file("count.mkv"), file("count_alpha.mkv"));
    video->play();
    {
        // While the owner holds the lock the first queued video is left alone.
        std::lock_guard<std::recursive_mutex> held(video->videoLock());
        kiln::enqueueForDecoding(video.get());
        kiln::enqueueForDecoding(video.get());  // once in the queue
        EXPECT_EQ(kiln::decodingQueueSize(), 1u);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(kiln::decodingQueueSize(), 1u);
        EXPECT_EQ(video->lastShownFrame, -1);
    }
    EXPECT_TRUE(eventually([] { return kiln::decodingQueueSize() == 0; }));
    EXPECT_TRUE(eventually([&] {
        std::lock_guard<std::recursive_mutex> held(video->videoLock());
        return video->lastShownFrame == 1;
    }));

    // Stop joins every thread; the queue is emptied; a second stop and a
    // restart are harmless.
    kiln::enqueueForDecoding(video.get());
    kiln::stopVideoDecoders();
    EXPECT_FALSE(kiln::videoDecodersRunning());
    EXPECT_EQ(kiln::decodingQueueSize(), 0u);
    kiln::stopVideoDecoders();
    kiln::startVideoDecoders();
    EXPECT_TRUE(kiln::videoDecodersRunning());
    kiln::stopVideoDecoders();
}

TEST_F(WebMVideoTest, DestroyedVideoLeavesTheQueue) {
    VideoPtr video = makeVideo(file("short.webm"), "");
    video->play();
    kiln::enqueueForDecoding(video.get());
    EXPECT_EQ(kiln::decodingQueueSize(), 1u);
    video.reset();
    EXPECT_EQ(kiln::decodingQueueSize(), 0u);
}

TEST_F(WebMVideoTest, SequenceStopsItsVideoAndReleasesThemAll) {
    const size_t before = kiln::GraphicObject::liveCount();
    {
        kiln::VideoSequence sequence;
        for (int i = 0; i < 3; ++i) {
            auto* video = new WebMVideo;
            video->setStreams(file("short.webm"), "");
            sequence.videos.push_back(video);
        }
        sequence.videos[1]->play();
        sequence.current = 1;
        sequence.active = 1;
        sequence.stop();
        EXPECT_FALSE(sequence.videos[1]->playing);
        EXPECT_EQ(sequence.current, 0);
        EXPECT_EQ(sequence.active, 0);
        EXPECT_EQ(kiln::GraphicObject::liveCount(), before + 3);
    }
    EXPECT_EQ(kiln::GraphicObject::liveCount(), before);
}

}  // namespace

namespace {

// Restores the working folder, the root folder and the score when it goes.
struct ScopedVideoPlace {
    explicit ScopedVideoPlace(const std::string& folder, const std::string& root, int score)
        : oldRoot(kiln::ResourceManager::getInstance().getRootFolder()) {
        char here[4096];
        oldFolder = getcwd(here, sizeof here) ? here : ".";
        EXPECT_EQ(chdir(folder.c_str()), 0);
        kiln::ResourceManager::getInstance().setRootFolder(root);
        kiln::setVideoBenchmarkScore(score);
    }
    ~ScopedVideoPlace() {
        EXPECT_EQ(chdir(oldFolder.c_str()), 0);
        kiln::ResourceManager::getInstance().setRootFolder(oldRoot);
        kiln::setVideoBenchmarkScore(0);
    }
    std::string oldFolder, oldRoot;
};

TEST(WebMVideoPaths, FastMachinesPlayTheHalfSizeCopyTwiceAsLarge) {
    testsupport::TempDir dir;
    writeCountingClip(dir.file("data/fx/glow.mkv"), 64, 32, 3, false);
    writeCountingClip(dir.file("sd/data/fx/glow.mkv"), 32, 16, 3, false);
    writeCountingClip(dir.file("data/fx/plain.mkv"), 64, 32, 3, false);
    struct Case {
        const char* name;
        int score;
        float scale;
        int frameWidth, textureWidth;
    } cases[] = {
        // Above 1200 with "sd/" + path present: the half-size file, drawn at scale 2.
        {"fx\\glow.mkv", 1201, 2.0f, 32, 64},
        {"fx/glow.mkv", 1200, 1.0f, 64, 64},
        // No half-size copy: the full file.
        {"fx/plain.mkv", 5000, 1.0f, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVideoPlace place(dir.path(), "data", c.score);
        VideoPtr video = makeVideo(c.name, "");
        video->play();
        video->decodeStep();
        EXPECT_EQ(video->lastShownFrame, 1);
        EXPECT_FLOAT_EQ(video->scale, c.scale);
        EXPECT_EQ(video->frameWidth, c.frameWidth);
        EXPECT_EQ(video->textureWidth, c.textureWidth);
    }
}

}  // namespace
