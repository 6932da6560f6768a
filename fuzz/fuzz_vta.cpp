// VTA scene bytes from anywhere: the model reader must refuse what it cannot
// read and never touch a byte past the input; a model it accepts must be
// safe to play (timing, opacities, channel and vertex evaluation).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quietFuzzTarget();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly the input's bytes, so that a read past them is caught.
    const std::vector<uint8_t> bytes(data, data + size);
    kiln::VTAModel* model = kiln::VTAModel::create(bytes.data(), bytes.size());
    if (!model) return 0;
    model->setAppearingTime(model->getLength() * 0.25f);
    model->setDisappearingTime(model->getLength() * 0.75f);
    model->setCommonSpeed(2.0f);
    kiln::VTAScene scene(model, 0);
    if (!model->objects().empty()) scene.setObjectAlpha(model->objects().front()->name(), 0.5f);
    for (const float dt : {-1.0f, 0.0f, 0.37f, 1.5f, 100.0f}) {
        scene.update(kiln::Matrix4::identity(), dt, dt > 1.0f, 0xFFFFFFFF);
        for (kiln::VTAObject* object : model->objects()) object->updateVertices(object->time, 0.0f);
    }
    kiln::clearDrawQueue();
    delete model;
    return 0;
}
