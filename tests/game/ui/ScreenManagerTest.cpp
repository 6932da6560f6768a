#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ui/ConfirmationScreen.h"
#include "game/ui/ScreenManager.h"
#include "game/ui/ScreenParticles.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/graphics/VideoDecoders.h"
#include "kiln/src/graphics/WebMVideo.h"
#include "kiln/src/particles/MPLayers.h"
#include "kiln/src/resource/LocaleManager.h"
#include "tests/kiln/src/particles/ManagerFixtures.h"

class ClassNameProbe : public BaseScreen {};
namespace ui_test {
class NestedProbe : public BaseScreen {};
}  // namespace ui_test

namespace {

using Journal = std::vector<std::string>;

// A screen that writes every call the manager makes into a shared journal.
class FakeScreen : public BaseScreen {
public:
    FakeScreen(std::string name, Journal& journal, bool isOpaque = false) : name_(std::move(name)), journal_(journal) {
        opaque = isOpaque;
    }
    ~FakeScreen() override { note("deleted"); }

    void Load() override {
        note("Load");
        if (onLoad) onLoad();
    }
    float LoadStep() override {
        note("LoadStep");
        return loadProgress += loadStepSize;
    }
    void Unload() override { note("Unload"); }
    void Show() override {
        note("Show");
        BaseScreen::Show();
    }
    void Hide() override {
        note("Hide");
        BaseScreen::Hide();
    }
    bool PausesWhenInactive() override { return pauses; }
    void AppPause() override { note("AppPause"); }
    void AppResume() override { note("AppResume"); }
    void Update(float dt) override {
        updates.push_back(dt);
        if (onUpdate) onUpdate();
    }
    void FixedUpdate(float) override { ++fixedSteps; }
    void Draw() override { note("Draw"); }
    void HandleEvent(const InputEvent& event) override { note("Event" + std::to_string(event.code)); }
    bool ShowsCursorSparks() override { return sparks; }

    std::function<void()> onLoad, onUpdate;
    float loadProgress = 0.0f, loadStepSize = 1.0f;
    bool pauses = true, sparks = true;
    int fixedSteps = 0;
    std::vector<float> updates;

private:
    void note(const std::string& what) { journal_.push_back(name_ + "." + what); }
    std::string name_;
    Journal& journal_;
};

// A playing copy of `name` in the interface layer, as a screen leaves one
// behind; the manager of the moment must hold the emitter.
void placeEmitter(const char* name = "marker") {
    kiln::MP_Manager* manager = kiln::MP_Manager::current();
    ASSERT_NE(manager, nullptr);
    kiln::MP_Emitter* source = manager->findEmitter(name);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(kiln::addEmitterToLayer(4, manager->getEmitter(manager->duplicateEmitter(source->id, 4))), nullptr);
}

size_t emittersInLayers() {
    size_t count = 0;
    for (int layer = 0; layer < kiln::kEmitterLayerCount; ++layer) count += kiln::emitterLayer(layer).size();
    return count;
}

InputEvent key(int code, int type = kInputKeyDown) {
    InputEvent event;
    event.type = type;
    event.code = code;
    return event;
}

class ScreenManagerTest : public testing::Test {
protected:
    void SetUp() override {
        resetScreenManager();
        kiln::FeatureTable::getInstance().setScore(0);
        ScreenManagerTestServices& services = screenManagerTestServices();
        services.drawWindowOverlay = [this](uint32_t argb) { overlays.push_back(argb); };
        services.drawPausePicture = [this](uint32_t argb) { pausePictures.push_back(argb); };
        services.windowSize = [](int& w, int& h) { w = 1920, h = 1080; };
    }
    void TearDown() override {
        resetScreenManager();
        forgetPointerSparks();
        screenManagerHooks() = ScreenManagerHooks{};
        screenManagerTestServices() = ScreenManagerTestServices{};
        kiln::setMarkerFilePresent(false);
        kiln::FeatureTable::release();
        kiln::DeviceManager::release();
    }

    FakeScreen* make(const std::string& name, bool isOpaque = false) { return new FakeScreen(name, journal, isOpaque); }
    // The journal since the last take, emptied.
    Journal take() {
        Journal out;
        out.swap(journal);
        return out;
    }

