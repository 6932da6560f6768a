#pragma once
// A scene manager on the null device, with a device manager that has an
// 800 × 600 window size (and no window) on a 1920 × 1080 screen offering 1024 × 768, a scripted processor count, sleeps
// and message drains that are only counted, and a feature table read from a
// text the test chooses.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/app/FeatureTable.h"
#include "kiln/src/render/DirectX9SceneManager.h"
#include "platform/d3d9/NullDevice.h"
#include "tests/support/TestSupport.h"

namespace scenetest {

// A feature table with the two shader features; marks "X" on, "-" off.
inline std::string featureTable(const char* shader, const char* csShader) {
    return std::string("metha,Feature type,CPU (200),RAM (300),GPU (500)\n") + shader + ",SHADER,0,0,0\n" + csShader +
           ",CS_SHADER,0,0,0\n";
}

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        kiln::DeviceManagerHooks hooks;
        hooks.screenSize = [] { return win32::Size{1920, 1080}; };
        hooks.displayModes = [this] { return modes; };
        dm.setHooks(std::move(hooks));
        dm.setWindowSize(800, 600);
        setFeatures("X", "X");
    }

    void TearDown() override {
        manager.reset();
        kiln::FeatureTable::release();
        kiln::sceneManagerHooks() = kiln::SceneManagerHooks{};
    }

    void setFeatures(const char* shader, const char* csShader) {
        kiln::FeatureTable::getInstance().parseText(featureTable(shader, csShader));
    }

    // The scene manager with its Direct3D object; extendedAvailable false
    // makes the extended kind unavailable, so the plain one is made.
    kiln::DirectX9SceneManager& make(bool extendedAvailable = true) {
        kiln::SceneManagerPlatform platform;
        platform.createDirect3D = [this, extendedAvailable](bool extended) -> std::unique_ptr<d3d9::Direct3D> {
            if (extended && !extendedAvailable) return nullptr;
            script->extended = extended;
            return std::make_unique<d3d9::NullDirect3D>(script);
        };
        platform.processorCount = [this] { return processors; };
        platform.sleepMs = [this](uint32_t ms) { sleeps.push_back(ms); };
        platform.drainMessages = [this] { ++drains; };
        manager = std::make_unique<kiln::DirectX9SceneManager>(&dm, std::move(platform));
        return *manager;
    }

    // Made and with a device.
    kiln::DirectX9SceneManager& start(bool extendedAvailable = true) {
        kiln::DirectX9SceneManager& m = make(extendedAvailable);
        EXPECT_TRUE(m.createDirect3D());
        EXPECT_TRUE(m.onApplicationInit());
        return m;
    }

    d3d9::NullDevice& device() { return static_cast<d3d9::NullDevice&>(*manager->getDevice()); }
    d3d9::NullDirect3D& direct3D() { return static_cast<d3d9::NullDirect3D&>(*manager->getDirect3D()); }

    // Whether the device saw the call, from the index `from` on; answers the index after it, or -1.
    int findCall(const std::string& call, int from = 0) {
        const auto& calls = device().calls();
        for (size_t i = static_cast<size_t>(from); i < calls.size(); ++i)
            if (calls[i] == call) return static_cast<int>(i) + 1;
        return -1;
    }

    std::shared_ptr<d3d9::NullScript> script = std::make_shared<d3d9::NullScript>();
    std::vector<win32::DisplayMode> modes = {{1024, 768}};  // what a reset chooses
    kiln::DeviceManager dm;
    int processors = 1;
    std::vector<uint32_t> sleeps;
    int drains = 0;
    std::unique_ptr<kiln::DirectX9SceneManager> manager;
};

}  // namespace scenetest
