#include "kiln/src/resource/Resource.h"

#include <tinyxml.h>

#include <cstdio>

namespace kiln {

Resource::Resource(std::string id) : id_(std::move(id)) {}

Resource::~Resource() {
    warnIfHalfLoaded();
}

void Resource::warnIfHalfLoaded() const {
    if (progress_ > 0.0f && progress_ < 100.0f)
        std::printf("WARNING: _id = '%s' _loadingProgress='%f' \n", id_.c_str(), static_cast<double>(progress_));
}

float Resource::loadStep(bool /*whole*/) {
    return 100.0f;
}

void Resource::unload() {
    warnIfHalfLoaded();
    progress_ = 0.0f;
}

bool Resource::sameAs(const Resource& /*other*/) const {
    return true;
}

bool Resource::checkParam(const std::string& name, const std::string& value, std::string& errors) {
    errors += "warning: unsopported attribute '" + name + "' with value = '" + value + "'\n";
    return true;
}

bool Resource::initFromParams(std::string& /*errors*/) {
    return true;
}

bool Resource::parseXml(const TiXmlElement& element, std::string& errors) {
    const TiXmlElement* params = element.FirstChildElement("params");
    if (!params) return false;
    for (const TiXmlAttribute* a = params->FirstAttribute(); a; a = a->Next()) params_[a->Name()] = a->Value();
    for (const auto& [name, value] : params_)
        if (!checkParam(name, value, errors)) return false;
    return initFromParams(errors);
}

int scaleModeOf(const ParamMap& params) {
    const auto it = params.find("factor");
    if (it == params.end()) return 2;
    if (it->second == "hv") return 0;
    if (it->second == "v") return 1;
    if (it->second == "g") return 3;
    return 2;
}

bool ResourceFactory::registerCreator(const std::string& typeName, std::unique_ptr<AbstractResourceCreator> creator) {
    if (!creator || creators_.count(typeName)) return false;
    creators_.emplace(typeName, std::move(creator));
    return true;
}

CreatedResource ResourceFactory::create(const std::string& typeName, const std::string& id) const {
    CreatedResource created;
    const auto it = creators_.find(typeName);
    if (it == creators_.end()) return created;
    created.resource = it->second->create(id);
    created.defaultWeight = it->second->defaultWeight();
    return created;
}

CreatedResource ResourceFactory::createFromXml(const std::string& id, const std::string& typeName,
                                               const TiXmlElement& element, std::string& errors) const {
    CreatedResource created = create(typeName, id);
    if (!created.resource) {
        errors += "error: resource type " + typeName + " is unknown!\n";
        return created;
    }
    if (!created.resource->parseXml(element, errors)) created.resource.reset();
    return created;
}

}  // namespace kiln
