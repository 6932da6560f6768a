#pragma once
// The "render_technique" resource kind: a render technique made at load by
// the installed RenderTechniqueFactory (see ResourceHooks.h) from the entry's
// parameters, which all pass unchecked ("shader", "type", "int_<name>",
// "float_<name>" ...).

#include "kiln/src/resource/Resource.h"
#include "kiln/src/resource/ResourceHooks.h"

namespace kiln {

class RenderTechniqueResource : public Resource {
public:
    static constexpr const char* kTypeName = "render_technique";
    static constexpr int kDefaultWeight = 10;

    explicit RenderTechniqueResource(std::string id) : Resource(std::move(id)) {}
    ~RenderTechniqueResource() override;

    float loadStep(bool whole) override;
    void unload() override;
    bool sameAs(const Resource& other) const override { return false; }
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override { return true; }

    // Null until loaded, and when no technique could be made.
    RenderTechnique* technique() const { return technique_; }

private:
    void dropTechnique();

    RenderTechnique* technique_ = nullptr;
    RenderTechniqueFactory* factory_ = nullptr;
};

}  // namespace kiln
