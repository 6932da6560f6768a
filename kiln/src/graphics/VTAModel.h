#pragma once
// A loaded VTA scene file (VTAFormat.h): its objects, their parent links and
// the timing of a three-phase animation.
//
// Scene time runs through three phases, each playing a stretch of the
// animation at its own speed:
//   appearing      scene 0..appearEnd      animation 0..appearingTime
//   common         appearEnd..commonEnd    appearingTime..disappearingTime
//   disappearing   commonEnd..duration     disappearingTime..length
// A looping model folds scene time back into the common phase; the ending
// flag of an evaluation lets it play on into the disappearing phase.
//
// The model is shared: every VTAScene playing it keeps its own times and
// opacity table (VTAAlphaEntry per object) and hands them over per draw.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kiln/src/render/Matrix4.h"

namespace kiln {

class VTAObject;

// One object's opacity in a scene: its own, the one inherited from its
// parent, and their product. Visible while `effective` is above 0.
struct VTAAlphaEntry {
    float own = 1.0f;
    float inherited = 1.0f;
    float effective = 1.0f;
    uint8_t flag = 0;
};

class VTAModel {
public:
    VTAModel();
    ~VTAModel();
    VTAModel(const VTAModel&) = delete;
    VTAModel& operator=(const VTAModel&) = delete;

    // A model of the file image, or null (one error line) when the bytes are
    // not a whole scene.
    static VTAModel* create(const uint8_t* bytes, size_t size);
    // Replaces the contents with the file image and resets the timing. False
    // (the model left empty) with `error` set when the bytes are not a whole scene.
    // `makeObject` makes each record's object (null: a VTAObject).
    bool load(const uint8_t* bytes, size_t size, std::string& error, VTAObject* (*makeObject)() = nullptr);
    // Releases every object.
    void clear();
    // Takes over the caller's reference.
    void addObject(VTAObject* object);
    // The first object of that name, or null (with a warning line) when the
    // model has none.
    VTAObject* findObject(const std::string& name) const;

    // Timing setters; each ignores values out of range and recomputes the phases.
    void setAppearingTime(float t);     // 0 <= t <= length, t <= disappearingTime
    void setDisappearingTime(float t);  // 0 <= t <= length, t >= appearingTime
    void setAppearingSpeed(float v);    // a finite speed above 1e-6
    void setCommonSpeed(float v);
    void setDisappearingSpeed(float v);
    void setLoop(bool on);
    void setMirroredY(bool on) { mirroredY_ = on; }
    // Copied into every object.
    void setScale(float scale);
    void setFactor(int scaleMode);
    // Draw-attribute overrides on every object.
    void setAlphaTest(int reference);
    void setDepthWrite(bool on);
    void setFog(bool on);
    void setTwoSided(bool on);

    float getDuration() const { return duration_; }
    float getCommonEnd() const { return commonEnd_; }
    float getAppearEnd() const { return appearEnd_; }
    float getCommonDuration() const { return commonDuration_; }
    float getLength() const { return length_; }
    float getAnimTime() const { return animTime_; }
    float getSceneTime() const { return sceneTime_; }
    float getScale() const { return scale_; }
    int getScaleMode() const { return scaleMode_; }
    bool getLoop() const { return loop_; }
    bool getMirroredY() const { return mirroredY_; }

    // Folds scene time s into the phases, sets every object visible in
    // `table` to the matching animation time (t2 the second time) and
    // answers the folded scene time.
    float evaluate(const std::vector<VTAAlphaEntry>& table, float s, float t2, bool ending);
    // Files (or draws at once) every object visible in `table`.
    void enqueueObjects(const Matrix4& world, int32_t instance, const std::vector<VTAAlphaEntry>& table, uint32_t tint);
    void drawObjects(const Matrix4& world, int32_t instance, const std::vector<VTAAlphaEntry>& table, uint32_t tint);

    const std::vector<VTAObject*>& objects() const { return objects_; }
    // Indices of the objects whose parent name is the key.
    const std::map<std::string, std::vector<int>>& children() const { return children_; }
    const std::vector<VTAAlphaEntry>& alphaTable() const { return alphaTable_; }
    const std::map<std::string, int32_t>& nameIndex() const { return nameIndex_; }

private:
    void recompute();
    // Sets draw-attribute entry `entry` of every object to `value`.
    void overrideEntry(int entry, int32_t value);
    // The matrix handed to the objects: the model's scale and mirroring × world.
    Matrix4 objectMatrix(const Matrix4& world) const;

    std::vector<VTAObject*> objects_;
    std::map<std::string, std::vector<int>> children_;
    std::vector<VTAAlphaEntry> alphaTable_;
    std::map<std::string, int32_t> nameIndex_;
    float animTime_ = 0.0f;
    float length_ = 0.0f;
    float sceneTime_ = 0.0f;
    float duration_ = 0.0f;
    float commonDuration_ = 0.0f;
    float appearEnd_ = 0.0f;
    float commonEnd_ = 0.0f;
    bool loop_ = true;
    bool mirroredY_ = false;
    float scale_ = 1.0f;
    int32_t scaleMode_ = 0;
    float commonLength_ = 0.0f;
    float appearingTime_ = 0.0f;
    float disappearingTime_ = 0.0f;
    float commonSpeed_ = 1.0f, appearingSpeed_ = 1.0f, disappearingSpeed_ = 1.0f;
};

// One playing instance of a model: its own times and opacities. It must not
// outlive its model. A scene without a model does nothing.
class VTAScene {
public:
    VTAScene(VTAModel* model, int32_t userData);
    virtual ~VTAScene() = default;

    // Advances both times by dt, evaluates and files the objects.
    void update(const Matrix4& world, float dt, bool ending, uint32_t tint);
    // Sets both times, evaluates and files the objects (enqueue) or draws them at once (drawNow).
    void enqueue(const Matrix4& world, float sceneTime, float time2, bool ending, uint32_t tint);
    void drawNow(const Matrix4& world, float sceneTime, float time2, bool ending, uint32_t tint);
    // Advances both times; nothing evaluated or drawn.
    void addTime(float dt);
    // Every object's own opacity (parents not propagated again).
    void setAlpha(float a);
    // The named object's own opacity, passed on to its children depth first.
    // A name the model does not hold is logged and skipped.
    void setObjectAlpha(const std::string& name, float a);

    VTAModel* getModel() const { return model_; }
    float getSceneTime() const { return sceneTime_; }
    float getTime2() const { return time2_; }
    int32_t getInstance() const { return instance_; }
    int32_t getUserData() const { return userData_; }
    const std::vector<VTAAlphaEntry>& alphaTable() const { return alphaTable_; }

private:
    void propagateAlpha(int parent, std::vector<bool>& visited);

    int32_t userData_;
    std::vector<VTAAlphaEntry> alphaTable_;
    std::map<std::string, int32_t> nameIndex_;
    int32_t instance_;
    VTAModel* model_;
    float sceneTime_ = 0.0f;
    float time2_ = 0.0f;
};

}  // namespace kiln
