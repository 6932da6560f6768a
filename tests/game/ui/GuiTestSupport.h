#pragma once
// What the widget tests share: a 1280 x 720 window, pictures whose screen
// size is their pixel size and that note every draw, a sound that counts its
// plays, a listener that notes every event, and input records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ui/GuiContainer.h"
#include "game/ui/GuiTooltip.h"
#include "game/ui/ScreenManager.h"
#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/GraphicObject.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/sound/Sound.h"

namespace guitest {

constexpr int kWindowWidth = 1280, kWindowHeight = 720;

// One draw a probe picture received: the picture's name and where.
struct DrawnPicture {
    std::string name;
    float x, y, z;
    uint32_t color;
    bool operator==(const DrawnPicture&) const = default;
};

inline std::vector<DrawnPicture>& drawnPictures() {
    static std::vector<DrawnPicture> drawn;
    return drawn;
}

// A picture of that screen size (at the test window) that notes its draws
// instead of reaching the renderer.
class ProbePicture : public kiln::Picture {
public:
    ProbePicture(std::string name, float w, float h) : Picture(std::move(name), 0, 0, 1, 1, w, h, 2) {
        const float factor = getScreenScale();
        if (factor > 0) scale = 1.0f / factor;
    }
    void draw(const kiln::Matrix4& world) override {
        drawnPictures().push_back({textureName, world.m[12], world.m[13], world.m[14], color});
    }
};

// Flushes the queue and answers every draw since the last call, in the order
// they landed (a widget may flush on its own while it draws).
inline std::vector<DrawnPicture> flushDraws() {
    kiln::flushDrawQueue(0, 0, -1);
    std::vector<DrawnPicture> out;
    out.swap(drawnPictures());
    return out;
}

inline std::vector<std::string> names(const std::vector<DrawnPicture>& draws) {
    std::vector<std::string> out;
    for (const DrawnPicture& d : draws) out.push_back(d.name);
    return out;
}

class CountingSound : public kiln::Sound {
public:
    CountingSound() : Sound(kiln::kSoundCategoryEffect) {}
    void play() override { ++plays; }
    void playLooped() override {}
    float getLength() override { return 0; }
    float getPlayedTime() override { return 0; }
    void pause() override {}
    void resume() override {}
    void playFadingOut() override {}
    void stop() override {}
    void setVolume(float) override {}
    void setPosition(float, float, float) override {}
    void setVelocity(float, float, float) override {}
    int plays = 0;
};

struct HeardEvent {
    CGuiContainer* sender;
    int kind;
    int id;
    bool operator==(const HeardEvent&) const = default;
};

class Listener : public IEventCallback {
public:
    void OnEvent(CGuiContainer* sender, int kind, int id) override { heard.push_back({sender, kind, id}); }
    std::vector<HeardEvent> heard;
};

inline InputEvent pointer(int type, float x, float y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.code = type == kInputPointerMoved ? 0 : 1;
    return e;
}
inline InputEvent press(float x, float y) {
    return pointer(kInputButtonDown, x, y);
}
inline InputEvent release(float x, float y) {
    return pointer(kInputButtonUp, x, y);
}
inline InputEvent move(float x, float y) {
    return pointer(kInputPointerMoved, x, y);
}

// A 1280 x 720 window, an empty draw queue and no stack change, for one test.
class GuiTest : public testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManager::getInstance().setWindowSize(kWindowWidth, kWindowHeight);
        clearScreenStackChanged();
        drawnPictures().clear();
    }
    void TearDown() override {
        kiln::clearDrawQueue();
        for (kiln::Picture* p : pictures_) p->release();
        kiln::ResourceManager::release();
        kiln::DeviceManager::release();
        clearScreenStackChanged();
    }
    // A probe picture released after the test.
    ProbePicture* picture(const std::string& name, float w, float h) {
        auto* p = new ProbePicture(name, w, h);
        pictures_.push_back(p);
        return p;
    }

private:
    std::vector<kiln::Picture*> pictures_;
};

}  // namespace guitest
