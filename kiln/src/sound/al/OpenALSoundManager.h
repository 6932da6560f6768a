#pragma once
// The sound manager over OpenAL (with freealut for start-up and WAV
// decoding). It owns every sound it makes and runs a worker thread that
// updates every sound each 5 ms: stream refills, fade-outs, and the gain of
// each sound from its category volume and the focus fade.
//
// One lock (re-entrant) guards the sound list and every Ogg stream; the
// worker holds it for its whole tick, and creation runs under it.
//
// The game plays on the default device, which the manager opens and closes.
// A caller that made an OpenAL context of its own (a test driving a loopback
// device's clock) can hand it over instead: the manager then plays on that
// context and leaves closing it to its maker, after the manager is gone.

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "kiln/src/sound/SoundManager.h"

namespace kiln {

class OpenALSoundManager final : public SoundManager {
public:
    static constexpr float kDefaultEffectsVolume = 1.0f;
    static constexpr float kDefaultMusicVolume = 0.7f;
    // A windowed focus change fades over 35 ticks.
    static constexpr float kFocusFadeStep = 1.0f / 35.0f;
    static constexpr std::chrono::milliseconds kTickPeriod{5};

    // Where the sounds play.
    enum class Output {
        kDefaultDevice,   // opened at start-up, closed at shutdown
        kCurrentContext,  // the context current at start-up, kept current and closed by its maker
    };

    // Opens the output. Without a worker (tests, benchmarks) the caller
    // drives the ticks with updateSounds.
    explicit OpenALSoundManager(bool runWorker = true, Output output = Output::kDefaultDevice);
    // Stops the worker, stops and deletes every sound still held, closes the
    // output it opened.
    ~OpenALSoundManager() override;

    void frameUpdate() override {}
    void shutdown() override;
    Sound* CreateSound2D(ResourceData* data) override;
    Sound* createSound(ResourceData* data) override;
    void releaseAll() override;
    void updateSounds() override;
    bool releaseSound(Sound* sound) override;
    void pauseAll() override;
    void resumeAll() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setEffectsVolume(float volume) override { effectsVolume_.store(volume); }
    void setMusicVolume(float volume) override { musicVolume_.store(volume); }
    float getEffectsVolume() const override { return effectsVolume_.load(); }
    float getMusicVolume() const override { return musicVolume_.load(); }

    float getFocusFade() const { return focusFade_.load(); }
    // The sounds made and held (silent stand-ins are not listed).
    size_t getSoundCount();
    bool isWorkerRunning() const { return worker_.joinable(); }

private:
    void Initialization(bool runWorker, Output output);
    void workerLoop();
    void stopWorker();
    Sound* makeSound(ResourceData& data);
    EmptySound* makeSilentSound();

    std::recursive_mutex lock_;
    std::atomic<float> effectsVolume_{kDefaultEffectsVolume};
    std::atomic<float> musicVolume_{kDefaultMusicVolume};
    std::atomic<float> focusFade_{1.0f};
    std::thread worker_;
    std::atomic<bool> stopRequested_{false};
    // Silent stand-ins handed out while the output is not running; never updated.
    std::vector<std::unique_ptr<Sound>> silentSounds_;
};

}  // namespace kiln
