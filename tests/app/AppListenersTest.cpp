// The program's listeners: input records for the screens, and the frame with
// its clamped time, its idle pause, its pointer crossings and its order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppGlobals.h"
#include "app/AppListeners.h"
#include "kiln/src/app/DeveloperFlags.h"
#include "kiln/src/app/DeviceManager.h"

namespace {

class AppListenersTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::release();
        appHooks() = AppHooks{};
        resetFrameState();
        kiln::setMarkerFilePresent(false);
        kiln::DeviceManagerHooks deviceHooks;
        deviceHooks.isPointerInWindow = [this] { return pointerInside; };
        deviceHooks.screenSize = [] { return win32::Size{1920, 1080}; };
        device().setHooks(deviceHooks);
        device().setWindowSize(1280, 720);

        AppHooks& hooks = appHooks();
        hooks.nowMs = [this] { return now; };
        hooks.sleepMs = [this](uint32_t ms) { calls.push_back("sleep " + std::to_string(ms)); };
        hooks.postInputEvent = [this](const InputEvent& e) { events.push_back(e); };
        hooks.updateScreens = [this](float dt) {
            frameTimes.push_back(dt);
            calls.push_back("update");
        };
    }
    void TearDown() override {
        appHooks() = AppHooks{};
        kiln::DeviceManager::release();
    }
    kiln::DeviceManager& device() { return kiln::DeviceManager::getInstance(); }

    uint64_t now = 0;
    bool pointerInside = true;
    std::vector<InputEvent> events;
    std::vector<float> frameTimes;
    std::vector<std::string> calls;
};

TEST_F(AppListenersTest, InputBecomesTheRecordsTheScreensRead) {
    std::vector<std::pair<float, float>> pointer;
    appHooks().setPointerPosition = [&](float x, float y) {
        pointer.emplace_back(x, y);
        EXPECT_EQ(events.size(), 1u);  // after the move was posted
    };
    onPointerMove(640, 360);
    onButtonDown(10, 20, 1);
    onButtonUp(11, 21, 1);
    onKeyEvent(KeyEventData{0, 0, 0x41, 0, u'a', 0});
    onKeyEvent(KeyEventData{1, 0, 0x41, 0, u'a', 0});
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(pointer, (std::vector<std::pair<float, float>>{{640.0f, 360.0f}}));

    struct Want {
        int type;
        float x, y;
        int code;
    };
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
    for (uint64_t t : {5000u, 5016u, 5033u, 5433u, 5434u}) {
        now = t;
        onFrame();
    }
    // The first frame measures from 0 (the timer's age).
    ASSERT_EQ(frameTimes.size(), 5u);
    EXPECT_FLOAT_EQ(frameTimes[0], 0.1f);
    EXPECT_FLOAT_EQ(frameTimes[1], 0.016f);
    EXPECT_FLOAT_EQ(frameTimes[2], 0.017f);
    EXPECT_FLOAT_EQ(frameTimes[3], 0.1f);
    EXPECT_FLOAT_EQ(frameTimes[4], 0.001f);
}

TEST_F(AppListenersTest, AnInactiveGameBehindAFullPauseOverlayIdles) {
    bool inactive = true;
    float level = 0.5f;
    appHooks().appInactive = [&] { return inactive; };
    appHooks().pauseLevel = [&] { return level; };
    now = 1000;
    onFrame();  // overlay still fading in: no sleep
    level = 1.0f;
    now = 1016;
    onFrame();  // full: sleeps first; this frame's time was taken before the sleep
    now = 2016 + 16;
    inactive = false;
    onFrame();  // the frame after the sleep is clamped
    EXPECT_EQ(calls, (std::vector<std::string>{"update", "sleep 1000", "update", "update"}));
    ASSERT_EQ(frameTimes.size(), 3u);
    EXPECT_FLOAT_EQ(frameTimes[1], 0.016f);
    EXPECT_FLOAT_EQ(frameTimes[2], 0.1f);
}

TEST_F(AppListenersTest, EachCrossingOfTheWindowEdgePostsOneEvent) {
    for (bool inside : {true, false, false, true, true}) {
        pointerInside = inside;
        onFrame();
    }
    ASSERT_EQ(events.size(), 2u);
    for (const InputEvent& e : events) {
        EXPECT_EQ(e.type, kInputPointerCrossed);
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.code, 0);
    }
    // A start with the pointer outside crosses once on the first frame.
    resetFrameState();
    events.clear();
    pointerInside = false;
    onFrame();
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AppListenersTest, TheFrameRunsItsStepsInOrder) {
    AppHooks& h = appHooks();
    h.clearScene = [&] { calls.push_back("clear"); };
    h.drawScreens = [&] { calls.push_back("draw"); };
    h.flushDrawQueue = [&](float x, float y, float z) {
        calls.push_back("flush " + std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                        std::to_string(int(z)));
    };
    h.clearDepth = [&] { calls.push_back("clearDepth"); };
    h.setOrthoScaled = [&](float w, float ht, float n, float f, float s) {
        calls.push_back("ortho " + std::to_string(int(w)) + "x" + std::to_string(int(ht)) + " " +
                        std::to_string(int(n)) + ".." + std::to_string(int(f)) + " " + std::to_string(s));
    };
    std::vector<std::string> overlay;
    h.setOverlayParameter = [&](const char* name, const std::u16string& value) {
        overlay.push_back(std::string(name) + "=" + std::string(value.begin(), value.end()));
        calls.push_back("overlay");
    };
    h.qualityPercent = [] { return 85; };
    h.enqueueDebugOverlay = [&] { calls.push_back("queue overlay"); };
    h.enqueueBuildText = [&] { calls.push_back("queue build"); };
    h.processDeferredDeletes = [&] { calls.push_back("deletes"); };

    now = 100;
    onFrame();
    const std::vector<std::string> withoutMarker = {
        "update",  "clear",   "draw",    "flush 0,0,-1", "clearDepth", "ortho 1280x720 -1000..1000 1.000000",
        "overlay", "overlay", "overlay", "flush 0,0,-1", "deletes"};
    EXPECT_EQ(calls, withoutMarker);
    EXPECT_EQ(overlay, (std::vector<std::string>{"param=60", "qty=85", "rtn=1280x720"}));
    EXPECT_FLOAT_EQ(particleScale, 1.0f);  // 720 * 1.5 / 1080

    // With the developer marker the overlay and the build text are drawn too.
    calls.clear();
    kiln::setMarkerFilePresent(true);
    onFrame();
    std::vector<std::string> withMarker = withoutMarker;
    withMarker.insert(withMarker.begin() + 9, {"queue overlay", "queue build"});
    EXPECT_EQ(calls, withMarker);
}

}  // namespace
