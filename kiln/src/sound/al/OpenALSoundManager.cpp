/*
 * Opens the output through ALUT, makes WAV and Ogg sounds, and runs a worker thread that regularly
 * updates them and sets their gains. The lock guards both sound lists, so a tick never meets a
 * half-changed list. It is recursive because an OggSound takes the same lock again inside calls
 * made while the manager holds it. Volumes, fade and window state are read without relying on that
 * lock. Shutdown ends the worker first, then the sounds, then the output.
 */
#include "kiln/src/sound/al/OpenALSoundManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <algorithm>
#include <cstring>

#include "kiln/src/app/Log.h"
#include "kiln/src/sound/al/OggSound.h"
#include "kiln/src/sound/al/WavSound.h"

namespace kiln {

OpenALSoundManager::OpenALSoundManager(bool runWorker, Output output) {
    Initialization(runWorker, output);
}

OpenALSoundManager::~OpenALSoundManager() {
    // After an explicit shutdown this finds no worker to join, empty lists and a closed output, so
    // it does nothing more.
    shutdown();
}

void OpenALSoundManager::Initialization(bool runWorker, Output output) {
    kind_ = kSoundKindOpenAL;
    const bool ownOutput = output == Output::kDefaultDevice;
    // Tested before ALUT starts, so this failure has nothing to undo.
    if (!ownOutput && !alcGetCurrentContext()) {
        KILN_WARNING("OpenALSoundManager::Initialization() No OpenAL context is current to play on\n");
        initialized_ = false;
        return;
    }
    // Without a context of its own, ALUT only decodes; its exit then leaves
    // the context and its device to their maker.
    if (!(ownOutput ? alutInit(nullptr, nullptr) : alutInitWithoutContext(nullptr, nullptr))) {
        KILN_WARNING("OpenALSoundManager::Initialization() Initialization failed\n");
        if (const ALenum error = alutGetError(); error != ALUT_ERROR_NO_ERROR)
            KILN_WARNING("OpenALSoundManager::Initialization() Alut error: %s\n", alutGetErrorString(error));
        initialized_ = false;
        return;
    }
    if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
        KILN_ERROR("OpenALSoundManager::Initialization() Initialization failed with error #%d\n", error);
        // ALUT did start in this case and must be ended again.
        alutExit();
        initialized_ = false;
        return;
    }
    initialized_ = true;
    // Started last, so the first tick finds the output ready.
    if (runWorker) worker_ = std::thread(&OpenALSoundManager::workerLoop, this);
}

void OpenALSoundManager::workerLoop() {
    // The request is seen only between ticks, so a join can wait for a running tick plus one
    // sleep.
    while (!stopRequested_.load()) {
        updateSounds();
        std::this_thread::sleep_for(kTickPeriod);
    }
}

void OpenALSoundManager::stopWorker() {
    if (!worker_.joinable()) return;
    stopRequested_.store(true);
    worker_.join();
    // Cleared after the join; left set, it would end a later worker before its first tick.
    stopRequested_.store(false);
}

void OpenALSoundManager::shutdown() {
    // Must come before the lock is taken: the worker needs that lock to finish its tick, and
    // joining while holding it would deadlock.
    stopWorker();
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& sound : sounds_) sound->stop();
    // The sources and buffers go before the context that holds them.
    sounds_.clear();
    silentSounds_.clear();
    if (initialized_) {
        alutExit();  // closes the output only when it opened it
        initialized_ = false;
    }
}

void OpenALSoundManager::updateSounds() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const bool active = isWindowActive() && !isWindowLocked();
    // The fade moves one step per tick and is clamped to 0..1, so its speed depends on the tick
    // period; at 1 with an active window it stays at 1.
    float fade = focusFade_.load();
    if (isFullscreen())
        fade = active ? 1.0f : 0.0f;
    else
        fade = std::clamp(fade + (active ? kFocusFadeStep : -kFocusFadeStep), 0.0f, 1.0f);
    focusFade_.store(fade);

    // The fade scales the volume without changing the stored value: volume 0.8 at fade 0.5 gives
    // 0.4, and 0.8 again once the fade is back at 1.
    const float effects = effectsVolume_.load() * fade;
    const float music = musicVolume_.load() * fade;
    for (auto& sound : sounds_) {
        sound->update();
        switch (sound->getCategory()) {
            case kSoundCategoryEffect:
                sound->setManagerGain(effects);
                break;
            case kSoundCategoryMusic:
                sound->setManagerGain(music);
                break;
            default:
                // Goes on to the next sound: one of another category has been updated but keeps
                // its gain.
                continue;
        }
        sound->refreshGain();  // the new gain reaches the output
    }
}

