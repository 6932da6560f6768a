/*
 * Plays one loaded animation for any number of independent scenes. load turns the file image into
 * objects, and recompute derives the phase boundaries from the times and speeds. A VTAScene keeps
 * its own clock and opacity table; each update passes them to evaluate, which folds the time and
 * poses the visible objects, and then to enqueueObjects or drawObjects. The pose lives in the
 * shared objects, so a scene must evaluate and draw before another scene evaluates.
 */
#include "kiln/src/graphics/VTAModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/Log.h"
#include "kiln/src/graphics/VTAObject.h"
#include "kiln/src/render/DrawAttributes.h"

namespace kiln {

namespace {

constexpr float kEpsilon6 = 1e-6f;
constexpr size_t kHeaderSize = 8;

// Speeds divide the phase lengths in recompute, so zero, negative, tiny and non-finite values are
// turned away.
bool validSpeed(float v) {
    return std::isfinite(v) && v >= 0.0f && std::fabs(v) >= kEpsilon6;
}

float readFloatLE(const uint8_t* p) {
    const uint32_t bits = loadLE32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t readInt32LE(const uint8_t* p) {
    return static_cast<int32_t>(loadLE32(p));
}

}  // namespace

VTAModel::VTAModel() = default;

VTAModel::~VTAModel() {
    clear();
}

VTAModel* VTAModel::create(const uint8_t* bytes, size_t size) {
    auto* model = new VTAModel();
    std::string error;
    if (!model->load(bytes, size, error)) {
        KILN_ERROR("VTAModel::load() Not a VTA scene: %s\n", error.c_str());
        delete model;
        return nullptr;
    }
    return model;
}

// Checks the 8-byte header, then lets each object parse its own record, whose answered size moves
// pos to the next one. clear runs first, so the old contents are gone even when the new bytes
// fail.
bool VTAModel::load(const uint8_t* bytes, size_t size, std::string& error, VTAObject* (*makeObject)()) {
    clear();
    if (!bytes || size < kHeaderSize) {
        error = "the file is shorter than its header";
        return false;
    }
    const float length = readFloatLE(bytes);
    const int32_t count = readInt32LE(bytes + 4);
    if (!std::isfinite(length) || length < 0.0f) {
        error = "the animation length is not a time";
        return false;
    }
    if (count < 0) {
        error = "negative object count";
        return false;
    }
    length_ = length;
    size_t pos = kHeaderSize;
    for (int32_t i = 0; i < count; ++i) {
        VTAObject* object = makeObject ? makeObject() : new VTAObject();
        object->modelScale = scale_;
        std::string recordError;
        const size_t used = object->parse(bytes + pos, size - pos, recordError);
        if (used == 0) {
            // This object is not in objects_ yet, so clear would miss it and it is released on its
            // own.
            object->release();
            clear();
            error = "object " + std::to_string(i + 1) + " of " + std::to_string(count) + ": " + recordError;
            return false;
        }
        pos += used;
        addObject(object);
    }
    // The default phases put the whole animation into the common one: with length 10, appearEnd_
    // is 0 and commonEnd_ and duration_ are both 10.
    appearingTime_ = 0.0f;
    disappearingTime_ = commonLength_ = length_;
    appearingSpeed_ = commonSpeed_ = disappearingSpeed_ = 1.0f;
    loop_ = true;
    animTime_ = sceneTime_ = 0.0f;
    recompute();
    return true;
}

void VTAModel::clear() {
    for (VTAObject* object : objects_) object->release();
    objects_.clear();
    children_.clear();
    alphaTable_.clear();
    nameIndex_.clear();
    length_ = 0.0f;
}

// Keeps alphaTable_ parallel to objects_, one entry per index. Links are stored by parent name, so
// a child may come before its parent in the file. Of objects sharing a name, nameIndex_ keeps the
// last one's index.
void VTAModel::addObject(VTAObject* object) {
    if (!object) return;
    const int index = static_cast<int>(objects_.size());
    objects_.push_back(object);
    children_.try_emplace(object->name());
    if (!object->parentName().empty()) children_[object->parentName()].push_back(index);
    alphaTable_.push_back(VTAAlphaEntry{});
    nameIndex_[object->name()] = index;
}

VTAObject* VTAModel::findObject(const std::string& name) const {
    for (VTAObject* object : objects_)
        if (object->name() == name) return object;
    KILN_WARNING("VTAModel::findObject() No object '%s' in the scene\n", name.c_str());
    return nullptr;
}

// The test is written negated so that NaN is ignored too. Order matters when moving both times:
// going from 2..4 to 6..8 needs setDisappearingTime(8) first, because 6 lies beyond the old end of
// 4.
void VTAModel::setAppearingTime(float t) {
    if (!(t >= 0.0f && t <= length_ && t <= disappearingTime_)) return;
    appearingTime_ = t;
    recompute();
}

void VTAModel::setDisappearingTime(float t) {
    if (!(t >= 0.0f && t <= length_ && t >= appearingTime_)) return;
    disappearingTime_ = t;
    recompute();
}

void VTAModel::setAppearingSpeed(float v) {
    if (!validSpeed(v)) return;
    appearingSpeed_ = v;
    recompute();
}

void VTAModel::setCommonSpeed(float v) {
    if (!validSpeed(v)) return;
    commonSpeed_ = v;
    recompute();
}

void VTAModel::setDisappearingSpeed(float v) {
    if (!validSpeed(v)) return;
    disappearingSpeed_ = v;
    recompute();
}

void VTAModel::setLoop(bool on) {
    loop_ = on;
    recompute();
}

void VTAModel::setScale(float scale) {
    scale_ = scale;
    for (VTAObject* object : objects_) object->modelScale = scale;
}

void VTAModel::setFactor(int scaleMode) {
    scaleMode_ = scaleMode;
    for (VTAObject* object : objects_) object->modelScaleMode = scaleMode;
}

// Reaches only the objects held now. load creates new ones, so overrides have to be set again
// after it.
void VTAModel::overrideEntry(int entry, int32_t value) {
    for (VTAObject* object : objects_) {
        object->attributes()[entry].isSet = 1;
        object->attributes()[entry].value = value;
    }
}

void VTAModel::setAlphaTest(int reference) {
    overrideEntry(kAttrAlphaRef, reference);
}

void VTAModel::setDepthWrite(bool on) {
    overrideEntry(kAttrDepthWrite, on ? 1 : 0);
}

void VTAModel::setFog(bool on) {
    overrideEntry(kAttrFog, on ? 1 : 0);
}

void VTAModel::setTwoSided(bool on) {
    overrideEntry(kAttrNoCulling, on ? 1 : 0);
}

// Turns animation times into scene times by dividing each stretch by its speed. Length 10, times 2
// and 8 and speeds 1, 2 and 1 give appearEnd_ 2, commonDuration_ 3, commonEnd_ 5 and duration_ 7.
// The closing evaluate puts the objects back to scene time 0.
void VTAModel::recompute() {
    appearEnd_ = appearingTime_ / appearingSpeed_;
    commonLength_ = disappearingTime_ - appearingTime_;
    commonDuration_ = commonLength_ / commonSpeed_;
    commonEnd_ = appearEnd_ + commonDuration_;
    duration_ = commonEnd_ + (length_ - disappearingTime_) / disappearingSpeed_;
    evaluate(alphaTable_, 0.0f, 0.0f, false);
}

// With the numbers worked out at recompute, scene time 6 in a loop folds to 2 + fmod(4, 3) = 3 and
// animation time 2 + 1 × 2 = 4; with ending set it stays 6 and gives 8 + 1 × 1 = 9. With neither
// looping nor ending it stops at commonEnd_.
float VTAModel::evaluate(const std::vector<VTAAlphaEntry>& table, float s, float t2, bool ending) {
    // Scenes store the answer as their new time, so a NaN let through here would persist through
    // later updates.
    if (!std::isfinite(s)) s = 0.0f;
    if (s < 0.0f) {
        if (!loop_) {
            s = 0.0f;
        } else {
            s += ending ? duration_ : commonEnd_;
        }
    }
    if (s > commonEnd_) {
        if (ending) {
            s = std::min(s, duration_);
        } else if (!loop_) {
            s = commonEnd_;
        } else if (std::fabs(commonDuration_) < kEpsilon6) {
            // When both times coincide there is no stretch to repeat, and fmod by zero would give
            // NaN.
            s = appearEnd_;
        } else {
            s = appearEnd_ + std::fmod(s - appearEnd_, commonDuration_);
        }
    }
    sceneTime_ = s;
    float a;
    if (s >= commonEnd_) {
        a = disappearingTime_ + (s - commonEnd_) * disappearingSpeed_;
    } else if (s <= appearEnd_) {
        a = s * appearingSpeed_;
    } else {
        a = appearingTime_ + (s - appearEnd_) * commonSpeed_;
    }
    a = std::clamp(a, 0.0f, length_);
    animTime_ = a;
    // A scene copied its table when it was made and the model may have gained or lost objects
    // since, so the shorter size limits the walk.
    const size_t n = std::min(table.size(), objects_.size());
    for (size_t i = 0; i < n; ++i)
        if (table[i].effective > 0.0f) objects_[i]->setTime(a, t2);
    return s;
}

Matrix4 VTAModel::objectMatrix(const Matrix4& world) const {
    if (!mirroredY_ && std::fabs(scale_ - 1.0f) < kEpsilon6) return world;
    Matrix4 m = world;
    const float rows[3] = {scale_, mirroredY_ ? -scale_ : scale_, scale_};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) m.at(row, column) *= rows[row];
    return m;
}

void VTAModel::enqueueObjects(const Matrix4& world, int32_t instance, const std::vector<VTAAlphaEntry>& table,
                              uint32_t tint) {
    const Matrix4 m = objectMatrix(world);
    const size_t n = std::min(table.size(), objects_.size());
    for (size_t i = 0; i < n; ++i)
        if (table[i].effective > 0.0f) objects_[i]->enqueue(m, instance, table[i].effective, tint);
}

void VTAModel::drawObjects(const Matrix4& world, int32_t instance, const std::vector<VTAAlphaEntry>& table,
                           uint32_t tint) {
    const Matrix4 m = objectMatrix(world);
    const size_t n = std::min(table.size(), objects_.size());
    for (size_t i = 0; i < n; ++i)
        if (table[i].effective > 0.0f) objects_[i]->drawWith(m, instance, table[i].effective, tint);
}

// ---- VTAScene ---------------------------------------------------------------------------

namespace {
int32_t g_sceneCounter = 0;
}  // namespace

VTAScene::VTAScene(VTAModel* model, int32_t userData)
    : userData_(userData), instance_(g_sceneCounter++), model_(model) {
    if (!model_) return;
    // Copies of both tables let this scene fade objects without touching the model or its other
    // scenes; objects added to the model later do not show up in them.
    alphaTable_ = model_->alphaTable();
    nameIndex_ = model_->nameIndex();
}

// The folded time is kept as the new sceneTime_, whereas time2_ runs on unfolded; sprite frames
// and tag objects read time2_ and so do not jump when the loop wraps.
void VTAScene::update(const Matrix4& world, float dt, bool ending, uint32_t tint) {
    if (!model_) return;
    sceneTime_ += dt;
    time2_ += dt;
    sceneTime_ = model_->evaluate(alphaTable_, sceneTime_, time2_, ending);
    model_->enqueueObjects(world, instance_, alphaTable_, tint);
}

void VTAScene::enqueue(const Matrix4& world, float sceneTime, float time2, bool ending, uint32_t tint) {
    if (!model_) return;
    sceneTime_ = sceneTime;
    time2_ = time2;
    sceneTime_ = model_->evaluate(alphaTable_, sceneTime_, time2_, ending);
    model_->enqueueObjects(world, instance_, alphaTable_, tint);
}

void VTAScene::drawNow(const Matrix4& world, float sceneTime, float time2, bool ending, uint32_t tint) {
    if (!model_) return;
    sceneTime_ = sceneTime;
    time2_ = time2;
    sceneTime_ = model_->evaluate(alphaTable_, sceneTime_, time2_, ending);
    model_->drawObjects(world, instance_, alphaTable_, tint);
}

void VTAScene::addTime(float dt) {
    sceneTime_ += dt;
    time2_ += dt;
}

// Keeps inherited as it is: an entry inheriting 0.5 that gets 0.4 ends at an effective 0.2.
void VTAScene::setAlpha(float a) {
    for (VTAAlphaEntry& e : alphaTable_) {
        e.own = a;
        e.effective = e.inherited * a;
    }
}

void VTAScene::setObjectAlpha(const std::string& name, float a) {
    const auto it = nameIndex_.find(name);
    if (it == nameIndex_.end() || it->second < 0 || static_cast<size_t>(it->second) >= alphaTable_.size()) {
        KILN_WARNING("VTAScene::setObjectAlpha() No object '%s' in the scene\n", name.c_str());
        return;
    }
    VTAAlphaEntry& e = alphaTable_[static_cast<size_t>(it->second)];
    e.own = a;
    e.effective = e.inherited * a;
    std::vector<bool> visited(alphaTable_.size(), false);
    // Marking the starting object stops a parent chain that leads back to it from dimming it by
    // its own opacity.
    visited[static_cast<size_t>(it->second)] = true;
    propagateAlpha(it->second, visited);
}

// Hands the parent's effective opacity down, recursing so that grandchildren see the product of
// the chain. With nothing inherited at the top, own opacities of 0.5, 0.8 and 0.5 give effective
// 0.5, 0.4 and 0.2.
void VTAScene::propagateAlpha(int parent, std::vector<bool>& visited) {
    if (!model_ || static_cast<size_t>(parent) >= model_->objects().size()) return;
    const auto& children = model_->children();
    const auto it = children.find(model_->objects()[static_cast<size_t>(parent)]->name());
    if (it == children.end()) return;
    const float effective = alphaTable_[static_cast<size_t>(parent)].effective;
    for (const int child : it->second) {
        const auto c = static_cast<size_t>(child);
        // A parent chain that loops back (a damaged file) stops at the first repeat.
        if (c >= alphaTable_.size() || visited[c]) continue;
        visited[c] = true;
        VTAAlphaEntry& e = alphaTable_[c];
        e.inherited = effective;
        e.effective = e.own * e.inherited;
        propagateAlpha(child, visited);
    }
}

}  // namespace kiln
