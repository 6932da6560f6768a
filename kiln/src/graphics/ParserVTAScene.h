#pragma once
// The developer VTA viewer's scene: a VTA file read straight from disk and
// prepared object by object (vertices, material, opacity, blend) without
// drawing the meshes, so the viewer can show what each object would draw.
//
// Records go through the same checked reader as the game's models
// (readVTARecord), so a damaged file never reads outside its bytes. The
// viewer reads full-layout records only; a file with compact records is
// refused. The game's screen-scale mode is not used: objects get the scale
// only. "tag_object" is read and has no effect; a special object always finds
// its special object through the resource of its own name.
//
// The viewer's reader lives here beside the models it twins, which share its
// checked record reader.

#include <string>

#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/DrawAttributes.h"
#include "kiln/src/render/Material.h"

namespace kiln {

class ParserVTAObject : public VTAObject {
public:
    ParserVTAObject();

    // Evaluates the channels at `time`; a special object is drawn through its
    // special object with `world` and the scale as its size; any other object
    // has its vertices, material, trailing colour and blend prepared, and
    // nothing is submitted to the renderer.
    void draw(const Matrix4& world) override;

    // What the last draw prepared: the material (its mix colour's fourth
    // float the opacity) and the blend (0 opaque, 1 blended, 2 additive).
    const Material& preparedMaterial() const { return prepared_; }
    int32_t preparedBlend() const { return blend_; }

protected:
    ~ParserVTAObject() override = default;

private:
    Material prepared_;
    int32_t blend_ = 0;
};

class ParserVTAScene {
public:
    ParserVTAScene() = default;

    // Reads the file at `path` and builds its objects. False (the scene left
    // empty, one log line) when the file cannot be opened or read, is not a
    // whole VTA scene, or holds compact-layout records.
    bool LoadFromFile(const std::string& path);
    void clear() { model_.clear(); }

    // The timing setters and evaluation, as the game's models have them.
    VTAModel& model() { return model_; }
    const VTAModel& model() const { return model_; }
    // Sets every object to scene time s and prepares its draw with `world`.
    void draw(const Matrix4& world, float s, float t2, bool ending);

private:
    VTAModel model_;
};

// The viewer's scene, made at first use; released at shutdown.
ParserVTAScene& vtaViewerScene();
void releaseVtaViewerScene();

}  // namespace kiln