// Silent sounds live in a list of their own, so ticks, pausing and getSoundCount pass them by, yet
// the manager still owns them.
EmptySound* OpenALSoundManager::makeSilentSound() {
    auto sound = std::make_unique<EmptySound>();
    EmptySound* result = sound.get();
    silentSounds_.push_back(std::move(sound));
    return result;
}

Sound* OpenALSoundManager::makeSound(ResourceData& data) {
    char head[2] = {0, 0};
    if (data.read(head, 2) != 2) head[0] = head[1] = 0;
    // Back to the start, so that the sound reads its data with the two probed bytes included.
    data.seek(0, 0);

    // Either the declared kind or the first two bytes decide, with WAV tested first: data declared
    // Ogg that begins with "RI" becomes a WavSound. An OggSound gets only the name and opens the
    // file itself, because it streams while playing.
    std::unique_ptr<Sound> sound;
    if (data.kind() == kContentWav || std::memcmp(head, "RI", 2) == 0)
        sound = std::make_unique<WavSound>(data);
    else if (data.kind() == kContentOgg || std::memcmp(head, "Og", 2) == 0)
        sound = std::make_unique<OggSound>(data.name(), lock_);
    else
        return nullptr;
    sound->setName(data.name());
    Sound* result = sound.get();
    sounds_.push_back(std::move(sound));
    return result;
}

Sound* OpenALSoundManager::CreateSound2D(ResourceData* data) {
    if (!data) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!initialized_) {
        KILN_WARNING(
            "OpenALSoundManager::CreateSound2D() Can't load sound from '%s'. OPENAL sound system not initialized.\n",
            data->name().c_str());
        return makeSilentSound();
    }
    return makeSound(*data);
}

Sound* OpenALSoundManager::createSound(ResourceData* data) {
    if (!data) return nullptr;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!data->isValid()) {
        KILN_ERROR("OpenALSoundManager: Can't load sound from '%s'. Can't open resource.", data->name().c_str());
        return makeSilentSound();
    }
    // Silent as in CreateSound2D, but without a warning.
    if (!initialized_) return makeSilentSound();
    return makeSound(*data);
}

bool OpenALSoundManager::releaseSound(Sound* sound) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Compares addresses only, so a null or unknown pointer is never followed and the answer is
    // false.
    const auto owns = [sound](const std::unique_ptr<Sound>& held) { return held.get() == sound; };
    if (const auto it = std::find_if(sounds_.begin(), sounds_.end(), owns); it != sounds_.end()) {
        if ((*it)->isPlaying()) (*it)->stop();
        sounds_.erase(it);  // keeps the order of the rest
        return true;
    }
    if (const auto it = std::find_if(silentSounds_.begin(), silentSounds_.end(), owns); it != silentSounds_.end()) {
        silentSounds_.erase(it);
        return true;
    }
    return false;
}

void OpenALSoundManager::releaseAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Deletes the sounds, so pointers handed out earlier must not be used afterwards; the worker
    // and the output keep running.
    sounds_.clear();
    silentSounds_.clear();
}

void OpenALSoundManager::pauseAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& sound : sounds_) sound->pause();
}

void OpenALSoundManager::resumeAll() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& sound : sounds_) sound->resume();
}

void OpenALSoundManager::pauseMusic() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& sound : sounds_)
        if (sound->getCategory() == kSoundCategoryMusic) sound->pause();
}

void OpenALSoundManager::resumeMusic() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& sound : sounds_)
        if (sound->getCategory() == kSoundCategoryMusic) sound->resume();
}

size_t OpenALSoundManager::getSoundCount() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return sounds_.size();
}

}  // namespace kiln
