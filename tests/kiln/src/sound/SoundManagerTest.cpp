// The OpenAL sound manager and its WAV sounds. They play on a loopback
// output whose clock the test drives, with the manager's ticks run by the
// test; the start-up and shutdown on the default device play on OpenAL
// Soft's null output.

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <algorithm>
#include <memory>

#include "kiln/src/sound/al/OggSound.h"
#include "kiln/src/sound/al/OpenALSoundManager.h"
#include "kiln/src/sound/al/WavSound.h"
#include "tests/kiln/src/resource/ResourceTestSupport.h"
#include "tests/kiln/src/sound/SoundTestSupport.h"
#include "tests/support/TestSupport.h"

using kiln::OggSound;
using kiln::OpenALSoundManager;
using kiln::ResourceData;
using kiln::Sound;
using kiln::WavSound;
using resourcetest::CapturedOutput;
using namespace soundtest;

namespace {

// Checks which sound the manager makes for a resource, how that sound plays, pauses and fades, and
// what gain its OpenAL source ends up with. The fixture's manager has no worker, so nothing moves
// by itself: loopback.advance renders output and runs a manager tick after each step of at most 5
// ms, while ticks runs manager ticks with the output clock standing still. Results are read both
// from the sound and from its AL source. The lifetime tests at the end build their own managers,
// and there order matters, because a context left current by one test would upset the next.
constexpr double kTick = LoopbackManager::kTick;

// A manager whose output clock and ticks the test drives.
class SoundManagerTest : public ::testing::Test {
protected:
    // The manager plays on the context that the loopback output opened, so the output is checked
    // first: if it failed, its own message is reported instead of a bare failure to initialize.
    void SetUp() override {
        ASSERT_EQ(loopback.output.problem(), "");
        ASSERT_TRUE(manager.isInitialized());
    }

    // The ResourceData is a local, so it is gone by the time a test plays the sound. The returned
    // pointer stays the manager's: tests give it back with releaseSound or leave it to the
    // manager, and never delete it.
    Sound* create(const std::string& name, const std::vector<uint8_t>& bytes) {
        ResourceData data(name, bytes, 0);
        return manager.CreateSound2D(&data);
    }
    // An Ogg file on disk (music streams from its file) and its sound.
    OggSound* createOgg(const std::string& fileName, int frames) {
        // The file has to exist before create runs, and the resource carries its full path as its
        // name. The cast gives null if the manager made another kind of sound, which callers check
        // for.
        const std::vector<uint8_t> bytes = oggBytes(frames);
        testsupport::writeFile(dir.file(fileName), text(bytes));
        return dynamic_cast<OggSound*>(create(dir.file(fileName), bytes));
    }
    WavSound* createWav(int frames) { return dynamic_cast<WavSound*>(create("click.wav", wavBytes(frames))); }

    // Renders nothing, so played times stand still while volumes and the focus fade are brought up
    // to date. Use loopback.advance when the sounds have to move too.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) manager.updateSounds();
    }

    // Members are destroyed in reverse order: the manager goes first, then the output, and last
    // the directory whose files the music streams from.
    testsupport::TempDir dir;
    LoopbackManager loopback;
    OpenALSoundManager& manager = loopback.manager;
};

TEST_F(SoundManagerTest, CreationFollowsTheKindOrTheFirstBytes) {
    const std::vector<uint8_t> wav = wavBytes(100);
    const std::vector<uint8_t> ogg = oggBytes(4800);
    testsupport::writeFile(dir.file("music.ogg"), text(ogg));
    testsupport::writeFile(dir.file("music.bin"), text(ogg));
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        int category;  // 0: no sound
    };
    // The music names are full paths because those sounds need their file, while the effects have
    // no file behind their names. The last two cases match neither an extension nor the first
    // bytes, and the empty one also has no bytes to look at.
    const Case cases[] = {
        {"click.wav", wav, kiln::kSoundCategoryEffect},
        {"click.snd", wav, kiln::kSoundCategoryEffect},  // "RIFF" without the extension
        {dir.file("music.ogg"), ogg, kiln::kSoundCategoryMusic},
        {dir.file("music.bin"), ogg, kiln::kSoundCategoryMusic},  // "OggS" without the extension
        {"song.mp3", {'I', 'D', '3', 4, 0}, 0},
        {"empty.bin", {}, 0},
    };
    // Counts the sounds the manager should hold. Nothing is released in the loop, so it ends at 4,
    // and a case without a sound must leave the count as it was.
    size_t listed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sound* sound = create(c.name, c.bytes);
        if (c.category == 0) {
            EXPECT_EQ(sound, nullptr);
        } else {
            ASSERT_NE(sound, nullptr);
            EXPECT_EQ(sound->getCategory(), c.category);
            // Compares two truths, so it fails both when an effect is not a WavSound and when a
            // music is one.
            EXPECT_EQ(c.category == kiln::kSoundCategoryEffect, dynamic_cast<WavSound*>(sound) != nullptr);
            EXPECT_EQ(sound->getName(), c.name);
            ++listed;
        }
        EXPECT_EQ(manager.getSoundCount(), listed);
    }
    // Makes the two musics again while the first ones are still held, so a second sound on the
    // same file must be able to open it too.
    for (const char* name : {"music.ogg", "music.bin"})
        EXPECT_TRUE(dynamic_cast<OggSound*>(create(dir.file(name), ogg))->isOpen()) << name;
}

