#pragma once
// The "special_object" resource kind: a special VTA object (a sprite sheet,
// a particle emitter or an attached VTA scene) made from the entry's
// parameters by the installed SpecialObjectFactory (see ResourceHooks.h) when
// the entry is read, and again by a load after an unload. "type" must not be
// given empty; an entry the factory makes nothing of is refused.

#include "kiln/src/resource/Resource.h"
#include "kiln/src/resource/ResourceHooks.h"

namespace kiln {

class SpecialObjectResource : public Resource {
public:
    static constexpr const char* kTypeName = "special_object";
    static constexpr int kDefaultWeight = 2;

    explicit SpecialObjectResource(std::string id) : Resource(std::move(id)) {}
    ~SpecialObjectResource() override;

    float loadStep(bool whole) override;
    void unload() override;
    bool sameAs(const Resource& other) const override { return false; }
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override;
    // Refused when the factory makes no object; kept without one while no
    // factory is installed.
    bool initFromParams(std::string& errors) override;

    // Null while there is no factory and after an unload until the next load.
    VTASpecialObject* specialObject() const { return specialObject_; }

private:
    void makeObject();
    void dropObject();

    VTASpecialObject* specialObject_ = nullptr;
    SpecialObjectFactory* factory_ = nullptr;
};

}  // namespace kiln
