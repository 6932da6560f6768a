/*
 * Loads a VTA scene for viewing and works out per object what a draw would use. The scene hands
 * its model a factory, so that the loaded objects are ParserVTAObjects whose draw() stores the
 * material and blend. A frame first evaluates the model at the scene time, then walks the objects.
 * One scene is shared through an accessor that makes it on demand.
 */
#include "kiln/src/graphics/ParserVTAScene.h"

#include <memory>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/FileStream.h"

namespace kiln {

namespace {

// Opacity below this counts as see-through: 0.98 gives blend 1, 0.995 stays opaque.
constexpr float kOpaque = 0.99f;

VTAObject* makeParserObject() {
    return new ParserVTAObject();
}

}  // namespace

ParserVTAObject::ParserVTAObject() {
    resolvesTags_ = false;
}

void ParserVTAObject::draw(const Matrix4& world) {
    evaluateChannels(time);
    // A special object returns here, so prepared_ and blend_ keep whatever they held before.
    if (specialObject) {
        drawSpecial(world, modelScale);
        return;
    }
    updateVertices(time, time2);
    updateMaterial();
    prepared_ = material();
    const float f = channelValue(kVTAOpacity) * alpha * prepared_.factors[kSlotOpacity];
    // The three colour floats come from the top three bytes and the lowest byte is dropped,
    // because f fills the fourth place. For example 0xFF800000 gives 1.0, 0.502 and 0.0.
    const uint32_t trailing = canChangeColor ? tintColor : 0xFFFFFFFFu;
    prepared_.mixColor = {static_cast<float>((trailing >> 24) & 0xFF) / 255.0f,
                          static_cast<float>((trailing >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((trailing >> 8) & 0xFF) / 255.0f, f};
    const bool opacityMap = record().slots[kVTAOpacitySlot].enabled != 0;
    // The intensive flag wins over both tests. Otherwise an enabled opacity map forces blending
    // even at full opacity.
    blend_ = intensive ? 2 : (opacityMap || f < kOpaque ? 1 : 0);
}

bool ParserVTAScene::LoadFromFile(const std::string& path) {
    // Cleared before anything can fail, so a failed open doesn't leave the previous scene showing.
    model_.clear();
    FileStream stream;
    if (!stream.open(path, 0, false) || !stream.getData()) {
        KILN_ERROR("ParserVTAScene::LoadFromFile() Can't read '%s': the scene is empty\n", path.c_str());
        return false;
    }
    std::string error;
    if (!model_.load(stream.getData(), static_cast<size_t>(stream.getSize()), error, &makeParserObject)) {
        KILN_ERROR("ParserVTAScene::LoadFromFile() '%s' is not a VTA scene: %s\n", path.c_str(), error.c_str());
        return false;
    }
    for (const VTAObject* object : model_.objects()) {
        if (!object->record().isCompact()) continue;
        KILN_ERROR(
            "ParserVTAScene::LoadFromFile() '%s': object '%s' has a compact record, which the viewer does "
            "not read\n",
            path.c_str(), object->name().c_str());
        // The load itself succeeded here, so the objects must be dropped by hand to keep the
        // promise of an empty scene on failure.
        model_.clear();
        return false;
    }
    return true;
}

void ParserVTAScene::draw(const Matrix4& world, float s, float t2, bool ending) {
    // Evaluation comes first, since drawObjects relies on the state it sets for this time.
    model_.evaluate(model_.alphaTable(), s, t2, ending);
    model_.drawObjects(world, 0, model_.alphaTable(), 0xFFFFFFFFu);
}

namespace {
std::unique_ptr<ParserVTAScene>& viewerSlot() {
    static std::unique_ptr<ParserVTAScene> scene;
    return scene;
}
}  // namespace

ParserVTAScene& vtaViewerScene() {
    if (!viewerSlot()) viewerSlot() = std::make_unique<ParserVTAScene>();
    return *viewerSlot();
}

// References handed out earlier are dead after this; the next vtaViewerScene() call makes a fresh,
// empty scene.
void releaseVtaViewerScene() {
    viewerSlot().reset();
}

}  // namespace kiln
