/*
 * Provides the two kinds of clip and the sequence that plays them one after another. A
 * process-wide factory pointer decides which kind new clips get; changing it leaves clips already
 * made as they are. The sequence plays a clip, passes it the time of each step and, once it has
 * ended, stops it and plays the next. A looping clip never ends, so it holds the sequence until
 * PlayAt, Start or Stop is called.
 */
#include "game/board/TotemVideo.h"

#include <mutex>

#include "kiln/src/graphics/WebMVideo.h"

namespace {

// The video is a reference-counted engine object: release(), never delete.
class VideoClip : public CTotemClip {
public:
    VideoClip(const std::string& colour, const std::string& alpha, bool loop) : video_(new kiln::WebMVideo()) {
        loops = loop;
        video_->setStreams(colour, alpha);
        video_->loop = loop ? 1 : 0;
        video_->averageScale = 1;
    }
    ~VideoClip() override {
        video_->stop();
        video_->release();
    }
    VideoClip(const VideoClip&) = delete;
    VideoClip& operator=(const VideoClip&) = delete;

    void Play() override {
        // Play and the clock reset share one hold of the lock, so a thread that takes it never
        // finds the video restarted with its old time.
        std::lock_guard<std::recursive_mutex> hold(video_->videoLock());
        endMark_ = false;
        video_->play();
        video_->setPlayTime(0);
    }
    void Stop() override { video_->stop(); }
    void Advance(float dt) override {
        std::lock_guard<std::recursive_mutex> hold(video_->videoLock());
        if (video_->playing) video_->advance(dt);
    }
    int32_t Frame() override {
        std::lock_guard<std::recursive_mutex> hold(video_->videoLock());
        return video_->targetFrame;
    }
    // The mark ends a clip early, but a looping clip ignores it; Play clears it.
    bool HasEnded() override { return !loops && (endMark_ || video_->hasEnded()); }
    void SetEndMark(bool ended) override { endMark_ = ended; }
    void Draw(const kiln::Matrix4& world, uint32_t colour) override {
        video_->vertexColor = colour;
        video_->enqueue(world);
    }

private:
    kiln::WebMVideo* video_;
    bool endMark_ = false;
};

// Shared by all fixed clips and read at each use, so a change also reaches clips already playing.
float g_fixedRate = 30.0f;
float g_fixedLength = 1.0f;

class FixedClip : public CTotemClip {
public:
    explicit FixedClip(bool loop) { loops = loop; }
    void Play() override {
        time_ = 0;
        endMark_ = false;
    }
    void Stop() override {}
    // Subtracting the length keeps the overshoot: with length 1, 0.98 plus a step of 0.05 goes on
    // at 0.03.
    void Advance(float dt) override {
        time_ += dt;
        // A waiting loop starts again at its first frame.
        if (loops && time_ >= g_fixedLength && g_fixedLength > 0) time_ -= g_fixedLength;
    }
    // Rounds down: at 30 frames a second, 0.55 s is frame 16.
    int32_t Frame() override { return static_cast<int32_t>(g_fixedRate * time_); }
    bool HasEnded() override { return !loops && (endMark_ || time_ >= g_fixedLength); }
    void SetEndMark(bool ended) override { endMark_ = ended; }
    void Draw(const kiln::Matrix4&, uint32_t) override {}

private:
    float time_ = 0;
    bool endMark_ = false;
};

std::unique_ptr<CTotemClip> makeFixedClip(const std::string&, const std::string&, bool loops) {
    return std::make_unique<FixedClip>(loops);
}

TotemClipFactory g_factory = &makeVideoTotemClip;

}  // namespace

std::unique_ptr<CTotemClip> makeVideoTotemClip(const std::string& colour, const std::string& alpha, bool loops) {
    return std::make_unique<VideoClip>(colour, alpha, loops);
}

void setTotemClipFactory(TotemClipFactory factory) {
    g_factory = factory ? factory : &makeVideoTotemClip;
}

TotemClipFactory totemClipFactory() {
    return g_factory;
}

void useFixedTotemClips(float framesPerSecond, float seconds) {
    g_fixedRate = framesPerSecond;
    g_fixedLength = seconds;
    g_factory = &makeFixedClip;
}

void useVideoTotemClips() {
    g_factory = &makeVideoTotemClip;
}

CTotemClipSequence::~CTotemClipSequence() {
    Stop();
}

// An index out of range gives null, and so does index 0 of an empty sequence.
CTotemClip* CTotemClipSequence::Clip(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(clips.size())) return nullptr;
    return clips[static_cast<size_t>(index)].get();
}

// The clip is looked up through the index, so it must be stopped before the index goes back to 0.
void CTotemClipSequence::Stop() {
    if (playing)
        if (CTotemClip* clip = CurrentClip()) clip->Stop();
    if (!clips.empty()) current = 0;
    playing = false;
}

void CTotemClipSequence::Start() {
    Stop();
    if (clips.empty()) return;
    current = 0;
    playing = true;
    clips.front()->Play();
}

// A bad index changes nothing. The same index restarts its clip without a Stop.
void CTotemClipSequence::PlayAt(int32_t index) {
    CTotemClip* clip = Clip(index);
    if (!clip) return;
    if (playing && index != current)
        if (CTotemClip* old = CurrentClip()) old->Stop();
    current = index;
    playing = true;
    clip->Play();
}

// Hands over at most once per call, and the next clip starts at 0: time left over from the step is
// dropped.
void CTotemClipSequence::Update(float dt) {
    CTotemClip* clip = playing ? CurrentClip() : nullptr;
    if (!clip) return;
    clip->Advance(dt);
    if (clip->loops || !clip->HasEnded()) return;
    clip->Stop();
    if (current + 1 < static_cast<int32_t>(clips.size())) {
        ++current;
        CurrentClip()->Play();
    } else if (loop) {
        current = 0;
        CurrentClip()->Play();
    } else {
        // The index stays on the last clip, so CurrentClip() still returns it.
        playing = false;
    }
}
