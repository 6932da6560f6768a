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

#include "kiln/src/sound/al/OggStream.h"
#include "kiln/src/sound/al/OpenALSource.h"

namespace kiln {

class OggSound final : public OpenALSource {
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
    void pause() override;   // under the lock
    void resume() override;  // under the lock
    void playFadingOut() override {}
    void stop() override;

    bool isOpen() const { return stream_.isOpen(); }

private:
    void loadOgg(const std::string& path);
    void start(bool looped);
    size_t fillBuffer();
    bool queueNext(unsigned buffer);
    void clearQueue();

    std::recursive_mutex& lock_;
    OggStream stream_;
    int format_;
    int frequency_ = 0;
    int channels_ = 1;
    bool looped_ = false;
    // The file's end was reached and not looped: what is queued plays out.
    bool draining_ = false;
    int current_ = 0;  // the buffer that plays (or played) first in the queue
    float finishedSeconds_ = 0.0f;
    std::vector<uint8_t> staging_;
};

}  // namespace kiln
