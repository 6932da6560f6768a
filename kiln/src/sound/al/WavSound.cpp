#include "kiln/src/sound/al/WavSound.h"

#include <AL/al.h>

#include <algorithm>
#include <string>

#include "kiln/src/app/Log.h"
#include "kiln/src/sound/al/WavDecoder.h"

namespace kiln {

WavSound::WavSound(ResourceData& data) : Sound(kSoundCategoryEffect) {
    alGenBuffers(1, &buffer_);
    const uint8_t* bytes = data.size() > 0 ? data.data() : nullptr;
    WavPcm pcm;
    std::string error;
    if (decodeWav(bytes, bytes ? static_cast<size_t>(data.size()) : 0, pcm, error))
        alBufferData(buffer_, pcm.format, pcm.data.get(), pcm.size, pcm.frequency);
    else
        KILN_ERROR("WavSound::WavSound() Can't decode '%s': %s\n", data.name().c_str(), error.c_str());

    alGenSources(1, &source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    alSourcef(source_, AL_PITCH, 1.0f);
    alSourcef(source_, AL_GAIN, getVolume());
    alSource3f(source_, AL_POSITION, position_.x, position_.y, position_.z);
    alSource3f(source_, AL_VELOCITY, velocity_.x, velocity_.y, velocity_.z);
    alSourcei(source_, AL_LOOPING, AL_FALSE);
}

WavSound::~WavSound() {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(1, &buffer_);
}

int WavSound::sourceState() const {
    ALint state = AL_INITIAL;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

void WavSound::applyGain() {
    // Computed under the lock from the latest values, so whichever thread
    // sends last sends what is current.
    std::lock_guard<std::mutex> guard(gainLock_);
    const float gain = getManagerGain() * getVolume() * getFadeFactor();
    if (gain == sentGain_) return;
    alSourcef(source_, AL_GAIN, gain);
    sentGain_ = gain;
}

void WavSound::update() {
    if (!fadingOut_.load() || !isPlaying()) return;
    const float length = getLength() / 1000.0f;
    const float stretch = length * kFadeOutShare;
    if (stretch <= 0.0f) return;
    const float left = length - getPlayedTime();
    fadeFactor_.store(std::clamp(left / stretch, 0.0f, 1.0f));
    applyGain();
}

void WavSound::start(bool looped) {
    looped_.store(looped);
    fadeFactor_.store(1.0f);
    fadingOut_.store(false);
    alSourcei(source_, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
    applyGain();
    alSourcePlay(source_);  // from the start, or on from a pause
}

void WavSound::play() {
    start(false);
}

void WavSound::playLooped() {
    start(true);
}

float WavSound::getLength() {
    ALint bytes = 0, bits = 0, channels = 0, frequency = 0;
    alGetBufferi(buffer_, AL_SIZE, &bytes);
    alGetBufferi(buffer_, AL_BITS, &bits);
    alGetBufferi(buffer_, AL_CHANNELS, &channels);
    alGetBufferi(buffer_, AL_FREQUENCY, &frequency);
    if (bits <= 0 || channels <= 0 || frequency <= 0) return 0.0f;
    const double samples = static_cast<double>(bytes) * 8.0 / (bits * channels);
    return static_cast<float>(samples / frequency * 1000.0);
}

float WavSound::getPlayedTime() {
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void WavSound::pause() {
    if (sourceState() == AL_PLAYING) alSourcePause(source_);
}

void WavSound::resume() {
    // Continues as it was paused: looping and a running fade-out are kept.
    if (sourceState() == AL_PAUSED) alSourcePlay(source_);
}

void WavSound::playFadingOut() {
    play();
    fadeFactor_.store(1.0f);
    fadingOut_.store(true);
}

void WavSound::stop() {
    const int state = sourceState();
    if (state == AL_PLAYING || state == AL_PAUSED) alSourceStop(source_);
}

void WavSound::setVolume(float volume) {
    volume_.store(volume, std::memory_order_relaxed);
    applyGain();
}

void WavSound::setPosition(float x, float y, float z) {
    position_ = {x, y, z};
    alSource3f(source_, AL_POSITION, x, y, z);
}

void WavSound::setVelocity(float x, float y, float z) {
    velocity_ = {x, y, z};
    alSource3f(source_, AL_VELOCITY, x, y, z);
}

bool WavSound::isPlaying() const {
    return sourceState() == AL_PLAYING;
}

}  // namespace kiln
