/*
 * Keeps one factory-made picture for a resource entry. initFromParams tries to make it at once,
 * loadStep tries again if there is none, and unload and the destructor give it back. picture_ and
 * factory_ are set and cleared together.
 */
#include "kiln/src/resource/PictureResource.h"

#include "kiln/src/app/Log.h"

namespace kiln {

PictureResource::~PictureResource() {
    dropPicture();
}

bool PictureResource::checkParam(const std::string& name, const std::string& value, std::string& /*errors*/) {
    if (!value.empty()) return true;
    // An empty "width" passes, while an empty "u1" is refused.
    return name != "textureId" && name != "u1" && name != "u2" && name != "v1" && name != "v2";
}

void PictureResource::makePicture() {
    PictureFactory* factory = resourceHooks().pictures;
    if (!factory) return;
    std::string textureId;
    float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f, width = 0.0f, height = 0.0f;
    readParamString(params_, "textureId", textureId);
    readParamFloat(params_, "u1", u1);
    readParamFloat(params_, "v1", v1);
    readParamFloat(params_, "u2", u2);
    readParamFloat(params_, "v2", v2);
    readParamFloat(params_, "width", width);
    readParamFloat(params_, "height", height);
    picture_ = factory->createPicture(textureId, u1, v1, u2, v2, width, height, scaleModeOf(params_));
    // Remembers the maker, so the release goes to the same factory even if another is installed
    // later.
    if (picture_) factory_ = factory;
}

void PictureResource::dropPicture() {
    if (picture_) factory_->release(picture_);
    picture_ = nullptr;
    factory_ = nullptr;
}

bool PictureResource::initFromParams(std::string& /*errors*/) {
    // The result is not checked: without a factory the entry is still accepted, and loadStep makes
    // the next attempt.
    makePicture();
    return true;
}

float PictureResource::loadStep(bool /*whole*/) {
    if (!picture_) makePicture();
    if (!picture_)
        KILN_ERROR("PictureResource::loadStep() No picture for resource '%s'%s\n", id_.c_str(),
                   resourceHooks().pictures ? "" : ": no picture factory is installed");
    // Answers 100 even when no picture could be made; the log line is the only sign of the
    // failure.
    return 100.0f;
}

void PictureResource::unload() {
    dropPicture();
    Resource::unload();
}

}  // namespace kiln
