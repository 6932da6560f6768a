// The program's listeners: input records for the screens, and the frame with
// its clamped time, its idle pause, its pointer crossings and its order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppListeners.h"
#include "app/AppServices.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"

namespace {

// The frame services the tests stand in for: their own clock, idle state and
// sleep, the posted input, the pointer and the screens' update recorded.
class FrameServices : public AppServices {
public:
    uint64_t now = 0;
    bool inactive = false;
    float level = 0.0f;
    std::vector<InputEvent> events;
    std::vector<float> frameTimes;
    std::vector<std::string> calls;
    std::vector<std::pair<float, float>> pointer;

    uint64_t nowMs() override { return now; }
    // Sleeping only leaves a record and does not move `now`, so a test that follows a sleep has to
    // advance the clock itself.
    void sleepMs(uint32_t ms) override { calls.push_back("sleep " + std::to_string(ms)); }
    bool appInactive() override { return inactive; }
    float pauseLevel() override { return level; }
    void postInputEvent(const InputEvent& e) override { events.push_back(e); }
    // The check inside counts posted events, so it holds only when the move is the first event
    // this object has received. A second move, or a move after a button press, would fail here
    // even if its own order were right.
    void setPointerPosition(float x, float y) override {
        pointer.emplace_back(x, y);
        EXPECT_EQ(events.size(), 1u);  // after the move was posted
    }
    void updateScreens(float dt) override {
        frameTimes.push_back(dt);
        calls.push_back("update");
    }
};

class AppListenersTest : public ::testing::Test {
protected:
    // The device manager and the frame state outlive a single test, so both are reset before
    // anything is set up. The manager has to be released before the hooks are given, because they
    // belong to the new instance that `device()` then creates.
    void SetUp() override {
        kiln::DeviceManager::release();
        resetFrameState();
        // The order test turns the marker on and leaves it on, so each test starts by turning it
        // off again.
        kiln::setMarkerFilePresent(false);
        kiln::DeviceManagerHooks deviceHooks;
        // The hook captures `this` and reads `pointerInside` when it is called, so a test can
        // change the field between two frames and the next frame sees the new value.
        deviceHooks.isPointerInWindow = [this] { return pointerInside; };
        // The screen is deliberately larger than the 1280x720 window set below. The order test
        // expects 1280x720 in the projection and in the overlay, so a frame that used the screen
        // size by mistake would show up there.
        deviceHooks.screenSize = [] { return win32::Size{1920, 1080}; };
        device().setHooks(deviceHooks);
        device().setWindowSize(1280, 720);
    }
    // The hook set in `SetUp` points into this fixture, so the manager that holds it is released
    // before the fixture is destroyed.
    void TearDown() override { kiln::DeviceManager::release(); }
    kiln::DeviceManager& device() { return kiln::DeviceManager::getInstance(); }

    bool pointerInside = true;
    FrameServices services;
};

// Every step of the frame recorded in the order called.
class OrderedFrameServices : public FrameServices {
public:
    // Holds the parameters as name=value, while `calls` gets just the word "overlay" for each. The
    // order and the values can then be compared separately.
    std::vector<std::string> overlay;

    void clearScene() override { calls.push_back("clear"); }
    void drawScreens() override { calls.push_back("draw"); }
    // The casts cut toward zero, so whole numbers are recorded exactly, while a depth of -0.5
    // would read as 0.
    void flushDrawQueue(float x, float y, float z) override {
        calls.push_back("flush " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                        std::to_string(int(z)));
    }
    void clearDepth() override { calls.push_back("clearDepth"); }
    // `std::to_string` writes a float with six decimals, which is why a scale of 1 is expected as
    // "1.000000".
    void setOrthoScaled(float w, float ht, float n, float f, float s) override {
        calls.push_back("ortho " + std::to_string(int(w)) + "x" + std::to_string(int(ht)) + " " +
                        std::to_string(int(n)) + ".." + std::to_string(int(f)) + " " + std::to_string(s));
    }
    // Each UTF-16 unit is narrowed to one char, which keeps ASCII text such as "1280x720" intact
    // but not other characters.
    void setOverlayParameter(const char* name, const std::u16string& value) override {
        overlay.push_back(std::string(name) + "=" + std::string(value.begin(), value.end()));
        calls.push_back("overlay");
    }
    int qualityPercent() override { return 85; }
    void enqueueDebugOverlay() override { calls.push_back("queue overlay"); }
    void enqueueBuildText() override { calls.push_back("queue build"); }
    void processDeferredDeletes() override { calls.push_back("deletes"); }
};

TEST_F(AppListenersTest, InputBecomesTheRecordsTheScreensRead) {
    const std::vector<InputEvent>& events = services.events;
    onPointerMove(services, 640, 360);
    onButtonDown(services, 10, 20, 1);
    onButtonUp(services, 11, 21, 1);
    // The first field tells a press (0) from a release (1) and the third is the virtual key, which
    // comes back as the record's `code`.
    onKeyEvent(services, KeyEventData{0, 0, 0x41, 0, u'a', 0});
    onKeyEvent(services, KeyEventData{1, 0, 0x41, 0, u'a', 0});
    // This has to stop the test on a wrong count, because the checks below index the records 0 to
    // 4 directly.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(services.pointer, (std::vector<std::pair<float, float>>{{640.0f, 360.0f}}));

    struct Want {
        int type;
        float x, y;
        int code;
    };
    // For buttons `code` is the button number and for keys the virtual key. Key records carry no
    // position, so their x and y are expected to be 0.
    const Want want[] = {{kInputPointerMoved, 640, 360, 0},
                         {kInputButtonDown, 10, 20, 1},
                         {kInputButtonUp, 11, 21, 1},
                         {kInputKeyDown, 0, 0, 0x41},
                         {kInputKeyUp, 0, 0, 0x41}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].type, want[i].type) << i;
        EXPECT_EQ(events[i].x, want[i].x) << i;
        EXPECT_EQ(events[i].y, want[i].y) << i;
        EXPECT_EQ(events[i].code, want[i].code) << i;
    }
    EXPECT_EQ(events[0].key.virtualKey, 0);  // no key data outside key events
    EXPECT_EQ(events[3].key.character, u'a');
    EXPECT_EQ(events[4].key.up, 1);
    EXPECT_EQ(events[4].key.character, u'a');  // the release carries the character too
}

