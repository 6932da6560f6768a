/*
 * Plays one fully decoded effect and fades it on request. Each way of playing goes through start,
 * which clears any earlier fade; while a fade is on, update recomputes the factor from the play
 * position and applyGain multiplies it into the gain.
 */
#include "kiln/src/sound/al/WavSound.h"

#include <AL/al.h>

#include <algorithm>
#include <string>

#include "kiln/src/app/Log.h"
#include "kiln/src/sound/al/WavDecoder.h"

namespace kiln {

WavSound::WavSound(ResourceData& data) : OpenALSource(kSoundCategoryEffect, 1) {
    const uint8_t* bytes = data.size() > 0 ? data.data() : nullptr;
    WavPcm pcm;
    std::string error;
    if (decodeWav(bytes, bytes ? static_cast<size_t>(data.size()) : 0, pcm, error))
        alBufferData(buffer(), pcm.format, pcm.data.get(), pcm.size, pcm.frequency);
    else
        KILN_ERROR("WavSound::WavSound() Can't decode '%s': %s\n", data.name().c_str(), error.c_str());
    // Attached only after alBufferData, which fails on a buffer that a source is using.
    alSourcei(source(), AL_BUFFER, static_cast<ALint>(buffer()));
}

float WavSound::fadeOutFactor(float length, float played) {
    const float stretch = length * kFadeOutShare;
    if (stretch <= 0.0f) return 1.0f;
    // For an 8-second sound the stretch is 2 seconds: at 3 seconds 2.5 clamps to 1, at 7 the
    // factor is 0.5.
    return std::clamp((length - played) / stretch, 0.0f, 1.0f);
}

void WavSound::update() {
    if (!fadingOut_.load() || !isPlaying()) return;
    const float length = getLength() / 1000.0f;
    if (length * kFadeOutShare <= 0.0f) return;
    fadeFactor_.store(fadeOutFactor(length, getPlayedTime()));
    applyGain();
}

void WavSound::start(bool looped) {
    looped_.store(looped);
    fadeFactor_.store(1.0f);
    fadingOut_.store(false);
    alSourcei(source(), AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
    applyGain();
    alSourcePlay(source());  // from the start, or on from a pause
}

void WavSound::play() {
    start(false);
}

void WavSound::playLooped() {
    start(true);
}

float WavSound::getLength() {
    return static_cast<float>(bufferSeconds(buffer()) * 1000.0);
}

float WavSound::getPlayedTime() {
    return sourceSeconds();
}

void WavSound::playFadingOut() {
    play();
    fadeFactor_.store(1.0f);
    // Set after play, whose call to start clears the flag.
    fadingOut_.store(true);
}

void WavSound::stop() {
    stopSource();
}

}  // namespace kiln
