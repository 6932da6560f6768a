#pragma once
// The "vta" resource kind: a VTA model built from a VTA scene file by the
// installed VTAModelLoader (see ResourceHooks.h), with the playing settings
// of the entry.
//
// Parameters: "file", "appearingTime", "disappearingTime" (none: the model's
// duration), "appearingSpeed", "commonSpeed", "disappearingSpeed", "scale"
// (numbers), "loop", "mirroredY" ("true"/"false"), "factor" (screen-scale
// mode); none of these may be given empty. A file whose name holds "vta" or
// "VTA" is replaced by its ".VTC" twin (same name, extension "VTC") when the
// working folder has one.

#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/StreamedResource.h"

namespace kiln {

class VTAResource : public StreamedResource {
public:
    static constexpr const char* kTypeName = "vta";
    static constexpr int kDefaultWeight = 500;

    explicit VTAResource(std::string id);
    ~VTAResource() override;

    float loadStep(bool whole) override;
    void unload() override;
    // The same when the file and every playing setting but the scale mode are.
    bool sameAs(const Resource& other) const override;
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override;
    bool initFromParams(std::string& errors) override;

    // The settings read from the entry (disappearing time -1 when it gave none).
    const VTAModelSettings& settings() const { return settings_; }
    // Null until loaded, and when the model could not be made.
    VTAModel* model() const { return model_; }

private:
    void takeCompiledTwin();
    void dropModel();

    VTAModelSettings settings_;
    VTAModel* model_ = nullptr;
    VTAModelLoader* loader_ = nullptr;
};

}  // namespace kiln
