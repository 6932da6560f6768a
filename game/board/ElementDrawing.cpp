/*
 * Gives the elements one way to size, place and look up what they draw, working with or without a
 * device. Layout lengths pass from the window size through a common scale to whole pixels.
 * Resource look-ups share one quiet helper and then narrow the result to the wanted type, so
 * callers have a single null case to check.
 */
#include "game/board/ElementDrawing.h"

#include <cmath>

#include "kiln/src/app/DeviceManager.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/PictureResource.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureAtlasResource.h"
#include "kiln/src/resource/VTAResource.h"

void elementWindowSize(float& w, float& h) {
    w = 1280;
    h = 720;
    if (!kiln::DeviceManager::exists()) return;
    const kiln::DeviceManager& device = kiln::DeviceManager::getInstance();
    // A device without a usable size keeps the default, so the layout scale never becomes zero.
    if (device.getWidth() > 0 && device.getHeight() > 0) {
        w = static_cast<float>(device.getWidth());
        h = static_cast<float>(device.getHeight());
    }
}

float elementLayoutScale() {
    float w, h;
    elementWindowSize(w, h);
    // 1920 x 1080 gives 0.5 x (1 + 1) = 1; 1280 x 720 gives about 0.667.
    return 0.5f * ((w + h) / 3000.0f + h / 1080.0f);
}

float layoutUnits(float v) {
    // Rounds down, also below zero: at scale 0.667, 4 units become 2 pixels and -4 become -3.
    return std::floor(v * elementLayoutScale());
}

bool elementCanDraw() {
    return kiln::DeviceManager::exists() && kiln::DeviceManager::getInstance().getRenderer() != nullptr;
}

void setElementProjection() {
    if (!elementCanDraw()) return;
    float w, h;
    elementWindowSize(w, h);
    kiln::DeviceManager::getInstance().getRenderer()->setOrthoScaled(static_cast<int>(w), static_cast<int>(h), -1000.0f,
                                                                     1000.0f, 1.0f);
}

namespace {
kiln::Resource* quietResource(const std::string& id) {
    if (!kiln::ResourceManager::exists()) return nullptr;
    kiln::ResourceManager& resources = kiln::ResourceManager::getInstance();
    return resources.hasValue(id) ? resources.getResource(id) : nullptr;
}
}  // namespace

kiln::Picture* elementPicture(const std::string& id) {
    // The cast turns both a missing id and a resource of another type into null.
    auto* resource = dynamic_cast<kiln::PictureResource*>(quietResource(id));
    return resource ? resource->picture() : nullptr;
}

kiln::Picture* elementAtlasPicture(const std::string& atlas, const std::string& name) {
    auto* resource = dynamic_cast<kiln::TextureAtlasResource*>(quietResource(atlas));
    return resource ? resource->getPicture(name) : nullptr;
}

kiln::VTAModel* elementModel(const std::string& id) {
    auto* resource = dynamic_cast<kiln::VTAResource*>(quietResource(id));
    return resource ? resource->model() : nullptr;
}

float elementModelDuration(const std::string& id) {
    const kiln::VTAModel* model = elementModel(id);
    return model ? model->getDuration() : 0.0f;
}

std::unique_ptr<kiln::VTAScene> elementScene(const std::string& id) {
    kiln::VTAModel* model = elementModel(id);
    // Each call makes a new scene, so elements using the same model keep separate scenes.
    return model ? std::make_unique<kiln::VTAScene>(model, 0) : nullptr;
}

kiln::Matrix4 mirrorMatrix(float x, float y, float z) {
    kiln::Matrix4 m = kiln::Matrix4::translation(x, y, z);
    // Flips y about the placed point: (px, py) lands at (x + px, y - py).
    m.m[5] = -1;
    return m;
}

// A quarter turn takes the y axis to the z axis.
kiln::Matrix4 rotationXMatrix(float angle) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    const float c = std::cos(angle), s = std::sin(angle);
    m.m[5] = c;
    m.m[6] = s;
    m.m[9] = -s;
    m.m[10] = c;
    return m;
}

// A quarter turn takes the x axis to the y axis, which is clockwise on a screen with y down.
kiln::Matrix4 rotationZMatrix(float angle) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    const float c = std::cos(angle), s = std::sin(angle);
    m.m[0] = c;
    m.m[1] = s;
    m.m[4] = -s;
    m.m[5] = c;
    return m;
}

kiln::Matrix4 scaleMatrix(float s) {
    kiln::Matrix4 m = kiln::Matrix4::identity();
    m.m[0] = s;
    m.m[5] = s;
    m.m[10] = s;
    return m;
}

// The order matters: a point goes through a first and then through b.
kiln::Matrix4 matrixProduct(const kiln::Matrix4& a, const kiln::Matrix4& b) {
    kiln::Matrix4 out;
    kiln::multiplyMatrices(out, a, b);
    return out;
}