    Journal journal;
    std::vector<uint32_t> overlays, pausePictures;
};

TEST_F(ScreenManagerTest, SwitchPushAndPopRunAtTheNextUpdateWithTheirSideEffects) {
    particletest::OneEmitterManager particles("marker");
    FakeScreen* a = make("A");
    a->loadStepSize = 0.25f;  // LoadStep runs until it reaches 1.0
    switchScreen(a, true, false, false, 1.0f);
    EXPECT_EQ(getTopScreen(), nullptr);
    placeEmitter();
    updateScreens(0.0f);
    // A switch first empties the stack, which clears the emitter layers.
    EXPECT_EQ(take(), (Journal{"A.Load", "A.LoadStep", "A.LoadStep", "A.LoadStep", "A.LoadStep", "A.Show"}));
    EXPECT_EQ(emittersInLayers(), 0u);
    EXPECT_TRUE(a->active);
    EXPECT_TRUE(screenStackChanged());

    // A push clears the emitter layers before the new screen loads: the
    // emitter its Load starts stays.
    FakeScreen keptB("B", journal);  // not owned: its creator keeps it
    keptB.fade = 0.5f;
    keptB.fadingIn = false;
    keptB.onLoad = [] { placeEmitter(); };
    placeEmitter();
    pushScreen(&keptB, false, false, false, 1.0f);
    updateScreens(0.0f);
    EXPECT_EQ(take(), (Journal{"A.Hide", "B.Load", "B.LoadStep", "B.Show"}));
    EXPECT_EQ(emittersInLayers(), 1u);
    keptB.onLoad = nullptr;
    EXPECT_TRUE(keptB.fadingIn);
    EXPECT_FALSE(a->active);
    EXPECT_EQ(getScreenBelowTop(), a);
    updateScreens(0.0f);
    EXPECT_FALSE(screenStackChanged());

    popScreen(false, false);
    updateScreens(0.0f);
    EXPECT_EQ(take(), (Journal{"B.Hide", "B.Unload", "A.Show"}));
    EXPECT_EQ(emittersInLayers(), 0u);
    EXPECT_EQ(getTopScreen(), a);

    // keepEmitters leaves the emitter layers alone.
    keepEmitters() = true;
    placeEmitter();
    pushScreen(make("C"), true, false, false, 1.0f);
    popScreen(false, false);
    updateScreens(0.0f);
    EXPECT_EQ(take(),
              (Journal{"A.Hide", "C.Load", "C.LoadStep", "C.Show", "C.Hide", "C.Unload", "C.deleted", "A.Show"}));
    EXPECT_EQ(emittersInLayers(), 1u);

    // A switch empties the stack top first, then the emitter layers, even
    // under keepEmitters, before the new screen loads; a screen handed over
    // as a unique_ptr is owned like one pushed with the owned flag.
    pushScreen(std::unique_ptr<BaseScreen>(make("D")), false, false, 1.0f);
    auto e = std::make_unique<FakeScreen>("E", journal);
    e->onLoad = [] { placeEmitter(); };
    switchScreen(std::move(e), false, false, 1.0f);
    updateScreens(0.0f);
    const Journal expected{"A.Hide", "D.Load",   "D.LoadStep", "D.Show", "D.Hide",     "D.Unload", "D.deleted",
                           "A.Hide", "A.Unload", "A.deleted",  "E.Load", "E.LoadStep", "E.Show"};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(emittersInLayers(), 1u);
    EXPECT_EQ(screenStackSize(), 1);

    // A pop on an empty stack does nothing but take its fade flag.
    clearScreenStack();
    take();
    popScreen(false, true);
    updateScreens(0.0f);
    EXPECT_TRUE(take().empty());
}

TEST_F(ScreenManagerTest, RequestsRunInTheOrderQueuedAlsoThoseQueuedWhileApplying) {
    FakeScreen* base = make("A");
    switchScreen(base, true, false, false, 1.0f);
    updateScreens(0.0f);
    take();

    // A screen that pushes a popup and pops itself in the same frame: both
    // requests run at the start of the next frame, in the order queued.
    FakeScreen* popup = make("P");
    FakeScreen* second = make("S");
    second->onLoad = [] { popScreen(false, false); };  // queued while a request runs
    base->onUpdate = [&] {
        pushScreen(popup, true, false, false, 1.0f);
        pushScreen(second, true, false, false, 1.0f);
        base->onUpdate = nullptr;
    };
    updateScreens(0.01f);
    EXPECT_EQ(screenStackSize(), 1);
    take();
    updateScreens(0.01f);
    const Journal expected{"A.Hide",     "P.Load", "P.LoadStep", "P.Show",   "P.Hide",    "S.Load",
                           "S.LoadStep", "S.Show", "S.Hide",     "S.Unload", "S.deleted", "P.Show"};
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(getTopScreen(), popup);
}

TEST_F(ScreenManagerTest, InputGoesToTheTopScreenAfterTheRequestsOnly) {
    const InputEvent early = key(1);
    postInputEvent(&early);  // before the first screen: dropped
    updateScreens(0.0f);

    FakeScreen* a = make("A");
    switchScreen(a, true, false, false, 1.0f);
    updateScreens(0.0f);
    pushScreen(make("B"), true, false, false, 1.0f);
    for (int code : {2, 3}) {
        const InputEvent event = key(code);
        postInputEvent(&event);
    }
    take();
    updateScreens(0.0f);
    const Journal got = take();
    EXPECT_EQ(Journal(got.end() - 2, got.end()), (Journal{"B.Event2", "B.Event3"}));
    for (const std::string& line : got) EXPECT_EQ(line.find("A.Event"), std::string::npos);

    // F1 without the marker file is an ordinary key.
    const InputEvent f1 = key(0x70);
    postInputEvent(&f1);
    updateScreens(0.0f);
    EXPECT_EQ(take(), (Journal{"B.Event112"}));
}

TEST_F(ScreenManagerTest, FixedStepsFollowTheFixedClockBehindTheTotalClock) {
    FakeScreen* bottom = make("A");
    FakeScreen* top = make("B");
    switchScreen(bottom, true, false, false, 1.0f);
    pushScreen(top, true, false, false, 1.0f);
    // Frame time -> fixed steps (a step while the fixed clock is behind the
    // total clock; frame times above 0.1 s count as 0.1 s).
    const std::vector<std::pair<float, int>> frames{{0.016f, 2}, {0.016f, 2}, {0.016f, 1}, {0.1f, 10},
                                                    {0.005f, 1}, {0.0f, 0},   {0.25f, 10}, {0.003f, 0}};
    int total = 0;
    for (auto [dt, steps] : frames) {
        updateScreens(dt);
        total += steps;
        EXPECT_EQ(bottom->fixedSteps, total) << dt;
        EXPECT_EQ(top->fixedSteps, total) << dt;
    }
    EXPECT_FLOAT_EQ(top->updates.back(), 0.003f);
    EXPECT_FLOAT_EQ(top->updates[6], 0.1f);
    EXPECT_NEAR(getTotalClock(), 0.256, 1e-6);
}

TEST(FixedStepClock, StillStepsAfterAHundredHoursOfPlay) {
    // Float clocks stop moving after about 73 hours (0.01 no longer changes
    // the fixed clock); the clock keeps only the difference.
    FixedStepClock clock;
    long long steps = 0;
    const int frames = 100 * 3600 * 10;  // 100 hours of 0.1 s frames
    for (int i = 0; i < frames; ++i) steps += clock.advance(0.1f);
    EXPECT_NEAR(static_cast<double>(steps), clock.totalSeconds() / 0.01, 1.0);
    EXPECT_GT(clock.totalSeconds(), 359999.0);
    // A 0.016 s frame pattern still runs one or two steps a frame, 1.6 on average.
    int later = 0;
    for (int i = 0; i < 100; ++i) {
        const int n = clock.advance(0.016f);
        EXPECT_TRUE(n == 1 || n == 2) << n;
        later += n;
    }
    EXPECT_NEAR(later, 160, 1);
}

TEST_F(ScreenManagerTest, DrawingStartsAtTheTopmostOpaqueScreen) {
    struct Case {
        std::vector<bool> opaque;
        Journal drawn;
    };
    const std::vector<Case> cases{
        {{true, false, true, false}, {"S2.Draw", "S3.Draw"}},
        {{false, false, false}, {"S0.Draw", "S1.Draw", "S2.Draw"}},
        {{false, false, true}, {"S2.Draw"}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.opaque.size(); ++i) {
            FakeScreen* screen = make("S" + std::to_string(i), c.opaque[i]);
            if (i == 0)
                switchScreen(screen, true, false, false, 1.0f);
            else
                pushScreen(screen, true, false, false, 1.0f);
        }
        updateScreens(0.0f);
        take();
        drawScreens();
        EXPECT_EQ(take(), c.drawn);
        clearScreenStack();
    }
    take();
    drawScreens();  // an empty stack draws nothing
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(overlays.empty());
}

TEST_F(ScreenManagerTest, FadeInIsSteppedAndDrawnOnlyWhenTheRequestAskedForIt) {
    FakeScreen* a = make("A");
    switchScreen(a, true, false, true, 1.0f);
    updateScreens(0.1f);
    EXPECT_FLOAT_EQ(a->fade, 0.4375f);
    drawScreens();
    EXPECT_EQ(overlays, (std::vector<uint32_t>{0xDF000000u}));  // 0.875 x 255 = 223

    // Switching with fadeIn false: the screen appears at once, its fade stays 0.5, not drawn.
    FakeScreen* b = make("B");
    switchScreen(b, true, false, false, 1.0f);
    updateScreens(0.1f);
    drawScreens();
    EXPECT_FLOAT_EQ(b->fade, 0.5f);
    EXPECT_EQ(overlays.size(), 1u);

    // A pop with fadeIn true uncovers a screen whose fade is 0: the steps run but draw nothing.
    FakeScreen* c = make("C");
    pushScreen(c, true, false, false, 1.0f);
    updateScreens(0.0f);
    b->fade = 0.0f;  // faded in before, last drawn just above 0
    b->lastDrawnFade = 0.05f;
    popScreen(false, true);
    updateScreens(0.1f);
    drawScreens();
    EXPECT_FLOAT_EQ(b->fade, 0.0f);
    EXPECT_EQ(overlays.size(), 1u);
}

TEST_F(ScreenManagerTest, ThePauseOverlayComesAndGoesWhileTheWindowIsInactive) {
    FakeScreen* a = make("A");
    switchScreen(a, true, false, false, 1.0f);
    updateScreens(0.0f);
    take();

    screenManagerWindowEvent(4);  // to the background
    EXPECT_TRUE(isAppInactive());
    EXPECT_EQ(take(), (Journal{"A.AppPause"}));
    const std::vector<float> levels{0.33333334f, 0.6666667f, 1.0f, 1.0f};
    for (float level : levels) {
        updateScreens(0.1f);
        EXPECT_NEAR(getPauseLevel(), level, 1e-5);
        EXPECT_FLOAT_EQ(a->updates.back(), 0.0f);  // the screens freeze
    }
    overlays.clear();
    drawScreens();
    // The dimming moves in steps of 16 and ends at 0xBF; the plate turns opaque.
    EXPECT_EQ(overlays, (std::vector<uint32_t>{0xBF000000u}));
    EXPECT_EQ(pausePictures, (std::vector<uint32_t>{0xFFFFFFFFu}));

    take();
    screenManagerWindowEvent(3);  // back to the front
    EXPECT_FALSE(isAppInactive());
    EXPECT_EQ(take(), (Journal{"A.AppResume"}));
    updateScreens(0.1f);
    overlays.clear();
    pausePictures.clear();
    drawScreens();
    // level 2/3: 191 x 0.667 = 127 -> 0x70 | 0x0F; picture alpha about 170.
    EXPECT_EQ(overlays, (std::vector<uint32_t>{0x7F000000u}));
    ASSERT_EQ(pausePictures.size(), 1u);
    EXPECT_NEAR(static_cast<double>(pausePictures[0] >> 24), 170.0, 1.0);
    EXPECT_EQ(pausePictures[0] & 0xFFFFFFu, 0xFFFFFFu);

    // Input arriving while the overlay fades out is discarded, not delayed.
    const InputEvent event = key(7);
    postInputEvent(&event);
    updateScreens(0.1f);
    EXPECT_FLOAT_EQ(a->updates.back(), 0.0f);
    for (int i = 0; i < 3 && getPauseLevel() > 0.0f; ++i) updateScreens(0.1f);
    EXPECT_FLOAT_EQ(getPauseLevel(), 0.0f);
    updateScreens(0.1f);
    EXPECT_FLOAT_EQ(a->updates.back(), 0.1f);
    for (const std::string& line : take()) EXPECT_NE(line, "A.Event7");

    // A locked desktop pauses too, until both reasons are gone.
    screenManagerWindowEvent(1);
    screenManagerWindowEvent(4);
    screenManagerWindowEvent(2);
    EXPECT_TRUE(isAppInactive());
    screenManagerWindowEvent(3);
    EXPECT_FALSE(isAppInactive());
}

TEST_F(ScreenManagerTest, AScreenThatDoesNotPauseIsPausedWithoutTheOverlay) {
    // Alt-tabbing away with the round screen on top: AppPause, but no overlay.
    FakeScreen* round = make("Round");
    round->pauses = false;
    switchScreen(round, true, false, false, 1.0f);
    updateScreens(0.0f);
    take();
    screenManagerWindowEvent(4);
    EXPECT_EQ(take(), (Journal{"Round.AppPause"}));
    updateScreens(0.1f);
    EXPECT_FLOAT_EQ(getPauseLevel(), 0.0f);
    EXPECT_FLOAT_EQ(round->updates.back(), 0.1f);
    drawScreens();
    EXPECT_TRUE(overlays.empty());
    EXPECT_TRUE(pausePictures.empty());
}

TEST_F(ScreenManagerTest, CloseRequestsPushOneConfirmationAtATime) {
    switchScreen(make("A"), true, false, false, 1.0f);
    updateScreens(0.0f);
    take();

    // Two close requests in a row push one confirmation popup, which asks
    // the localized "exit_confirmation".
    screenManagerWindowEvent(5);
    screenManagerWindowEvent(5);
    EXPECT_EQ(take(),
              (Journal{"A.AppPause", "A.AppResume", "A.AppResume", "A.AppPause", "A.AppResume", "A.AppResume"}));
    updateScreens(0.0f);
    ASSERT_EQ(screenStackSize(), 2);
    auto* popup = dynamic_cast<ConfirmationScreen*>(getTopScreen());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->text, kiln::LocaleManager::getInstance().getText("exit_confirmation"));