TEST_F(AppListenersTest, FrameTimeIsClampedToATenthOfASecond) {
    // The steps are 5000, 16, 17, 400 and 1 ms, and the first and fourth are cut to 0.1 s. The
    // last one shows that the real time is remembered and not the clamped one: 5434 - 5433 gives
    // 0.001 s, where a clock advanced by only 0.1 s would still lag behind and be clamped again.
    for (uint64_t t : {5000u, 5016u, 5033u, 5433u, 5434u}) {
        services.now = t;
        onFrame(services);
    }
    // The first frame measures from 0 (the timer's age).
    const std::vector<float>& frameTimes = services.frameTimes;
    ASSERT_EQ(frameTimes.size(), 5u);
    EXPECT_FLOAT_EQ(frameTimes[0], 0.1f);
    EXPECT_FLOAT_EQ(frameTimes[1], 0.016f);
    EXPECT_FLOAT_EQ(frameTimes[2], 0.017f);
    EXPECT_FLOAT_EQ(frameTimes[3], 0.1f);
    EXPECT_FLOAT_EQ(frameTimes[4], 0.001f);
}

TEST_F(AppListenersTest, AnInactiveGameBehindAFullPauseOverlayIdles) {
    services.inactive = true;
    services.level = 0.5f;
    services.now = 1000;
    onFrame(services);  // overlay still fading in: no sleep
    services.level = 1.0f;
    services.now = 1016;
    onFrame(services);  // full: sleeps first; this frame's time was taken before the sleep
    // The second frame began at 1016 and slept 1000 ms, so the clock stands at 2016, plus 16 ms
    // for an ordinary frame. The step is therefore 2032 - 1016 = 1016 ms, which the clamp cuts to
    // 0.1 s.
    services.now = 2016 + 16;
    services.inactive = false;
    onFrame(services);  // the frame after the sleep is clamped
    EXPECT_EQ(services.calls, (std::vector<std::string>{"update", "sleep 1000", "update", "update"}));
    ASSERT_EQ(services.frameTimes.size(), 3u);
    EXPECT_FLOAT_EQ(services.frameTimes[1], 0.016f);
    EXPECT_FLOAT_EQ(services.frameTimes[2], 0.1f);
}

TEST_F(AppListenersTest, EachCrossingOfTheWindowEdgePostsOneEvent) {
    // The first `true` matches the remembered start state and posts nothing. The step to `false`
    // posts one event, the repeated `false` none, the step back to `true` the second, and the last
    // `true` none.
    for (bool inside : {true, false, false, true, true}) {
        pointerInside = inside;
        onFrame(services);
    }
    ASSERT_EQ(services.events.size(), 2u);
    for (const InputEvent& e : services.events) {
        EXPECT_EQ(e.type, kInputPointerCrossed);
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.code, 0);
    }
    // A start with the pointer outside crosses once on the first frame.
    resetFrameState();
    // The two events of the loop are dropped so that the count below covers just the frame after
    // the reset.
    services.events.clear();
    pointerInside = false;
    onFrame(services);
    EXPECT_EQ(services.events.size(), 1u);
}

TEST_F(AppListenersTest, TheFrameRunsItsStepsInOrder) {
    OrderedFrameServices ordered;
    ordered.now = 100;
    onFrame(ordered);
    // The queue is flushed twice, once after the screens are drawn and once after the overlay
    // parameters are set under the window-sized projection. Depth is cleared between the two. The
    // deferred deletes come last, after both flushes.
    const std::vector<std::string> withoutMarker = {
        "update",  "clear",   "draw",    "flush 0,0,-1", "clearDepth", "ortho 1280x720 -1000..1000 1.000000",
        "overlay", "overlay", "overlay", "flush 0,0,-1", "deletes"};
    EXPECT_EQ(ordered.calls, withoutMarker);
    EXPECT_EQ(ordered.overlay, (std::vector<std::string>{"param=60", "qty=85", "rtn=1280x720"}));
    EXPECT_FLOAT_EQ(particleScale, 1.0f);  // 720 * 1.5 / 1080

    // With the developer marker the overlay and the build text are drawn too.
    ordered.calls.clear();
    kiln::setMarkerFilePresent(true);
    onFrame(ordered);
    std::vector<std::string> withMarker = withoutMarker;
    // Positions 0 to 8 run from "update" to the third "overlay", so position 9 is the second
    // flush. The two entries go in front of it, because what they queue has to be in the queue
    // before that flush draws it.
    withMarker.insert(withMarker.begin() + 9, {"queue overlay", "queue build"});
    EXPECT_EQ(ordered.calls, withMarker);
}

}  // namespace
