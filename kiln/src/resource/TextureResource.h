#pragma once
// The "texture" resource kind: a texture made from a picture file by the
// installed TextureLoader (see ResourceHooks.h).
//
// Parameters: "file" (required, non-empty), "filter" ("none", "neareast",
// "anisotropic"; anything else or none is linear), and what the texture loader
// reads ("mip", "format"). The file actually read:
//   - a compressed twin in the working folder takes the place of the named
//     file: the name with its extension replaced by ".crn", else by ".dds";
//     the twin's name is also written into the "file" parameter;
//   - the root folder's copy is read when there is one, else the file itself;
//   - when a ".png" file cannot be opened, the ".jpg" of the same name in the
//     working folder is read instead.
// A file that cannot be opened, or that the loader refuses, leaves the
// resource loaded without a texture (with an error line).

#include <cstdint>
#include <string>

#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/StreamedResource.h"

namespace kiln {

// How many textures the texture resources have released so far. A picture
// that found its texture by the resource's id keeps the texture's address;
// once this count has moved, that texture may be gone (its resource unloaded,
// perhaps loaded again as a new texture), so the picture finds it anew.
uint64_t releasedTextureCount();

class TextureResource : public StreamedResource {
public:
    static constexpr const char* kTypeName = "texture";
    static constexpr int kDefaultWeight = 100;

    // Filter kinds, as handed to TextureLoader::setFilter.
    enum Filter { kFilterNone = 0, kFilterLinear = 1, kFilterPoint = 2, kFilterAnisotropic = 3 };

    explicit TextureResource(std::string id);
    ~TextureResource() override;

    float loadStep(bool whole) override;
    // A PNG file (after the compressed twin is looked for) starts decoding
    // ahead; its step then makes the texture from the decoded picture.
    void prepareAhead() override;
    // Hands the texture to the deferred release.
    void unload() override;
    bool getTextureUsage(TextureUsage& usage) const override;

    // Null until loaded, and when the texture could not be made.
    Texture* texture() const { return texture_; }
    // The loader that made the texture (null when there is none).
    TextureLoader* loader() const { return loader_; }
    // The filter kind a "filter" value gives (compared ignoring case).
    static int filterOf(const std::string& value);

private:
    void takeCompressedTwin();
    // Makes the texture from the picture decoded ahead, if one was started;
    // false when there was none, or it could not be made (the file is then
    // read).
    bool takeDecodedPicture();
    // Hands the "filter" parameter to the loader for the texture made.
    void applyFilter();
    void dropTexture();

    Texture* texture_ = nullptr;
    TextureLoader* loader_ = nullptr;
    bool preparedAhead_ = false;  // prepareAhead has run since the last unload
    std::string aheadKey_;        // the key its decode was started under, if one was
};

}  // namespace kiln
