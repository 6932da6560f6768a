#pragma once
// Textures: kiln::Texture, the engine's texture object, and
// kiln::DirectX9Texture, its implementation on the d3d9 device layer.
//
// A texture is made from PNG or JPEG bytes, from raw pixel rows (video
// frames, glyph pages), from DDS files (DXT1, DXT3, DXT5; flat, volume or
// cube), or as a render target; it binds itself to a sampler stage with its
// filter and address mode and remembers when it was last used, so that the
// resource manager can unload the least recently used textures when device
// memory runs out. The device is the current renderer's (currentRenderer()).
//
// Free functions make textures (each answers null, after deleting the
// texture, when its loader fails), delay their deletion to the end of the
// frame (the deferred-release list) and keep the render targets that a
// device reset must rebuild (the render-target registry).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kiln/src/app/Params.h"
#include "kiln/src/resource/IContent.h"
#include "kiln/src/resource/Image.h"
#include "platform/d3d9/Device.h"

namespace kiln {

class ResourceData;
struct DecodedPicture;

// What a texture holds.
enum TextureKind : int32_t {
    kTextureNone = 0,
    kTexture2D = 1,
    kTextureVolume = 2,
    kTextureCube = 3,
    kTextureRenderTarget = 4,
};

// Filters a texture is sampled with.
enum TextureFilter : int32_t { kFilterNone = 0, kFilterLinear = 1, kFilterPoint = 2, kFilterAnisotropic = 3 };
// Address modes: 0 wrap, 1 clamp.
enum TextureAddress : int32_t { kAddressWrap = 0, kAddressClamp = 1 };

// Pixel formats of raw rows: 3 bytes R, G, B; 4 bytes R, G, B, A; 1 byte of
// alpha over white. With kAlphaFromPixels the alpha of RGB rows is byte 1 of
// the matching 3-byte pixel of a second buffer.
enum RawPixelFormat : int { kRawRgb = 3, kRawRgba = 4, kRawAlpha = 10 };
constexpr int kAlphaFromPixels = 10;
// The format argument callers pass when they name none.
constexpr int kFormatUnspecified = -3;

class Texture : public IContent {
public:
    ~Texture() override = default;

    // The size as drawn: trunc(scale × width) and trunc(scale × height).
    int getWidth() const { return static_cast<int>(scale * static_cast<float>(width)); }
    int getHeight() const { return static_cast<int>(scale * static_cast<float>(height)); }

    virtual int getContentKind() const { return 0; }
    // An empty texture of that size: kind 3 a plain 2D texture, kind 4 a
    // render target; other kinds make nothing.
    [[nodiscard]] virtual bool GenTexture(uint32_t width, uint32_t height, int kind) = 0;
    // PNG or JPEG bytes of `input` (from its position). The width, height and
    // format arguments are not used (callers pass 0, 0 and kFormatUnspecified
    // or a DXT code); noMipmaps 0 asks for the chain of levels, 1 for one.
    [[nodiscard]] virtual bool LoadTexture2D(uint32_t width, uint32_t height, const std::string& extension,
                                             ImageInput& input, int noMipmaps, int format) = 0;
    // CRN bytes (as LoadTexture2D): converted into a DDS file in memory and
    // read by loadDds, whose answer it gives; false, with an error line, for
    // a file the conversion refuses.
    [[nodiscard]] virtual bool loadCrn(uint32_t width, uint32_t height, const std::string& extension, ImageInput& input,
                                       int noMipmaps, int format) = 0;
    // A PNG picture decoded ahead (see DecodeAhead.h): what LoadTexture2D
    // makes from that picture's file. The base makes nothing.
    [[nodiscard]] virtual bool loadDecodedPng(const DecodedPicture& /*picture*/, int /*noMipmaps*/) { return false; }
    // DDS bytes of a flat picture (as LoadTexture2D).
    [[nodiscard]] virtual bool loadDds(uint32_t width, uint32_t height, const std::string& extension, ImageInput& input,
                                       int noMipmaps, int format) = 0;
    // A DDS file of a volume, and of a cube picture.
    [[nodiscard]] virtual bool loadVolumeTexture(ResourceData& data) = 0;
    [[nodiscard]] virtual bool LoadCubeMap(ResourceData& data) = 0;
    // Raw rows, the first row at the top (RawPixelFormat); `alphaPixels`
    // only with alphaKind kAlphaFromPixels. The buffers hold width × height
    // pixels. A new size replaces the device texture.
    [[nodiscard]] virtual bool LoadTexture2D(uint32_t width, uint32_t height, int pixelFormat, const uint8_t* pixels,
                                             int alphaKind, const uint8_t* alphaPixels) = 0;
    // Write access to a level of a 2D texture: its pitch in 32-bit pixels and
    // its bits. False when the texture is locked already or the level cannot
    // be locked.
    [[nodiscard]] virtual bool lockLevel(int* pitchPixels, void** bits, int level) = 0;
    virtual void unlockLevel(int level) = 0;
    virtual void bindFirstStage() {}
    virtual void unbindFirstStage() {}
    virtual void bind(int stage) = 0;
    virtual void releaseDeviceTexture() {}
    virtual void recreateRenderTarget() {}
    virtual d3d9::BaseTexture* getHandle() = 0;
    // The tick (ms) of the last bind, handle request or load.
    virtual uint32_t getLastUse() const = 0;

