#pragma once
// Special VTA objects: what a VTA object marked "special_object" (or carrying
// a "sprite") stands for instead of its mesh. Each is made from the parameters
// of a "special_object" resource entry by createVTASpecialObject and belongs
// to that resource.
//
//   "sprite"   a sprite sheet: the carrier's texture coordinates step through
//              the frames of a grid ("framesCount", "framesInRow",
//              "frameWidth", "frameHeight" as texture fractions, "FPS",
//              "frameStartIndex", "frameLoopOffset").
//   "vta"      a tag: another VTA scene (the model of the resource "vta_id")
//              drawn at the carrier's pivot, turned by its quaternion channels
//              7-10 and sized by channels 4-6 ("scale", "rnd_anim_phase",
//              "rnd_anim_speed", "alphatest").
//   "emitter"  a particle emitter following the pivot, driven through the
//              VTA emitter driver (below) between "startTime" and "finishTime".
//
// Ids a special object or carrier names but no list defines are logged once
// per id and skipped. Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "kiln/src/app/Params.h"
#include "kiln/src/render/Matrix4.h"

namespace kiln {

class VTAModel;
class VTAScene;

class VTASpecialObject {
public:
    VTASpecialObject() = default;
    VTASpecialObject(const VTASpecialObject&) = delete;
    VTASpecialObject& operator=(const VTASpecialObject&) = delete;
    virtual ~VTASpecialObject() = default;

    // One draw of a carrier object: its name, world matrix, size, both times,
    // opacity, scene instance, its eleven channel values and its vertices.
    // The base draws nothing.
    virtual void draw(const std::string& name, const Matrix4& world, float size, float time, float time2, float alpha,
                      uint32_t instance, const float* channels, const float* vertices, int vertexCount);
    virtual bool needsVertices() const { return false; }
};

class VTASpecialObjectTag final : public VTASpecialObject {
public:
    explicit VTASpecialObjectTag(const ParamMap& params);
    ~VTASpecialObjectTag() override;

    void draw(const std::string& name, const Matrix4& world, float size, float time, float time2, float alpha,
              uint32_t instance, const float* channels, const float* vertices, int vertexCount) override;

    // The tag's matrix for a carrier's channels: the pivot (channels 0-2)
    // through `world` (divided by w), the rotation of the quaternion
    // (channels 7-10, x y z w), its rows scaled by channels 4-6 × scale × size.
    Matrix4 matrixFor(const Matrix4& world, float size, const float* channels) const;
    // The tagged model, looked up by "vta_id" at first use (and again when the
    // resource's model changed); null when there is none. "alphatest" sets the
    // alpha reference 128 on the model when it is first taken.
    VTAModel* model();

    std::string vtaId;
    float scale = 1.0f;
    float rndAnimPhase = 0.0f;
    float rndAnimSpeed = 1.0f;
    bool alphaTest = false;

private:
    std::unique_ptr<VTAScene> scene_;
};

class VTASpecialObjectSprite final : public VTASpecialObject {
public:
    explicit VTASpecialObjectSprite(const ParamMap& params);

    // The frame shown at second time t2: frames advance at `fps` from
    // `frameStartIndex`; past `frameLoopOffset` they loop over the frames from
    // the loop offset to the last one (or hold the last when fewer than two
    // are left).
    int frameAt(float t2) const;
    // The texture-coordinate offsets of that frame in the grid.
    void offsetsAt(float t2, float& u, float& v) const;

    int32_t framesCount = 1;
    int32_t framesInRow = 1;
    float frameWidth = 1.0f;
    float frameHeight = 1.0f;
    int32_t fps = 30;
    int32_t frameStartIndex = 0;
    int32_t frameLoopOffset = 0;
};

// Emitter layers and direction kinds of the particle layer.
int vtaEmitterLayer(const std::string& emitterClass);
int vtaEmitterDirection(const std::string& emitterDirection);

// What one draw of an emitter object hands to the particle layer.
struct VTAEmitterDrive {
    float time2 = 0.0f;
    Vector3 position;
    float sizeScale = 1.0f;  // channel 4 × size
    float rotation[4] = {};  // quaternion x, y, z, w (channels 7-10)
    std::string objectName;
    std::string instance;  // the scene instance as decimal text
};

// The particle layer's driver of VTA emitters. It keeps one emitter per
// object name and instance ("name_instance"); on first use it finds the
// special object of the name (findVTASpecialObject), duplicates its emitter
// into its layer and starts it; every call it moves, scales and turns it and
// advances it by the step of time2 since the previous call. Until one is
// installed emitter objects draw nothing.
using VTAEmitterDriver = void (*)(const VTAEmitterDrive& drive);
void setVTAEmitterDriver(VTAEmitterDriver driver);
VTAEmitterDriver vtaEmitterDriver();

class VTASpecialObjectEmitter final : public VTASpecialObject {
public:
    explicit VTASpecialObjectEmitter(const ParamMap& params);

    void draw(const std::string& name, const Matrix4& world, float size, float time, float time2, float alpha,
              uint32_t instance, const float* channels, const float* vertices, int vertexCount) override;
    // Driven at t2: from `startTime` on, and up to `finishTime` when that lies
    // after the start.
    bool activeAt(float t2) const;

    std::string emitterName;
    float startTime = 0.0f;
    float finishTime = -1.0f;
    int32_t layer = 6;
    int32_t direction = 1;
    float scale = 1.0f;
    bool noTail = false;
    int32_t randomizeMode = 0;
};

// The object a parameter map describes ("type" "sprite", "emitter" or "vta"),
// or null for any other type. Missing keys keep their defaults.
VTASpecialObject* createVTASpecialObject(const ParamMap& params);

// diag(x, y, z, 1) × m: the first three rows multiplied by the factors.
void scaleMatrixRows(Matrix4& m, float x, float y, float z);

// The special object of the "special_object" resource `id`, or null (logged
// once per id when no list defines it as one).
VTASpecialObject* findVTASpecialObject(const std::string& id);
// The model of the "vta" resource `id` (loaded at once when it was not), or
// null (logged once per id when there is none).
VTAModel* findVTAModel(const std::string& id);
// Forgets which ids were reported (tests).
void resetVTAMissingReports();

}  // namespace kiln