    // "No" closes the popup only; the next close asks again.
    popScreen(false, false);
    updateScreens(0.0f);
    EXPECT_FALSE(closeCallBackListener().exitDialogOpen);
    EXPECT_FALSE(kiln::DeviceManager::getInstance().isQuitRequested());
    screenManagerWindowEvent(5);
    updateScreens(0.0f);
    ASSERT_EQ(screenStackSize(), 2);
    popup = dynamic_cast<ConfirmationScreen*>(getTopScreen());
    ASSERT_NE(popup, nullptr);
    popup->result = true;  // yes was clicked
    popScreen(false, false);
    updateScreens(0.0f);
    EXPECT_TRUE(kiln::DeviceManager::getInstance().isQuitRequested());
    EXPECT_FALSE(closeCallBackListener().exitDialogOpen);
}

TEST_F(ScreenManagerTest, F1OpensTheCheatScreenOnceWithTheMarkerFile) {
    kiln::setMarkerFilePresent(true);
    int opened = 0;
    screenManagerHooks().createCheatScreen = [&] {
        return std::unique_ptr<BaseScreen>(make("Cheat" + std::to_string(++opened)));
    };
    switchScreen(make("A"), true, false, false, 1.0f);
    updateScreens(0.0f);

    const InputEvent f1 = key(0x70);
    postInputEvent(&f1);
    updateScreens(0.0f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(cheatScreenOpened());
    take();
    // While it is open a further F1 is an ordinary event that reaches it.
    postInputEvent(&f1);
    updateScreens(0.0f);
    EXPECT_EQ(take(), (Journal{"Cheat1.Event112"}));
    EXPECT_EQ(opened, 1);
    // It closed itself: F1 opens it again.
    cheatScreenOpened() = false;
    popScreen(false, false);
    postInputEvent(&f1);
    updateScreens(0.0f);
    EXPECT_EQ(opened, 2);
    // A key-up of F1 is never the shortcut.
    const InputEvent up = key(0x70, kInputKeyUp);
    cheatScreenOpened() = false;
    postInputEvent(&up);
    EXPECT_EQ(opened, 2);
}

TEST_F(ScreenManagerTest, CursorSparksFollowThePointerAndDieOutWhenItRests) {
    struct Spark {
        int state;
        float x, y, advanceMs;
    };
    std::vector<Spark> sparks;
    screenManagerTestServices().drawSparks = [&](int state, float x, float y, float ms) {
        sparks.push_back({state, x, y, ms});
    };
    FakeScreen* a = make("A");
    switchScreen(a, true, false, false, 1.0f);
    updateScreens(0.0f);

    // Without the sparks emitter there are no sparks; it is looked for
    // again every frame.
    drawScreens();
    drawScreens();
    EXPECT_TRUE(sparks.empty());
    particletest::OneEmitterManager particles("emitter_sparks_02");
    const int loaded = particles.manager.emitterCount();
    drawScreens();  // made this frame (a copy, in no emitter layer), drawn from the next
    EXPECT_EQ(particles.manager.emitterCount(), loaded + 1);
    EXPECT_EQ(emittersInLayers(), 0u);
    EXPECT_TRUE(sparks.empty());

    setPointerPosition(100.0f, 200.0f);
    updateScreens(0.05f);
    drawScreens();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(sparks[0].state, 1);
    EXPECT_FLOAT_EQ(sparks[0].x, 145.0f);
    EXPECT_FLOAT_EQ(sparks[0].y, 245.0f);
    EXPECT_FLOAT_EQ(sparks[0].advanceMs, 50.0f);
    for (int i = 0; i < 3; ++i) drawScreens();  // idle 0.2 s: play once
    EXPECT_EQ(sparks.back().state, 2);
    setPointerPosition(10.0f, 10.0f);
    drawScreens();
    EXPECT_EQ(sparks.back().state, 1);

    // Over a screen without sparks nothing is drawn.
    a->sparks = false;
    const size_t before = sparks.size();
    drawScreens();
    EXPECT_EQ(sparks.size(), before);
    clearScreenStack();
    EXPECT_EQ(particles.manager.emitterCount(), loaded);  // the copy is deleted
}

TEST_F(ScreenManagerTest, EmptyingTheStackEmptiesTheQueueOfVideosWaitingForAFrame) {
    switchScreen(make("A"), true, false, false, 1.0f);
    updateScreens(0.0f);
    auto* video = new kiln::WebMVideo;
    kiln::enqueueForDecoding(video);
    ASSERT_EQ(kiln::decodingQueueSize(), 1u);
    clearScreenStack();
    EXPECT_EQ(kiln::decodingQueueSize(), 0u);
    video->release();
}

TEST_F(ScreenManagerTest, ReloadAndDisplayModeEvents) {
    switchScreen(make("A"), true, false, false, 1.0f);
    pushScreen(make("B"), true, false, false, 1.0f);
    updateScreens(0.0f);
    take();
    particletest::OneEmitterManager particles("marker");
    placeEmitter();
    reloadScreens();
    EXPECT_EQ(take(), (Journal{"A.Unload", "A.Load", "B.Unload", "B.Load"}));
    EXPECT_EQ(emittersInLayers(), 0u);

    std::vector<bool> saved;
    screenManagerHooks().saveFullscreen = [&](bool fullscreen) { saved.push_back(fullscreen); };
    kiln::DeviceManager::getInstance().setFullscreen(true);
    screenManagerWindowEvent(6);
    EXPECT_EQ(saved, (std::vector<bool>{true}));
    EXPECT_EQ(take(), (Journal{"B.AppResume"}));  // every event resumes or pauses the top screen
}

TEST(ScreenClassName, ReadsLikeTheClassKeyword) {
    ClassNameProbe plain;
    EXPECT_EQ(screenClassName(plain), "class ClassNameProbe");
    ui_test::NestedProbe nested;
    const BaseScreen& asBase = nested;  // the dynamic type is named
    EXPECT_EQ(screenClassName(asBase), "class ui_test::NestedProbe");
}

}  // namespace