    float scale = 1.0f;           // layout scale factor
    int32_t kind = kTextureNone;  // TextureKind
    uint32_t width = 0;           // of the picture held (not of the padded device texture)
    uint32_t height = 0;
    int32_t padX = 0, padY = 0;    // columns and rows added to reach powers of two (DDS)
    float reductionFactor = 0.0f;  // a DDS picture reduced to fit the device: 2, 4 ...; else 0
    uint8_t mipmapped = 0;         // 1: mip filtering when bound
    int32_t filter = kFilterNone;  // TextureFilter
    int32_t addressMode = kAddressClamp;
    uint8_t renderTarget = 0;  // 1 for render targets
};

class DirectX9Texture : public Texture {
public:
    DirectX9Texture();
    ~DirectX9Texture() override;

    [[nodiscard]] bool GenTexture(uint32_t width, uint32_t height, int kind) override;
    [[nodiscard]] bool LoadTexture2D(uint32_t width, uint32_t height, const std::string& extension, ImageInput& input,
                                     int noMipmaps, int format) override;
    [[nodiscard]] bool loadDecodedPng(const DecodedPicture& picture, int noMipmaps) override;
    [[nodiscard]] bool loadCrn(uint32_t width, uint32_t height, const std::string& extension, ImageInput& input,
                               int noMipmaps, int format) override;
    [[nodiscard]] bool loadDds(uint32_t width, uint32_t height, const std::string& extension, ImageInput& input,
                               int noMipmaps, int format) override;
    [[nodiscard]] bool loadVolumeTexture(ResourceData& data) override;
    [[nodiscard]] bool LoadCubeMap(ResourceData& data) override;
    [[nodiscard]] bool LoadTexture2D(uint32_t width, uint32_t height, int pixelFormat, const uint8_t* pixels,
                                     int alphaKind, const uint8_t* alphaPixels) override;
    [[nodiscard]] bool lockLevel(int* pitchPixels, void** bits, int level) override;
    void unlockLevel(int level) override;
    void bindFirstStage() override { bind(0); }
    // No texture on stage 0.
    void unbindFirstStage() override;
    void bind(int stage) override;
    void releaseDeviceTexture() override;
    void recreateRenderTarget() override;
    d3d9::BaseTexture* getHandle() override;
    uint32_t getLastUse() const override { return lastUse_; }

    int32_t getLevelCount() const { return levelCount_; }

    // ---- The render-target registry: every texture made as a render target,
    // until it is deleted. A device reset releases their device textures
    // before it resets the device and recreates them (same size, contents
    // lost) after.
    static const std::vector<DirectX9Texture*>& renderTargets();
    static void releaseRenderTargets();
    static void recreateRenderTargets();

private:
    void touch();
    void releaseHandles();
    // The device texture of a decoded picture (width × height), its levels
    // as `noMipmaps` asks; false, with the lines of the failure, when the
    // device cannot make it.
    bool createPictureTexture(int noMipmaps);
    // Locks a level of it for writing; a failure is logged and the texture let go.
    bool lockPictureLevel(uint32_t level, d3d9::LockedRect* locked);
    bool loadPng(ImageInput& input, int noMipmaps);
    // The picture texture from PNG texels that `read` writes through the
    // rows it is given (as readPngTexels does), its lower levels sampled
    // from them; false, with the lines of the failure, when it cannot be made.
    bool fillPngLevels(const std::function<bool(const std::function<TexelRows(int, int, int)>&)>& read, int noMipmaps);

    int32_t levelCount_ = 0;
    int32_t locked_ = 0;  // bit 0: a level is locked
    uint32_t lastUse_ = 0;
    std::unique_ptr<d3d9::CubeTexture> cube_;
    std::unique_ptr<d3d9::VolumeTexture> volume_;
    std::unique_ptr<d3d9::Texture> texture_;  // also a render target's
};

// ---- Factories: null (and nothing kept) when the loader fails.
Texture* newTexture();
Texture* createTexture(uint32_t width, uint32_t height, int kind);
// The PNG or JPEG file at `path` (read whole); `mipmapped` asks for levels.
Texture* loadTexture(const std::string& path, bool mipmapped);
// PNG or JPEG bytes, one level.
Texture* loadTextureFromImageData(uint32_t width, uint32_t height, const uint8_t* bytes, int count);
// DDS bytes, one level.
Texture* loadTextureFromDdsData(uint32_t width, uint32_t height, const uint8_t* bytes, int count);
// The bytes of a texture description's file: "mip" ("false", any case, for one
// level; else the chain, and mip filtering when bound), "format" ("dxt1" to
// "dxt5", any case; passed on), "file" (its extension picks the reader:
// "crn", "dds", else PNG or JPEG).
Texture* loadTextureFromXml(const ParamMap& attributes, const uint8_t* bytes, size_t count);
// The same from a PNG picture decoded ahead, for a description whose file is
// that picture's.
Texture* loadTextureFromPicture(const ParamMap& attributes, const DecodedPicture& picture);

// ---- The deferred-release list: textures whose deletion waits for the end
// of the frame, so that draws queued in the frame never meet a deleted one.
// Listed textures are owned by the list.
void deferDelete(Texture* texture);
// At the end of every frame: deletes what was listed up to now, then counts
// the frame.
void processDeferredDeletes();
// Frees the device textures of the listed textures at once (to make room in
// device memory); the objects themselves are still deleted at the end of the
// frame.
void releaseDeferredTextures();
// Deletes every listed texture (shutdown).
void deleteAllDeferred();
size_t deferredTextureCount();

// Where a failure to get device memory for a texture is reported (the
// player's profile records it and is saved). Empty: nothing is reported.
void setTextureMemoryProblemHook(std::function<void()> hook);
bool hasTextureMemoryProblemHook();

}  // namespace kiln
