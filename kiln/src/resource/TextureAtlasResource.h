#pragma once
// The "texture_atlas" resource kind: the named pictures of one texture,
// listed in a text file.
//
// Parameters: "file" (the list), "textureId" (the texture resource the
// pictures are cut from; both required, non-empty), "factor" (screen-scale
// mode of the pictures).
//
// The list holds records of nine fields separated by "," or line ends:
//   name,x,y,width,height,left margin,top margin,right margin,bottom margin
// with whole numbers in pixels of the full-size art. A texture that was
// reduced to fit the device (factor d) is addressed with every number divided
// by d; the pictures keep the full-size pixel sizes and margins. Empty fields
// are skipped; a later record of a name replaces the earlier one.
//
// A list that cannot be opened, or a texture that cannot be had, gives an
// atlas without pictures (with an error line).

#include <map>
#include <string_view>
#include <vector>

#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/StreamedResource.h"

namespace kiln {

// One record of an atlas list, its numbers as written.
struct AtlasRecord {
    std::string name;
    float x = 0, y = 0, width = 0, height = 0;
    float left = 0, top = 0, right = 0, bottom = 0;  // margins
};

// The records of an atlas list, in order. Fields that are not whole numbers
// read as 0. `incomplete` tells whether the list ends with a partial record
// (which is left out).
std::vector<AtlasRecord> parseAtlasList(std::string_view text, bool& incomplete);

class TextureAtlasResource : public StreamedResource {
public:
    static constexpr const char* kTypeName = "texture_atlas";
    static constexpr int kDefaultWeight = 2;

    explicit TextureAtlasResource(std::string id) : StreamedResource(std::move(id)) {}
    ~TextureAtlasResource() override;

    float loadStep(bool whole) override;
    // Releases every picture.
    void unload() override;
    bool sameAs(const Resource& other) const override { return false; }
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override;
    bool initFromParams(std::string& errors) override;

    // The picture of that name with its vertices dropped (so that its next
    // draw builds them again); null with a warning when the atlas has none.
    Picture* getPicture(const std::string& name);
    const std::map<std::string, Picture*>& pictures() const { return pictures_; }
    const std::string& textureId() const { return textureId_; }

private:
    void readList(std::string_view text);
    void dropPictures();

    std::map<std::string, Picture*> pictures_;
    PictureFactory* factory_ = nullptr;
    std::string textureId_;
    bool loaded_ = false;
    int scaleMode_ = 2;
};

}  // namespace kiln
