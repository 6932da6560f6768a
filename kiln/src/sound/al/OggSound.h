#pragma once
// Music: an Ogg Vorbis file streamed from disk through two OpenAL buffers of
// 64 KiB, refilled one at a time by the manager's worker.
//
// The stream and its buffers are guarded by the manager's lock: every
// operation that touches them takes it, and the worker holds it for its
// whole tick.

#include <mutex>
#include <string>
#include <vector>

#include "kiln/src/sound/Sound.h"
#include "kiln/src/sound/al/OggStream.h"

namespace kiln {

class OggSound final : public Sound {
public:
    static constexpr size_t kBufferBytes = 65536;

    // Opens the file at `path` (a name that differs from the file on disk
    // only in letter case finds it). A file that cannot be opened is logged;
    // the sound then never plays.
    OggSound(const std::string& path, std::recursive_mutex& lock);
    ~OggSound() override;

    void update() override;  // the stream refill
    void play() override;
    void playLooped() override;
    float getLength() override;  // seconds of the current buffer
    float getPlayedTime() override;
    void pause() override;
    void resume() override;
    void playFadingOut() override {}
    void stop() override;
    void setVolume(float volume) override;
    void setPosition(float x, float y, float z) override;
    void setVelocity(float x, float y, float z) override;
    float getVolume() const override { return volume_.load(std::memory_order_relaxed); }
    SoundVector getPosition() const override { return position_; }
    SoundVector getVelocity() const override { return velocity_; }
    bool isPlaying() const override;
    void refreshGain() override { applyGain(); }

    bool isOpen() const { return stream_.isOpen(); }
    unsigned source() const { return source_; }

private:
    void loadOgg(const std::string& path);
    void start(bool looped);
    size_t fillBuffer();
    bool queueNext(unsigned buffer);
    void clearQueue();
    float bufferSeconds(unsigned buffer) const;
    int sourceState() const;
    // Sends the gain to the output when it differs from the last one sent.
    void applyGain();

    std::recursive_mutex& lock_;
    OggStream stream_;
    int format_;
    int frequency_ = 0;
    int channels_ = 1;
    bool looped_ = false;
    // The file's end was reached and not looped: what is queued plays out.
    bool draining_ = false;
    unsigned buffers_[2] = {0, 0};
    unsigned source_ = 0;
    int current_ = 0;  // the buffer that plays (or played) first in the queue
    float finishedSeconds_ = 0.0f;
    std::vector<uint8_t> staging_;
    std::mutex gainLock_;  // the main thread and the worker both send gains
    float sentGain_ = 1.0f;
};

}  // namespace kiln
