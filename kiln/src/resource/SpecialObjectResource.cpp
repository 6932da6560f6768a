#include "kiln/src/resource/SpecialObjectResource.h"

#include "kiln/src/app/Log.h"

namespace kiln {

SpecialObjectResource::~SpecialObjectResource() {
    dropObject();
}

bool SpecialObjectResource::checkParam(const std::string& name, const std::string& value, std::string& /*errors*/) {
    return name != "type" || !value.empty();
}

void SpecialObjectResource::makeObject() {
    SpecialObjectFactory* factory = resourceHooks().specialObjects;
    if (!factory) return;
    specialObject_ = factory->createVTASpecialObject(params_);
    if (specialObject_) factory_ = factory;
}

void SpecialObjectResource::dropObject() {
    if (specialObject_) factory_->destroySpecialObject(specialObject_);
    specialObject_ = nullptr;
    factory_ = nullptr;
}

bool SpecialObjectResource::initFromParams(std::string& /*errors*/) {
    makeObject();
    return specialObject_ || !resourceHooks().specialObjects;
}

float SpecialObjectResource::loadStep(bool /*whole*/) {
    if (!specialObject_) makeObject();
    if (!specialObject_)
        KILN_ERROR("SpecialObjectResource::loadStep() No special object for resource '%s'%s\n", id_.c_str(),
                   resourceHooks().specialObjects ? "" : ": no special object factory is installed");
    return 100.0f;
}

void SpecialObjectResource::unload() {
    dropObject();
    Resource::unload();
}

}  // namespace kiln
