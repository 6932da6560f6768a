/*
 * Turns resource parameters into special objects and, per draw, turns a carrier's channel values
 * into a placed child scene, a sheet frame or a call to the particle driver. The factory picks the
 * class from the parameters, and the constructors read the rest over the defaults. Tags and
 * emitters share one way of projecting the pivot; a sprite draws nothing itself and only answers
 * frame and offset queries. The id look-ups go through one template that logs misses. The set of
 * reported ids and the emitter driver are process-wide state without locking.
 */
#include "kiln/src/graphics/VTASpecialObject.h"

#include <cmath>
#include <set>

#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/Picture.h"
#include "kiln/src/graphics/VTAFormat.h"
#include "kiln/src/graphics/VTAModel.h"
#include "kiln/src/resource/SpecialObjectResource.h"
#include "kiln/src/resource/VTAResource.h"

namespace kiln {

namespace {

constexpr int32_t kTagAlphaReference = 128;

std::set<std::string>& reportedIds() {
    static std::set<std::string> ids;
    return ids;
}

// True the first time an id is reported.
bool firstReport(const std::string& kind, const std::string& id) {
    // The kind is part of the key, so one id missing both as a special object and as a VTA scene
    // is logged once for each.
    return reportedIds().insert(kind + ":" + id).second;
}

// The pivot (channels 0-2) through m, divided by w (0 when w is 0).
Vector3 projectedPivot(const Matrix4& m, const float* c) {
    const Vector3 p = transformPoint({c[kVTAPivotX], c[kVTAPivotY], c[kVTAPivotZ]}, m);
    // Points are row vectors here, so w comes from the matrix's fourth column; an affine matrix
    // gives w = 1 and the division changes nothing.
    const float w = c[kVTAPivotX] * m.m[3] + c[kVTAPivotY] * m.m[7] + c[kVTAPivotZ] * m.m[11] + m.m[15];
    if (w == 0.0f) return {};
    return {p.x / w, p.y / w, p.z / w};
}

}  // namespace

void VTASpecialObject::draw(const std::string&, const Matrix4&, float, float, float, float, uint32_t, const float*,
                            const float*, int) {}

// Works in place. Row 3, the translation, is left alone, so scaling does not move the object.
void scaleMatrixRows(Matrix4& m, float x, float y, float z) {
    const float f[3] = {x, y, z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) m.at(row, column) *= f[row];
}

// ---- Tag ------------------------------------------------------------------------------

VTASpecialObjectTag::VTASpecialObjectTag(const ParamMap& params) {
    readParamString(params, "vta_id", vtaId);
    readParamFloat(params, "scale", scale);
    readParamFloat(params, "rnd_anim_phase", rndAnimPhase);
    readParamFloat(params, "rnd_anim_speed", rndAnimSpeed);
    readParamBool(params, "alphatest", alphaTest);
}

VTASpecialObjectTag::~VTASpecialObjectTag() = default;

VTAModel* VTASpecialObjectTag::model() {
    VTAModel* model = findVTAModel(vtaId);
    if (!model) {
        // Dropping the scene here means a model that turns up later gets a fresh one, even if it
        // sits at the old address.
        scene_.reset();
        return nullptr;
    }
    // A model made again (the resource was unloaded and loaded) gets a new scene.
    if (!scene_ || scene_->getModel() != model || scene_->alphaTable().size() != model->objects().size()) {
        // The size comparison in the test above also catches a different model reusing the old
        // address, when its object count differs. The alpha test goes on the model rather than the
        // scene, so it has to be set again for each newly taken model.
        scene_ = std::make_unique<VTAScene>(model, 0);
        if (alphaTest) model->setAlphaTest(kTagAlphaReference);
    }
    return model;
}

// Only the pivot goes through `world`; the tag's axes come from the quaternion and the scale
// channels alone, so a rotation or scale in `world` shifts the tag without turning or resizing it.
Matrix4 VTASpecialObjectTag::matrixFor(const Matrix4& world, float size, const float* c) const {
    const float x = c[7], y = c[8], z = c[9], w = c[10];
    const float n = x * x + y * y + z * z + w * w;
    // Dividing by the squared length lets the quaternion be of any length, and an all-zero one
    // gives r = 0, the identity. For example (0, 0, 1, 1) has n = 2 and r = 1, giving row 0 = (0,
    // -1, 0) and row 1 = (1, 0, 0).
    const float r = n > 0.0f ? 2.0f / n : 0.0f;
    Matrix4 m = Matrix4::identity();
    m.at(0, 0) = 1.0f - r * (y * y + z * z);
    m.at(0, 1) = r * (x * y - w * z);
    m.at(0, 2) = r * (x * z + w * y);
    m.at(1, 0) = r * (x * y + w * z);
    m.at(1, 1) = 1.0f - r * (x * x + z * z);
    m.at(1, 2) = r * (y * z - w * x);
    m.at(2, 0) = r * (x * z - w * y);
    m.at(2, 1) = r * (y * z + w * x);
    m.at(2, 2) = 1.0f - r * (x * x + y * y);
    const float k = scale * size;
    scaleMatrixRows(m, c[4] * k, c[5] * k, c[6] * k);
    const Vector3 p = projectedPivot(world, c);
    m.at(3, 0) = p.x;
    m.at(3, 1) = p.y;
    m.at(3, 2) = p.z;
    return m;
}

void VTASpecialObjectTag::draw(const std::string&, const Matrix4& world, float size, float time, float time2, float,
                               uint32_t, const float* channels, const float*, int) {
    // model() must run before scene_ is used: it creates or replaces the scene, and a non-null
    // answer guarantees there is one.
    if (!channels || !model()) return;
    scene_->drawNow(matrixFor(world, size, channels), time, time2, false, 0xFFFFFFFFu);
}

// ---- Sprite ---------------------------------------------------------------------------

VTASpecialObjectSprite::VTASpecialObjectSprite(const ParamMap& params) {
    readParamInt(params, "framesCount", framesCount);
    readParamInt(params, "framesInRow", framesInRow);
    readParamFloat(params, "frameWidth", frameWidth);
    readParamFloat(params, "frameHeight", frameHeight);
    readParamInt(params, "FPS", fps);
    readParamInt(params, "frameStartIndex", frameStartIndex);
    readParamInt(params, "frameLoopOffset", frameLoopOffset);
}

int VTASpecialObjectSprite::frameAt(float t2) const {
    // The period is rounded to float before the division, which decides the frame at exact
    // boundaries: at 30 fps it lies slightly above 1/30, so t2 = 1.0 counts 29 steps, not 30. An
    // fps of 0 makes the period infinite, so a finite time counts 0 steps.
    const float period = static_cast<float>(1.0 / static_cast<double>(fps));
    const double steps = std::trunc(static_cast<double>(t2) / static_cast<double>(period));
    // A time the sheet cannot count (not a number, beyond the int range) shows the first frame.
    int64_t frame = std::isfinite(steps) && std::fabs(steps) < 1e9 ? static_cast<int64_t>(steps) : 0;
    frame += frameStartIndex;
    // Frames up to the loop offset play once as an intro. With framesCount 10 and frameLoopOffset
    // 4 the loop is 6 long: frame 9 stays 9, and frame 10 becomes 4 + 6 % 6 = 4.
    if (frame > frameLoopOffset) {
        const int64_t loop = static_cast<int64_t>(framesCount) - frameLoopOffset;
        frame = loop > 1 ? frameLoopOffset + (frame - frameLoopOffset) % loop : static_cast<int64_t>(framesCount) - 1;
    }
    return static_cast<int>(frame);
}

// Frames run left to right, then down. With 4 in a row, width 0.25 and height 0.5, frame 6 is
// column 2 of row 1: u = 0.5, v = 0.5.
void VTASpecialObjectSprite::offsetsAt(float t2, float& u, float& v) const {
    const int frame = frameAt(t2);
    // A row of no frames would divide by zero: it holds one frame, as by default.
    const int row = framesInRow > 0 ? framesInRow : 1;
    u = static_cast<float>(frame % row) * frameWidth;
    v = static_cast<float>(frame / row) * frameHeight;
}

// ---- Emitter --------------------------------------------------------------------------

int vtaEmitterLayer(const std::string& c) {
    // The position in this list is the layer number, so the order matters; an unknown or empty
    // class gets 6.
    static const char* const kNames[] = {"game", "game_back", "ziggurate", "main_menu", "interface", "popup"};
    for (int i = 0; i < 6; ++i)
        if (c == kNames[i]) return i;
    return 6;
}

int vtaEmitterDirection(const std::string& d) {
    if (d == "3d_front_look_mirrored") return 2;
    if (d == "3d_top_look") return 3;
    if (d == "3d_top_look_mirrored") return 4;
    return 1;
}

namespace {
VTAEmitterDriver g_emitterDriver = nullptr;
}

void setVTAEmitterDriver(VTAEmitterDriver driver) {
    g_emitterDriver = driver;
}

VTAEmitterDriver vtaEmitterDriver() {
    return g_emitterDriver;
}

VTASpecialObjectEmitter::VTASpecialObjectEmitter(const ParamMap& params) {
    readParamString(params, "emitter", emitterName);
    readParamFloat(params, "startTime", startTime);
    readParamFloat(params, "finishTime", finishTime);
    std::string text;
    readParamString(params, "emitterClass", text);
    layer = vtaEmitterLayer(text);
    // A missing key leaves the string untouched, so without this the class text would be read as
    // the direction.
    text.clear();
    readParamString(params, "emitterDirection", text);
    direction = vtaEmitterDirection(text);
    readParamFloat(params, "scale", scale);
    readParamBool(params, "noTail", noTail);
    readParamInt(params, "randomizeMode", randomizeMode);
}

bool VTASpecialObjectEmitter::activeAt(float t2) const {
    if (t2 < startTime) return false;
    // Both ends are inclusive. A finish at or before the start means no end, as with the defaults
    // 0 and -1.
    return !(finishTime > startTime && t2 > finishTime);
}

void VTASpecialObjectEmitter::draw(const std::string& name, const Matrix4& world, float size, float, float time2, float,
                                   uint32_t instance, const float* channels, const float*, int) {
    if (!channels || !activeAt(time2) || !g_emitterDriver) return;
    VTAEmitterDrive drive;
    drive.time2 = time2;
    drive.position = projectedPivot(world, channels);
    // Channel 4 alone sets the size; channels 5 and 6 play no part for emitters.
    drive.sizeScale = channels[4] * size;
    for (int i = 0; i < 4; ++i) drive.rotation[i] = channels[7 + i];
    drive.objectName = name;
    drive.instance = std::to_string(instance);
    // `drive` lives only for this call, so a driver must copy whatever it keeps.
    g_emitterDriver(drive);
}

// ---- Factory and look-ups -------------------------------------------------------------

VTASpecialObject* createVTASpecialObject(const ParamMap& params) {
    // The caller owns the returned object. The type is compared exactly, and a missing one stays
    // empty and gives null.
    std::string type;
    readParamString(params, "type", type);
    if (type == "sprite") return new VTASpecialObjectSprite(params);
    if (type == "emitter") return new VTASpecialObjectEmitter(params);
    if (type == "vta") return new VTASpecialObjectTag(params);
    return nullptr;
}

namespace {

// The object a resource of kind R holds for `id`, or null, reported once per id.
template <typename R, typename T>
T* listedObject(const std::string& id, T* (R::*get)() const, const char* kind) {
    // An unknown id, a resource of another kind and a resource holding no object all end up as
    // null and are reported alike.
    const auto* resource = dynamic_cast<R*>(definedResource(id));
    T* object = resource ? (resource->*get)() : nullptr;
    // The id is recorded only when the look-up fails, because firstReport runs last. A later
    // success does not clear the record, so a second failure stays silent until the reports are
    // reset.
    if (!object && firstReport(kind, id))
        KILN_ERROR("VTASpecialObject::find() No %s '%s': whatever names it is skipped\n", kind, id.c_str());
    return object;
}

}  // namespace

VTASpecialObject* findVTASpecialObject(const std::string& id) {
    return listedObject(id, &SpecialObjectResource::specialObject, "special object");
}

VTAModel* findVTAModel(const std::string& id) {
    return listedObject(id, &VTAResource::model, "VTA scene");
}

void resetVTAMissingReports() {
    reportedIds().clear();
}

}  // namespace kiln
