#include "kiln/src/sound/al/OggSound.h"

#include <AL/al.h>

#include <climits>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/FileLookup.h"

namespace kiln {

OggSound::OggSound(const std::string& path, std::recursive_mutex& lock)
    : OpenALSource(kSoundCategoryMusic, 2), lock_(lock), format_(AL_FORMAT_STEREO16), staging_(kBufferBytes) {
    // The source never loops by itself: looping is done by rewinding the stream.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    loadOgg(path);
}

OggSound::~OggSound() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    deleteSource();
    stream_.close();
}

void OggSound::loadOgg(const std::string& path) {
    const std::string found = findFile(path);
    if (!stream_.openFile(found.empty() ? path : found)) {
        KILN_ERROR("OggSound::loadOgg() Loading file '%s' failed\n", path.c_str());
        return;
    }
    if (stream_.channels() != 1 && stream_.channels() != 2) {
        KILN_ERROR("OggSound::loadOgg() '%s' has %d channels; only mono and stereo files play\n", path.c_str(),
                   stream_.channels());
        stream_.close();
        return;
    }
    if (stream_.rate() <= 0 || stream_.rate() > INT_MAX) {
        KILN_ERROR("OggSound::loadOgg() '%s' has a bad sample rate\n", path.c_str());
        stream_.close();
        return;
    }
    channels_ = stream_.channels();
    format_ = channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    frequency_ = static_cast<int>(stream_.rate());
}

void OggSound::clearQueue() {
    // Only for a stopped or never started source.
    alSourcei(source(), AL_BUFFER, 0);
}

size_t OggSound::fillBuffer() {
    size_t bytes = stream_.read(staging_.data(), kBufferBytes);
    if (looped_) {
        // The file ended exactly at the last buffer's end: go round now.
        if (bytes == 0 && stream_.rewind()) bytes = stream_.read(staging_.data(), kBufferBytes);
        // The short last buffer is queued as it is; the next one starts over.
        if (bytes < kBufferBytes) stream_.rewind();
    }
    return bytes;
}

bool OggSound::queueNext(unsigned buffer) {
    const size_t bytes = fillBuffer();
    if (bytes == 0) return false;
    alBufferData(buffer, format_, staging_.data(), static_cast<ALsizei>(bytes), frequency_);
    alSourceQueueBuffers(source(), 1, &buffer);
    return true;
}

void OggSound::start(bool looped) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    looped_ = looped;
    if (!stream_.isOpen()) return;  // nothing to play: the sound stays stopped
    const int state = sourceState();
    if (state == AL_PLAYING) return;
    if (state == AL_PAUSED) {
        alSourcePlay(source());
        return;
    }
    clearQueue();
    draining_ = false;
    finishedSeconds_ = 0.0f;
    current_ = 0;
    if (!queueNext(buffers_[0])) {  // a stream without samples
        stream_.rewind();
        return;
    }
    if (!queueNext(buffers_[1])) {
        draining_ = true;
        stream_.rewind();
    }
    alSourcePlay(source());
}

void OggSound::play() {
    start(false);
}

void OggSound::playLooped() {
    start(true);
}

void OggSound::update() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!stream_.isOpen()) return;
    // The state first: once it reads stopped, every queued buffer counts as processed.
    const int state = sourceState();
    ALint processed = 0;
    alGetSourcei(source(), AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        finishedSeconds_ += static_cast<float>(bufferSeconds(buffers_[current_]));
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source(), 1, &buffer);
        buffers_[current_] = buffer;
        if (!draining_ && !queueNext(buffer)) {
            // The end, not looped: what is queued plays out and the source
            // stops by itself; the next play starts from the beginning.
            draining_ = true;
            stream_.rewind();
        }
        current_ = 1 - current_;
    }
    if (state != AL_STOPPED) return;
    ALint queued = 0;
    alGetSourcei(source(), AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        draining_ = false;
        finishedSeconds_ = 0.0f;
        current_ = 0;
    } else if (!draining_) {
        alSourcePlay(source());  // it ran dry before a refill: go on with the fresh buffers
    }
}

float OggSound::getLength() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return static_cast<float>(bufferSeconds(buffers_[current_]));
}

float OggSound::getPlayedTime() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return finishedSeconds_ + sourceSeconds();
}

void OggSound::pause() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    OpenALSource::pause();
}

void OggSound::resume() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    OpenALSource::resume();
}

void OggSound::stop() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    stopSource();
    clearQueue();
    draining_ = false;
    finishedSeconds_ = 0.0f;
    current_ = 0;
    if (stream_.isOpen() && !stream_.atStart()) stream_.rewind();
}

}  // namespace kiln
