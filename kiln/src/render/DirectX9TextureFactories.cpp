// The texture factories and the deferred-release list.

#include <strings.h>

#include <utility>

#include "kiln/src/app/Log.h"
#include "kiln/src/render/DirectX9Texture.h"
#include "kiln/src/resource/FileStream.h"

namespace kiln {

namespace {

// Hands the texture over when its loader succeeded; deletes it otherwise.
Texture* keepIf(bool loaded, Texture* texture) {
    if (loaded) return texture;
    delete texture;
    return nullptr;
}

// One texture handed over for deletion, with the value the list's counter had at that moment. The
// list owns the texture from then on.
struct DeferredTexture {
    Texture* texture;
    int32_t frame;
};

// The counter goes up by one with each processDeferredDeletes call, so it numbers passes of that
// function.
struct DeferredList {
    std::vector<DeferredTexture> textures;
    int32_t frame = 0;
};

// Built on first use, so it exists however early a texture is deferred. No function here takes a
// lock on it, so calls must not overlap between threads.
DeferredList& deferred() {
    static DeferredList list;
    return list;
}

int formatOf(const std::string& value) {
    static const char* const kCodes[] = {"dxt1", "dxt2", "dxt3", "dxt4", "dxt5"};
    for (const char* code : kCodes) {
        // The fourth character is the digit that completes the code: "DXT3" matches "dxt3" and
        // gives the bytes D, X, T, 3. Text that matches no entry leaves the format unspecified.
        if (strcasecmp(value.c_str(), code) == 0) return static_cast<int>(d3d9::makeFourCC('D', 'X', 'T', code[3]));
    }
    return kFormatUnspecified;
}

}  // namespace

Texture* newTexture() {
    return new DirectX9Texture();
}

Texture* createTexture(uint32_t width, uint32_t height, int kind) {
    Texture* t = newTexture();
    return keepIf(t->GenTexture(width, height, kind), t);
}

Texture* loadTexture(const std::string& path, bool mipmapped) {
    FileStream stream;
    stream.open(path, 0, false);
    const uint8_t* bytes = stream.getData();
    // Null data gives an empty input, and the loader's result then decides between a texture and
    // null.
    ImageInput input(bytes, bytes ? static_cast<size_t>(stream.getSize()) : 0);
    Texture* t = newTexture();
    t->mipmapped = mipmapped ? 1 : 0;
    // The loader's flag is the inverse of the parameter: 0 asks for levels, 1 for a single one.
    return keepIf(t->LoadTexture2D(0, 0, FileStream::getExtension(path), input, mipmapped ? 0 : 1, kFormatUnspecified),
                  t);
}

Texture* loadTextureFromImageData(uint32_t width, uint32_t height, const uint8_t* bytes, int count) {
    // The count is signed, so it is checked before the cast; -1 would otherwise turn into a huge
    // size_t.
    ImageInput input(bytes, bytes && count > 0 ? static_cast<size_t>(count) : 0);
    Texture* t = newTexture();
    return keepIf(t->LoadTexture2D(width, height, "png", input, 1, kFormatUnspecified), t);
}

Texture* loadTextureFromDdsData(uint32_t width, uint32_t height, const uint8_t* bytes, int count) {
    ImageInput input(bytes, bytes && count > 0 ? static_cast<size_t>(count) : 0);
    Texture* t = newTexture();
    return keepIf(t->loadDds(width, height, "dds", input, 1, kFormatUnspecified), t);
}

namespace {

// "mip" of a texture description: "false" (any case) asks for one level.
int noMipmapsOf(const ParamMap& attributes) {
    const auto it = attributes.find("mip");
    // Returns 1 for "false" or "FALSE"; a missing entry or any other text, such as "no", returns 0
    // and keeps the levels.
    return it != attributes.end() && strcasecmp(it->second.c_str(), "false") == 0 ? 1 : 0;
}

}  // namespace

// The pixels are already decoded, so "mip" is the one attribute read here.
Texture* loadTextureFromPicture(const ParamMap& attributes, const DecodedPicture& picture) {
    const int noMipmaps = noMipmapsOf(attributes);
    Texture* t = newTexture();
    t->mipmapped = noMipmaps ? 0 : 1;
    return keepIf(t->loadDecodedPng(picture, noMipmaps), t);
}

// The pixels come from the bytes; the "file" attribute supplies just the extension that picks the
// loader. With file "logo.DDS" and format "DXT5", the extension is "DDS" and loadDds gets the DXT5
// code. A name without a dot leaves the extension empty and goes to LoadTexture2D.
Texture* loadTextureFromXml(const ParamMap& attributes, const uint8_t* bytes, size_t count) {
    const int noMipmaps = noMipmapsOf(attributes);
    int format = kFormatUnspecified;
    std::string extension;
    if (auto it = attributes.find("format"); it != attributes.end()) format = formatOf(it->second);
    if (auto it = attributes.find("file"); it != attributes.end()) {
        const size_t dot = it->second.rfind('.');
        if (dot != std::string::npos) extension = it->second.substr(dot + 1);
    }
    // Input ranges count in ints.
    ImageInput input(bytes, bytes && count <= 0x7FFFFFFF ? count : 0);
    Texture* t = newTexture();
    // A texture with levels samples them.
    t->mipmapped = noMipmaps ? 0 : 1;
    bool loaded;
    if (strcasecmp(extension.c_str(), "crn") == 0)
        loaded = t->loadCrn(0, 0, extension, input, noMipmaps, format);
    else if (strcasecmp(extension.c_str(), "dds") == 0)
        loaded = t->loadDds(0, 0, extension, input, noMipmaps, format);
    else
        loaded = t->LoadTexture2D(0, 0, extension, input, noMipmaps, format);
    return keepIf(loaded, t);
}

// ---- deferred release -------------------------------------------------------------

void deferDelete(Texture* texture) {
    // Takes ownership of the texture. List a texture once at most, because each entry is deleted
    // separately.
    if (!texture) return;
    DeferredList& list = deferred();
    list.textures.push_back({texture, list.frame});
}

void processDeferredDeletes() {
    DeferredList& list = deferred();
    // Deleting a texture may list others (nothing does today); take the list first.
    std::vector<DeferredTexture> due;
    std::vector<DeferredTexture> later;
    for (const DeferredTexture& d : list.textures) (d.frame <= list.frame ? due : later).push_back(d);
    list.textures = std::move(later);
    for (const DeferredTexture& d : due) delete d.texture;
    // Raised after the deletes, so a texture listed by a destructor carries this pass's number and
    // waits for the next call.
    ++list.frame;
}

void releaseDeferredTextures() {
    // The entries stay listed and their objects are deleted later. The loop walks the live list,
    // so releaseDeviceTexture must not defer another texture.
    for (const DeferredTexture& d : deferred().textures) d.texture->releaseDeviceTexture();
}

void deleteAllDeferred() {
    std::vector<DeferredTexture> all;
    // The swap empties the shared list before the first delete, so the loop runs over a private
    // copy whatever the destructors add. Frame numbers are ignored here.
    all.swap(deferred().textures);
    for (const DeferredTexture& d : all) delete d.texture;
}

size_t deferredTextureCount() {
    return deferred().textures.size();
}

}  // namespace kiln
