/*
 * Builds a model from a scene file and gives it the playing settings of its entry. The settings
 * are read once from the parameters; loadStep then picks the file, reads it through the stream,
 * has the installed loader create the model and configures it. The loader is kept beside the
 * model, because the same one must destroy it on unload or destruction.
 */
#include "kiln/src/resource/VTAResource.h"

#include <typeinfo>

#include "kiln/src/resource/FileLookup.h"

namespace kiln {

VTAResource::VTAResource(std::string id) : StreamedResource(std::move(id)) {
    // A negative time marks the parameter as not given; loadStep puts the model's duration in its
    // place.
    settings_.disappearingTime = -1.0f;
}

VTAResource::~VTAResource() {
    dropModel();
}

bool VTAResource::checkParam(const std::string& name, const std::string& value, std::string& /*errors*/) {
    static const char* const kRequired[] = {"file",           "appearingTime", "disappearingTime",
                                            "appearingSpeed", "commonSpeed",   "disappearingSpeed",
                                            "loop",           "mirroredY",     "scale"};
    // Only emptiness is judged here: a non-empty value passes whatever it holds.
    if (!value.empty()) return true;
    for (const char* required : kRequired)
        if (name == required) return false;
    return true;
}

bool VTAResource::initFromParams(std::string& /*errors*/) {
    // Only a missing file fails the call. The answers of the reads below are ignored, as those
    // parameters are optional.
    if (!readParamString(params_, "file", file_)) return false;
    readParamFloat(params_, "appearingTime", settings_.appearingTime);
    readParamFloat(params_, "disappearingTime", settings_.disappearingTime);
    readParamFloat(params_, "appearingSpeed", settings_.appearingSpeed);
    readParamFloat(params_, "commonSpeed", settings_.commonSpeed);
    readParamFloat(params_, "disappearingSpeed", settings_.disappearingSpeed);
    readParamFloat(params_, "scale", settings_.scale);
    readParamBool(params_, "loop", settings_.loop);
    readParamBool(params_, "mirroredY", settings_.mirroredY);
    settings_.scaleMode = scaleModeOf(params_);
    return true;
}

bool VTAResource::sameAs(const Resource& other) const {
    if (typeid(other) != typeid(*this)) return false;
    const auto& vta = static_cast<const VTAResource&>(other);
    const VTAModelSettings& a = settings_;
    const VTAModelSettings& b = vta.settings_;
    // The numbers are compared exactly. An entry without a disappearing time holds -1 here, so it
    // differs from one that writes out the model's duration.
    return vta.file_ == file_ && a.scale == b.scale && a.appearingSpeed == b.appearingSpeed &&
           a.commonSpeed == b.commonSpeed && a.disappearingSpeed == b.disappearingSpeed &&
           a.appearingTime == b.appearingTime && a.disappearingTime == b.disappearingTime &&
           a.mirroredY == b.mirroredY && a.loop == b.loop;
}

void VTAResource::takeCompiledTwin() {
    // The letters may stand anywhere in the path, a folder name included, so "vta/gem.xml"
    // qualifies and becomes "vta/gem.VTC"; a mixed spelling such as "Vta" does not.
    if (file_.find("vta") == std::string::npos && file_.find("VTA") == std::string::npos) return;
    const size_t dot = file_.rfind('.');
    if (dot == std::string::npos || dot == 0) return;
    const std::string twin = file_.substr(0, dot + 1) + "VTC";
    if (!findFile(twin).empty()) file_ = twin;
}

float VTAResource::loadStep(bool whole) {
    constexpr const char* kKind = "VTAResource";
    // The name is settled before the file is opened; later steps only read on from the open
    // stream.
    if (!stream_) takeCompiledTwin();
    float fraction = 0.0f;
    const StreamStep step = readStep(whole, fraction);
    if (step == StreamStep::kOpenFailed) return endWithoutFile(kKind);
    if (step == StreamStep::kReading) return fraction * 50.0f;

    VTAModelLoader* loader = resourceHooks().models;
    if (!loader) return endWithoutObject(kKind, "VTA model", true);
    model_ = loader->createModel(stream_->getData(), static_cast<size_t>(stream_->getSize()));
    if (!model_) return endWithoutObject(kKind, "VTA model", false);
    loader_ = loader;
    // The duration goes into a copy, so settings_ keeps its -1 and a later load takes the duration
    // of the model made then.
    VTAModelSettings settings = settings_;
    if (settings.disappearingTime < 0.0f) settings.disappearingTime = loader->getDuration(*model_);
    loader->configure(*model_, settings);
    stream_.reset();
    return 100.0f;
}

void VTAResource::dropModel() {
    // loader_ is set whenever model_ is, so testing the model is enough. Clearing both makes a
    // second call harmless, as when the destructor follows unload.
    if (model_) loader_->destroyModel(model_);
    model_ = nullptr;
    loader_ = nullptr;
}

void VTAResource::unload() {
    stream_.reset();
    dropModel();
    Resource::unload();
}

}  // namespace kiln
