/*
 * Drives one OpenAL source and its one or two buffers through their whole life. The constructor
 * makes them, subclasses fill and play the buffers, and deleteSource gives them back. Gain changes
 * run through applyGain, which remembers the last value sent; the play state is not stored but
 * asked of OpenAL each time.
 */
#include "kiln/src/sound/al/OpenALSource.h"

#include <AL/al.h>

#include <algorithm>

namespace kiln {

OpenALSource::OpenALSource(int category, int bufferCount)
    : Sound(category), bufferCount_(std::clamp(bufferCount, 1, kMaxBuffers)) {
    alGenBuffers(bufferCount_, buffers_);
    alGenSources(1, &source_);
    alSourcef(source_, AL_PITCH, 1.0f);
    alSourcef(source_, AL_GAIN, getVolume());
    alSource3f(source_, AL_POSITION, position_.x, position_.y, position_.z);
    alSource3f(source_, AL_VELOCITY, velocity_.x, velocity_.y, velocity_.z);
    alSourcei(source_, AL_LOOPING, AL_FALSE);
}

OpenALSource::~OpenALSource() {
    deleteSource();
}

void OpenALSource::deleteSource() {
    // The zero id set below makes a second call, such as the destructor's, do nothing.
    if (source_ == 0) return;
    alSourceStop(source_);
    // OpenAL refuses to delete a buffer that is still attached to a source, so the buffer is
    // detached first.
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(bufferCount_, buffers_);
    source_ = 0;
    std::fill(std::begin(buffers_), std::end(buffers_), 0u);
}

int OpenALSource::sourceState() const {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

float OpenALSource::sourceSeconds() const {
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

double OpenALSource::bufferSeconds(unsigned buffer) {
    ALint bytes = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer, AL_SIZE, &bytes);
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    if (bits <= 0 || channels <= 0 || frequency <= 0) return 0.0;
    // For example, 176400 bytes of 16-bit stereo at 44100 Hz are 1411200 bits, or 44100 frames, or
    // 1 second.
    return static_cast<double>(bytes) * 8.0 / (bits * channels) / frequency;
}

void OpenALSource::applyGain() {
    // Computed under the lock from the latest values, so whichever thread
    // sends last sends what is current.
    std::lock_guard<std::mutex> guard(gainLock_);
    const float gain = getManagerGain() * getVolume() * gainFactor();
    if (gain == sentGain_) return;
    alSourcef(source_, AL_GAIN, gain);
    sentGain_ = gain;
}

void OpenALSource::stopSource() {
    const int state = sourceState();
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(source_);
}

void OpenALSource::pause() {
    if (sourceState() == AL_PLAYING) alSourcePause(source_);
}

void OpenALSource::resume() {
    // alSourcePlay would restart a playing source from its beginning and start a stopped one,
    // hence the check for a pause.
    if (sourceState() == AL_PAUSED) alSourcePlay(source_);
}

void OpenALSource::setVolume(float volume) {
    // Stored first, because applyGain reads the volume back.
    volume_.store(volume, std::memory_order_relaxed);
    applyGain();
}

void OpenALSource::setPosition(float x, float y, float z) {
    position_ = {x, y, z};
    alSource3f(source_, AL_POSITION, x, y, z);
}

void OpenALSource::setVelocity(float x, float y, float z) {
    velocity_ = {x, y, z};
    alSource3f(source_, AL_VELOCITY, x, y, z);
}

bool OpenALSource::isPlaying() const {
    return sourceState() == AL_PLAYING;
}

}  // namespace kiln
