#pragma once
// The "picture" resource kind: one picture cut from a texture resource, made
// by the installed PictureFactory (see ResourceHooks.h) when the entry is
// read, and again by a load after an unload.
//
// Parameters: "textureId" (the texture resource), "u1", "v1", "u2", "v2" (the
// texture rectangle as fractions; none of these may be given empty), "width",
// "height" (pixel size; 0 or none: from the texture), "factor" (screen-scale
// mode).

#include "kiln/src/resource/Resource.h"
#include "kiln/src/resource/ResourceHooks.h"

namespace kiln {

class PictureResource : public Resource {
public:
    static constexpr const char* kTypeName = "picture";
    static constexpr int kDefaultWeight = 2;

    explicit PictureResource(std::string id) : Resource(std::move(id)) {}
    ~PictureResource() override;

    float loadStep(bool whole) override;
    // Releases the picture.
    void unload() override;
    // Never the same: a redefinition always replaces a loaded picture.
    bool sameAs(const Resource& other) const override { return false; }
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override;
    bool initFromParams(std::string& errors) override;

    // Null while there is no factory and after an unload until the next load.
    Picture* picture() const { return picture_; }

private:
    void makePicture();
    void dropPicture();

    Picture* picture_ = nullptr;
    PictureFactory* factory_ = nullptr;
};

}  // namespace kiln
