// The machine tests the feature table judges the machine by: graphics
// (clears and test objects), processor (the shared pseudo-random generator)
// and memory (filling and copying blocks). Each answers the average
// milliseconds of a pass.

#include <cstring>
#include <memory>

#include "kiln/src/app/DeviceHosts.h"
#include "kiln/src/app/Random.h"
#include "kiln/src/render/Camera.h"
#include "kiln/src/render/DirectX9SceneManager.h"
#include "kiln/src/render/Profiler.h"

namespace kiln {

namespace {

constexpr int kPasses = 5;
constexpr float kPassShare = 0.2f;  // 1 / kPasses
// A graphics pass slower than this ends the test after it.
constexpr float kSlowGpuPassMs = 25.0f;
constexpr int kGpuFrames = 600;
constexpr float kGpuObjectX[] = {-144, -96, -48, 0, 48, 96};
constexpr int kRandomDraws = 65536 * 48;
constexpr size_t kRamBlockBytes = 0x400000;

}  // namespace

float DirectX9SceneManager::gpuTest(const std::function<void(float x, float y)>& drawObject) {
    DeviceWindow* manager = getDeviceWindow();
    Camera camera(manager && manager->getWidth() ? manager->getWidth() : 1,
                  manager && manager->getHeight() ? manager->getHeight() : 1);
    camera.setNear(1.0f);
    camera.setFar(7071.0f);
    camera.setPosition(Vector3{0, 100, 300});
    Camera* previous = getCamera();
    setCamera(&camera);
    setClearColor(0xFF000000u);
    clearBuffers();
    pushMatrix();

    float sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        ProfilerSample& sample = Profiler::getInstance().sample("kiln::DirectX9SceneManager::gpuTest", __LINE__);
        sample.start();
        for (int frame = 0; frame < kGpuFrames; ++frame) {
            clearBuffers();
            if (drawObject)
                for (float x : kGpuObjectX) drawObject(x, 0.0f);
        }
        sum += static_cast<float>(sample.stop());
        // A slow machine is judged by its first pass alone.
        if (pass == 0 && sum > kSlowGpuPassMs) {
            sum *= kPasses;
            break;
        }
    }

    popMatrix();
    setCamera(previous);
    return sum * kPassShare;
}

float DirectX9SceneManager::cpuTest() {
    float sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        ProfilerSample& sample = Profiler::getInstance().sample("kiln::DirectX9SceneManager::cpuTest", __LINE__);
        sample.start();
        for (int i = 0; i < kRandomDraws; ++i) randomInt();
        sum += static_cast<float>(sample.stop());
    }
    return sum * kPassShare;
}

float DirectX9SceneManager::ramTest() {
    float sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        ProfilerSample& sample = Profiler::getInstance().sample("kiln::DirectX9SceneManager::ramTest", __LINE__);
        sample.start();
        for (int round = 0; round < 2; ++round) {
            auto from = std::make_unique_for_overwrite<unsigned char[]>(kRamBlockBytes);
            auto to = std::make_unique_for_overwrite<unsigned char[]>(kRamBlockBytes);
            for (size_t i = 0; i < kRamBlockBytes; ++i) from[i] = static_cast<unsigned char>(randomInt());
            std::memcpy(to.get(), from.get(), kRamBlockBytes);
            // The copy must happen: its last byte is read back.
            volatile unsigned char last = to[kRamBlockBytes - 1];
            (void)last;
        }
        sum += static_cast<float>(sample.stop());
    }
    return sum * kPassShare;
}

}  // namespace kiln