TEST_F(SoundManagerTest, WavThatCannotBeDecodedPlaysSilence) {
    CapturedOutput out;
    // Four good bytes and three stray ones: enough to be taken for a WAV, too few to decode. The
    // caller still gets a WavSound, with the failure logged and a length of 0, so it needs no
    // special case for a damaged file.
    Sound* sound = create("broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    ASSERT_NE(dynamic_cast<WavSound*>(sound), nullptr);
    EXPECT_TRUE(out.contains("[FATAL_ERROR] WavSound::WavSound() Can't decode 'broken.wav': "));
    EXPECT_EQ(sound->getLength(), 0.0f);
    sound->play();
    // The time limit is a single tick, and advanceUntil also looks before that tick, so the sound
    // may be over at once or after 5 ms but no later.
    EXPECT_TRUE(loopback.advanceUntil([&] { return !sound->isPlaying(); }, kTick)) << "silence ends at once";
}

TEST_F(SoundManagerTest, WavPlaysStopsPausesAndLoops) {
    WavSound* sound = createWav(2205);  // 100 ms at 22050 Hz
    ASSERT_NE(sound, nullptr);
    // getLength is in milliseconds, while getPlayedTime below is in seconds: halfway through this
    // sound they would read 100 and 0.05.
    EXPECT_NEAR(sound->getLength(), 100.0f, 0.01f);  // milliseconds
    EXPECT_FALSE(sound->isPlaying());

    // Played once, it plays to its end and stops there by itself.
    const auto expectPlaysOnceToItsEnd = [&] {
        // Brackets the end of the 100 ms sound: 95 ms are rendered and it must still play, then 10
        // ms more bring it to 105 ms and it must have stopped. It has to be called right after a
        // play from the start, since the times count from there.
        EXPECT_TRUE(sound->isPlaying());
        loopback.advance(0.1 - kTick);
        EXPECT_TRUE(sound->isPlaying()) << "still playing a tick before its end";
        loopback.advance(2 * kTick);
        EXPECT_FALSE(sound->isPlaying()) << "ended by itself a tick after its end";
    };
    sound->play();
    expectPlaysOnceToItsEnd();

    sound->playLooped();
    EXPECT_TRUE(sourceLooping(sound->source()));
    loopback.advance(0.25);
    EXPECT_TRUE(sound->isPlaying()) << "a looped sound goes on past its end";
    // 250 ms of a 100 ms loop is two whole passes and 50 ms of the third, so the place wraps and
    // does not keep adding up.
    EXPECT_NEAR(sound->getPlayedTime(), 0.05f, 1e-3f) << "from its start again";

    sound->pause();
    EXPECT_EQ(sourceState(sound->source()), AL_PAUSED);
    EXPECT_FALSE(sound->isPlaying());
    const float pausedAt = sound->getPlayedTime();
    loopback.advance(0.25);
    // Exact equality is meant here: a paused source does not move at all, however much output is
    // rendered.
    EXPECT_EQ(sound->getPlayedTime(), pausedAt) << "a paused sound holds its place";
    sound->resume();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_TRUE(sourceLooping(sound->source())) << "resuming keeps the looping";

    // A plain play after a looped one plays once, from the start.
    sound->play();
    EXPECT_FALSE(sourceLooping(sound->source()));
    EXPECT_EQ(sound->getPlayedTime(), 0.0f);
    expectPlaysOnceToItsEnd();

    sound->playLooped();
    sound->pause();
    sound->stop();
    EXPECT_EQ(sourceState(sound->source()), AL_STOPPED) << "stop also ends a paused sound";
    // A second stop on a sound already stopped must change nothing.
    sound->stop();
    EXPECT_EQ(sourceState(sound->source()), AL_STOPPED);
}

TEST(WavFadeOut, CurveIsFullThenFallsLinearlyOverTheLastQuarter) {
    // The factor is the time left divided by a quarter of the length, held between 0 and 1. For
    // 0.8 s of 1 s that is 0.2 / 0.25 = 0.8, and for 3.5 s of 4 s it is 0.5 / 1 = 0.5. A length of
    // 0 would divide by zero, so it has a case of its own and gives 1.
    const struct {
        float length, played, factor;
    } cases[] = {
        {1.0f, 0.0f, 1.0f}, {1.0f, 0.5f, 1.0f},   {1.0f, 0.75f, 1.0f},  // before the last quarter
        {1.0f, 0.8f, 0.8f}, {1.0f, 0.875f, 0.5f}, {1.0f, 0.95f, 0.2f},  // linear across it
        {1.0f, 1.0f, 0.0f}, {1.0f, 1.25f, 0.0f},                        // silent at and past the end
        {4.0f, 3.5f, 0.5f},                                             // the share scales with the length
        {0.0f, 0.0f, 1.0f},                                             // no length: no fade
    };
    for (const auto& c : cases)
        EXPECT_NEAR(WavSound::fadeOutFactor(c.length, c.played), c.factor, 1e-5f)
            << c.played << " s of " << c.length << " s";
}

TEST_F(SoundManagerTest, FadingOutFollowsTheCurveToSilence) {
    WavSound* sound = createWav(22050);  // 1 s
    ASSERT_NE(sound, nullptr);
    sound->playFadingOut();
    EXPECT_EQ(sound->getFadeFactor(), 1.0f);
    // After each tick the factor is the curve's value at the time played,
    // which is the time rendered (the 22050 Hz sound is resampled to the
    // output's rate: its place drifts by a fraction of a millisecond).
    const double start = loopback.seconds();
    float previous = 1.0f, lowest = 1.0f;
    int fullTicks = 0, fallingTicks = 0;
    // The 2 s limit turns a sound that never ends into a failed check below instead of a test that
    // hangs.
    while (sound->isPlaying() && loopback.seconds() - start < 2.0) {
        loopback.advance(kTick);
        // The advance just made may have carried the sound past its end, and a stopped sound has
        // no place left to compare with the curve.
        if (!sound->isPlaying()) break;
        const double at = loopback.seconds() - start;
        const float played = sound->getPlayedTime();
        const float factor = sound->getFadeFactor();
        EXPECT_NEAR(played, at, 1e-3) << "at " << at;
        EXPECT_FLOAT_EQ(factor, WavSound::fadeOutFactor(1.0f, played)) << "at " << at;
        // Checked apart from the curve, so that a place that jumps back, and takes the gain up
        // with it, is caught as well.
        EXPECT_LE(factor, previous) << "the fade only falls, at " << at;
        // Reads the AL source itself: a factor that is computed but never applied to the source
        // would pass the checks above.
        EXPECT_NEAR(sourceGain(sound->source()), sound->getManagerGain() * factor, 1e-5f) << "at " << at;
        if (factor == 1.0f) ++fullTicks;
        if (factor > 0.0f && factor < 1.0f) ++fallingTicks;
        previous = factor;
        lowest = std::min(lowest, factor);
    }
    const double endedAt = loopback.seconds() - start;
    // 1 s is 200 ticks of 5 ms, about 150 at full gain and 50 on the slope. The bounds leave ten
    // ticks of room on each side for the drift of the resampled sound.
    EXPECT_GE(fullTicks, 140) << "full for its first three quarters";
    EXPECT_GE(fallingTicks, 40) << "the fade is a slope over the last quarter, not a step";
    // The last tick before the end lies near 0.995 s, where the curve gives 0.005 / 0.25 = 0.02.
    // Even one tick earlier it gives 0.04, still under the bound.
    EXPECT_LT(lowest, 0.05f) << "down to near silence by the last tick";
    EXPECT_FALSE(sound->isPlaying()) << "still playing after " << endedAt << " s of a 1 s sound";
    EXPECT_GT(endedAt, 1.0 - kTick) << "it ends by itself at its end, not before it";
    EXPECT_LE(endedAt, 1.0 + kTick);
    sound->play();
    EXPECT_EQ(sound->getFadeFactor(), 1.0f) << "play ends the fade";
    sound->stop();
}

TEST_F(SoundManagerTest, GainIsCategoryVolumeTimesFocusFadeTimesOwnVolume) {
    WavSound* effect = createWav(2205);
    OggSound* music = createOgg("music.ogg", 4800);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(manager.getEffectsVolume(), 1.0f);
    EXPECT_EQ(manager.getMusicVolume(), 0.7f);

    // Neither sound has been played: a tick sets the gain of idle sources too, so a sound starts
    // at the right volume.
    ticks(1);
    EXPECT_FLOAT_EQ(sourceGain(effect->source()), 1.0f);
    EXPECT_FLOAT_EQ(sourceGain(music->source()), 0.7f);

    manager.setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(sourceGain(music->source()), 0.7f) << "a new volume waits for the next tick";
    ticks(1);
    EXPECT_FLOAT_EQ(sourceGain(music->source()), 0.5f);
    EXPECT_FLOAT_EQ(sourceGain(effect->source()), 1.0f) << "the music volume leaves effects alone";

    manager.setEffectsVolume(0.5f);
    ticks(1);
    // Unlike a category volume, the sound's own volume reaches the source without a tick: 0.5 *
    // 0.8 = 0.4 here, and 0.5 * 0.5 = 0.25 for the music below.
    effect->setVolume(0.8f);
    EXPECT_FLOAT_EQ(effect->getVolume(), 0.8f);
    EXPECT_FLOAT_EQ(sourceGain(effect->source()), 0.4f) << "the own volume is relative to the category volume";
    music->setVolume(0.5f);
    EXPECT_FLOAT_EQ(sourceGain(music->source()), 0.25f);
    // The tick works the gains out anew, and would wipe out the own volumes if it applied the
    // category volume alone.
    ticks(1);
    EXPECT_FLOAT_EQ(sourceGain(effect->source()), 0.4f) << "a tick keeps the own volume";
    EXPECT_FLOAT_EQ(sourceGain(music->source()), 0.25f);
}

TEST_F(SoundManagerTest, FocusFadeFollowsTheWindow) {
    WavSound* effect = createWav(2205);
    ASSERT_NE(effect, nullptr);
    manager.setEffectsVolume(0.5f);
    // The fade moves by this much a tick, so a full fade takes 35 ticks, or 175 ms at 5 ms a tick.
    constexpr float kStep = 1.0f / 35.0f;

    struct Step {
        const char* what;
        bool active, locked, fullscreen;
        int ticks;
        float fade;
    };
    // The steps build on each other, each starting from the fade the one before left, so they
    // can't be reordered. One tick without focus gives 34/35, and 34 more give 0. The lock case
    // drops from 1 to 25/35 in 10 ticks, and 10 unlocked ticks bring it back. Fullscreen skips the
    // slope in both directions, which is why a single tick is enough there.
    const Step steps[] = {
        {"windowed, focus lost: one step", false, false, false, 1, 1.0f - kStep},
        {"windowed, focus lost: silent after 35 ticks", false, false, false, 34, 0.0f},
        {"stays at silence", false, false, false, 5, 0.0f},
        {"focus back: one step", true, false, false, 1, kStep},
        {"focus back: full after 35 ticks", true, false, false, 34, 1.0f},
        {"stays at full", true, false, false, 5, 1.0f},
        {"desktop locked with focus: fades as a lost focus", true, true, false, 10, 1.0f - 10 * kStep},
        {"unlocked again", true, false, false, 10, 1.0f},
        {"fullscreen, focus lost: silent at once", false, false, true, 1, 0.0f},
        {"fullscreen, focus back: full at once", true, false, true, 1, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        manager.setWindowActive(step.active);
        manager.setWindowLocked(step.locked);
        manager.setFullscreen(step.fullscreen);
        ticks(step.ticks);
        EXPECT_NEAR(manager.getFocusFade(), step.fade, 1e-5f);
        // The effects volume of 0.5 keeps the two factors apart: a source that got only the fade,
        // or only the volume, would show a different gain.
        EXPECT_NEAR(sourceGain(effect->source()), 0.5f * step.fade, 1e-5f);
    }
}

TEST_F(SoundManagerTest, PauseAndResumeAllOrMusicOnly) {
    WavSound* effect = createWav(2205);
    // 48000 frames are 1 s of music, long enough not to wrap in this test, so its place is simply
    // the time it has played.
    OggSound* music = createOgg("music.ogg", 48000);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(music, nullptr);
    effect->playLooped();
    music->playLooped();
    ASSERT_TRUE(effect->isPlaying());
    ASSERT_TRUE(music->isPlaying());
    // Exactly one pass of the 100 ms effect, which is therefore back at its start. That is why its
    // place reads 0.02 after the next 20 ms, while the music holds at 0.1.
    loopback.advance(0.1);

    manager.pauseMusic();
    EXPECT_EQ(sourceState(music->source()), AL_PAUSED);
    EXPECT_TRUE(effect->isPlaying());
    loopback.advance(0.02);
    EXPECT_NEAR(music->getPlayedTime(), 0.1f, 1e-4f) << "the paused music holds its place";
    EXPECT_NEAR(effect->getPlayedTime(), 0.02f, 1e-3f) << "while the effect plays on";
    manager.resumeMusic();
    EXPECT_TRUE(music->isPlaying());

    manager.pauseAll();
    EXPECT_EQ(sourceState(music->source()), AL_PAUSED);
    EXPECT_EQ(sourceState(effect->source()), AL_PAUSED);
    loopback.advance(0.02);
    EXPECT_NEAR(music->getPlayedTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(effect->getPlayedTime(), 0.02f, 1e-3f);
    manager.resumeAll();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());
    loopback.advance(0.02);
    // Only the 20 ms since resumeAll are added: 0.1 becomes 0.12 for the music and 0.02 becomes
    // 0.04 for the effect. The time spent paused counts for neither.
    EXPECT_NEAR(music->getPlayedTime(), 0.12f, 1e-4f) << "both go on from their places";
    EXPECT_NEAR(effect->getPlayedTime(), 0.04f, 1e-3f);
}

TEST_F(SoundManagerTest, ReleaseDeletesOnlyWhatTheManagerHolds) {
    WavSound* first = createWav(2205);
    WavSound* second = createWav(2205);
    ASSERT_EQ(manager.getSoundCount(), 2u);
    first->playLooped();
    // The sound is still looping when it is released, so the caller need not stop it first.
    EXPECT_TRUE(manager.releaseSound(first));
    EXPECT_EQ(manager.getSoundCount(), 1u);
    // The answer tells whether the manager held the sound. It is false for one already released,
    // one made elsewhere, and null.
    EXPECT_FALSE(manager.releaseSound(first));
    // This one lives on the stack, so the manager must not delete it.
    kiln::EmptySound stranger;
    EXPECT_FALSE(manager.releaseSound(&stranger));
    EXPECT_FALSE(manager.releaseSound(nullptr));

    second->play();
    manager.releaseAll();
    EXPECT_EQ(manager.getSoundCount(), 0u);
    EXPECT_FALSE(manager.releaseSound(second));
}

// ALUT can be started once at a time: a second manager runs without output.
TEST_F(SoundManagerTest, WithoutOutputEverySoundIsSilent) {
    // Has to come before the manager, whose constructor already logs the warnings checked at the
    // end.
    CapturedOutput out;
    OpenALSoundManager silent(/*runWorker=*/true);
    EXPECT_FALSE(silent.isInitialized());
    EXPECT_FALSE(silent.isWorkerRunning());
    EXPECT_EQ(silent.getKind(), kiln::kSoundKindOpenAL) << "the content manager still asks it for sounds";

    for (const char* name : {"click.wav", "song.mp3"}) {
        ResourceData data(name, wavBytes(100), 0);
        Sound* sound = silent.CreateSound2D(&data);
        // The caller gets an EmptySound, not null, and can use it like any other sound. It ignores
        // what it is told: after setVolume(0.5f) its volume still reads 0.
        ASSERT_NE(dynamic_cast<kiln::EmptySound*>(sound), nullptr) << name;
        sound->playLooped();
        sound->setVolume(0.5f);
        EXPECT_FALSE(sound->isPlaying());
        EXPECT_EQ(sound->getVolume(), 0.0f);
        EXPECT_EQ(sound->getLength(), 0.0f);
        // The fixture's manager refuses an EmptySound it did not make, but this one hands them out
        // and so has to take them back.
        EXPECT_TRUE(silent.releaseSound(sound)) << "the stand-in is freed";
    }
    EXPECT_EQ(silent.getSoundCount(), 0u);
    EXPECT_TRUE(out.contains("[WARNING] OpenALSoundManager::Initialization() Initialization failed\n"));
    EXPECT_TRUE(out.contains("[WARNING] OpenALSoundManager::Initialization() Alut error: "));
    EXPECT_TRUE(
        out.contains("[WARNING] OpenALSoundManager::CreateSound2D() Can't load sound from 'click.wav'. "
                     "OPENAL sound system not initialized.\n"));
}

// Makes a manager with its worker on `output`, plays a few looped effects and
// a music, and destroys the manager with them playing. On a loopback output
// (`loopback` not null) the sounds first play for 50 ms.
void shutDownWithSoundsPlaying(OpenALSoundManager::Output output, LoopbackOutput* loopback,
                               const std::string& musicFile, const std::vector<uint8_t>& ogg) {
    auto manager = std::make_unique<OpenALSoundManager>(/*runWorker=*/true, output);
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's later
    // checks still run.
    ASSERT_TRUE(manager->isInitialized()) << "the previous manager let go of OpenAL";
    ASSERT_TRUE(manager->isWorkerRunning());
    std::vector<Sound*> sounds;
    for (int i = 0; i < 8; ++i) {
        ResourceData data("click.wav", wavBytes(2205), 0);
        sounds.push_back(manager->CreateSound2D(&data));
    }
    ResourceData music(musicFile, ogg, 0);
    sounds.push_back(manager->CreateSound2D(&music));
    for (Sound* sound : sounds) sound->playLooped();
    for (Sound* sound : sounds) EXPECT_TRUE(sound->isPlaying());
    if (loopback) {
        // Only renders and runs no ticks, because this manager's worker runs them on its own.
        loopback->render(0.05);
        for (Sound* sound : sounds) EXPECT_TRUE(sound->isPlaying()) << "after 50 ms";
    }
    // Destroys the manager here, with nine sounds looping and the worker running, so that the
    // caller can look at the current context afterwards.
    manager.reset();
}

// Twice on the default device, which each manager opens and closes, then
// twice on a context the test holds, which each manager leaves to it.
TEST(SoundManagerLifetime, ShutsDownCleanlyWithSoundsPlaying) {
    testsupport::TempDir dir;
    // 96000 frames at 48 kHz are 2 s, so the music is far from its end when the manager goes.
    const std::vector<uint8_t> ogg = oggBytes(96000);
    testsupport::writeFile(dir.file("music.ogg"), text(ogg));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("default device, round " + std::to_string(round));
        shutDownWithSoundsPlaying(OpenALSoundManager::Output::kDefaultDevice, nullptr, dir.file("music.ogg"), ogg);
        // Also what the next round relies on: it opens the device afresh and would fail if the
        // first had kept hold of it.
        EXPECT_EQ(alcGetCurrentContext(), nullptr) << "the manager closed the output it opened";
    }
    // Opened only after the rounds above, because its context becomes the current one and they
    // expect none to be left.
    LoopbackOutput loopback;
    ASSERT_EQ(loopback.problem(), "");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("the test's context, round " + std::to_string(round));
        shutDownWithSoundsPlaying(OpenALSoundManager::Output::kCurrentContext, &loopback, dir.file("music.ogg"), ogg);
        EXPECT_EQ(alcGetCurrentContext(), loopback.context()) << "the manager left the test's context alone";
    }
}

// Asked to play on the current context when none is: logged, and silent.
TEST(SoundManagerLifetime, WithoutACurrentContextTheManagerIsSilent) {
    // A precondition, not the thing tested: with a context still current from an earlier test, the
    // manager would find an output and the rest would mean nothing.
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    CapturedOutput out;
    OpenALSoundManager manager(/*runWorker=*/true, OpenALSoundManager::Output::kCurrentContext);
    EXPECT_FALSE(manager.isInitialized());
    EXPECT_FALSE(manager.isWorkerRunning());
    ResourceData data("click.wav", wavBytes(100), 0);
    EXPECT_NE(dynamic_cast<kiln::EmptySound*>(manager.CreateSound2D(&data)), nullptr);
    EXPECT_TRUE(
        out.contains("[WARNING] OpenALSoundManager::Initialization() No OpenAL context is current to play on\n"));
}

}  // namespace
