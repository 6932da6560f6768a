#include "kiln/src/sound/al/OggSound.h"

#include <AL/al.h>

#include <climits>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/FileLookup.h"

namespace kiln {

OggSound::OggSound(const std::string& path, std::recursive_mutex& lock)
    : Sound(kSoundCategoryMusic), lock_(lock), format_(AL_FORMAT_STEREO16), staging_(kBufferBytes) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    alGenBuffers(2, buffers_);
    alGenSources(1, &source_);
    alSourcef(source_, AL_PITCH, 1.0f);
    alSourcef(source_, AL_GAIN, getVolume());
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source_, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcei(source_, AL_LOOPING, AL_FALSE);  // looping is done by rewinding the stream
    loadOgg(path);
}

OggSound::~OggSound() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    alSourceStop(source_);
    clearQueue();
    alDeleteSources(1, &source_);
    alDeleteBuffers(2, buffers_);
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

int OggSound::sourceState() const {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

float OggSound::bufferSeconds(unsigned buffer) const {
    ALint bytes = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &bytes);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    if (bits <= 0 || channels <= 0 || frequency <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(bytes) * 8.0 / (bits * channels) / frequency);
}

void OggSound::clearQueue() {
    // Only for a stopped or never started source.
    alSourcei(source_, AL_BUFFER, 0);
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
    alSourceQueueBuffers(source_, 1, &buffer);
    return true;
}

void OggSound::start(bool looped) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    looped_ = looped;
    if (!stream_.isOpen()) return;  // nothing to play: the sound stays stopped
    const int state = sourceState();
    if (state == AL_PLAYING) return;
    if (state == AL_PAUSED) {
        alSourcePlay(source_);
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
    alSourcePlay(source_);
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
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        finishedSeconds_ += bufferSeconds(buffers_[current_]);
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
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
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        draining_ = false;
        finishedSeconds_ = 0.0f;
        current_ = 0;
    } else if (!draining_) {
        alSourcePlay(source_);  // it ran dry before a refill: go on with the fresh buffers
    }
}

float OggSound::getLength() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return bufferSeconds(buffers_[current_]);
}

float OggSound::getPlayedTime() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    ALfloat offset = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &offset);
    return finishedSeconds_ + offset;
}

void OggSound::pause() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (sourceState() == AL_PLAYING) alSourcePause(source_);
}

void OggSound::resume() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (sourceState() == AL_PAUSED) alSourcePlay(source_);
}

void OggSound::stop() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int state = sourceState();
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(source_);
    clearQueue();
    draining_ = false;
    finishedSeconds_ = 0.0f;
    current_ = 0;
    if (stream_.isOpen() && !stream_.atStart()) stream_.rewind();
}

void OggSound::setVolume(float volume) {
    volume_.store(volume, std::memory_order_relaxed);
    applyGain();
}

void OggSound::applyGain() {
    // Computed under the lock from the latest values, so whichever thread
    // sends last sends what is current.
    std::lock_guard<std::mutex> guard(gainLock_);
    const float gain = getManagerGain() * getVolume();
    if (gain == sentGain_) return;
    alSourcef(source_, AL_GAIN, gain);
    sentGain_ = gain;
}

void OggSound::setPosition(float x, float y, float z) {
    position_ = {x, y, z};
    alSource3f(source_, AL_POSITION, x, y, z);
}

void OggSound::setVelocity(float x, float y, float z) {
    velocity_ = {x, y, z};
    alSource3f(source_, AL_VELOCITY, x, y, z);
}

bool OggSound::isPlaying() const {
    return sourceState() == AL_PLAYING;
}

}  // namespace kiln
