/*
 * Turns encoded pictures, DDS data and raw pixels into Direct3D 9 textures and binds them to
 * sampler stages. A loader finds the picture's size, makes a device texture under the pool rule,
 * then locks its levels and fills them. PNG data is decoded straight into the locked first level,
 * CRN data passes through DDS, and volumes and cubes have their own handles. The device is looked
 * up through the current renderer at each use. Render targets are also listed in a process-wide
 * registry, so they can be released before a device reset and made again after it.
 */
#include "kiln/src/render/DirectX9Texture.h"

#include <algorithm>
#include <cstring>

#include "kiln/src/app/Log.h"
#include "kiln/src/app/Timer.h"
#include "kiln/src/render/Dds.h"
#include "kiln/src/render/DeviceResult.h"
#include "kiln/src/render/RenderStates.h"
#include "kiln/src/render/Renderer.h"
#include "kiln/src/resource/DecodeAhead.h"
#include "kiln/src/resource/ResourceData.h"
#include "kiln/src/resource/ResourceManager.h"
#include "platform/crn/CrnToDds.h"

namespace kiln {

namespace {

// Attempts at making a device texture while device memory runs out.
constexpr int kCreationAttempts = 51;
// Pixels freed beyond the texture's own before each new attempt.
constexpr int64_t kExtraPixelsToFree = 4194304;

// Textures made as render targets, held without ownership. GenTexture adds them and the destructor
// takes them out.
std::vector<DirectX9Texture*>& registry() {
    static std::vector<DirectX9Texture*> textures;
    return textures;
}

// A local static is made at the first call, so the hook can be installed during start-up whatever
// the order of initialisation.
std::function<void()>& memoryProblemHook() {
    static std::function<void()> hook;
    return hook;
}

void reportMemoryProblem() {
    // Calling an empty std::function throws, so the hook is tested first; with none installed the
    // problem goes unreported.
    if (memoryProblemHook()) memoryProblemHook()();
}

Renderer* renderer() {
    return currentRenderer();
}

// Null when there is no current renderer or it has no device. The loaders ask anew each time and
// keep no pointer, so a device that has been replaced is not used by mistake.
d3d9::Device* device() {
    Renderer* r = renderer();
    return r ? r->getDevice() : nullptr;
}

bool isDeviceEx() {
    Renderer* r = renderer();
    return r && r->isDeviceEx();
}

// The pool rule: a plain device keeps textures in the managed pool; an
// extended device keeps them in the default pool with dynamic usage (which
// survives its resets) and locks them with the discard flag.
struct PoolRule {
    uint32_t usage;
    d3d9::Pool pool;
    uint32_t lockFlags;
};
PoolRule poolRule() {
    // The three values belong together: a default-pool texture can be locked here because it is
    // dynamic, and the discard flag is valid for dynamic textures.
    if (isDeviceEx()) return {d3d9::Usage::Dynamic, d3d9::Pool::Default, d3d9::LockFlag::Discard};
    return {0, d3d9::Pool::Managed, 0};
}

void logResult(d3d9::Result r) {
    KILN_ERROR("%s - %s", d3d9::resultName(r), d3d9::resultDescription(r));
}

// Makes a device texture; while the device runs out of memory, reports it and
// unloads the least recently used textures before trying again. Other
// failures end at once. `logFailure` writes the lines of one failure.
template <class Make, class LogFailure>
bool createRetrying(Make&& make, uint32_t width, uint32_t height, LogFailure&& logFailure) {
    // At most 51 attempts are made, with up to 50 rounds of unloading between them; after the last
    // failure nothing more is unloaded. The maker must be callable repeatedly.
    for (int attempt = 1;; ++attempt) {
        const d3d9::Result r = make();
        if (r == d3d9::Result::Ok) return true;
        logFailure(r);
        if (r != d3d9::Result::OutOfVideoMemory) return false;
        reportMemoryProblem();
        if (attempt >= kCreationAttempts) return false;
        // The cast comes before the product, so large sizes do not overflow 32 bits. A 1024 × 1024
        // texture asks for 1048576 + 4194304 = 5242880 pixels.
        ResourceManager::freeTextureMemory(static_cast<int64_t>(width) * height + kExtraPixelsToFree);
    }
}

// The texel of `alpha` and the R, G, B bytes at `rgb`.
uint32_t argb(uint32_t alpha, const uint8_t* rgb) {
    // Alpha 0xFF with the bytes 0x10, 0x20, 0x30 gives 0xFF102030, the A8R8G8B8 layout the picture
    // and raw-pixel loaders write.
    return alpha << 24 | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

// Whether the device made a volume or cube texture; a failure is said once
// and a lack of device memory reported.
bool madeDdsTexture(d3d9::Result r) {
    // Volume and cube textures get a single attempt: a lack of memory is reported here, but
    // nothing is unloaded to try again.
    if (r == d3d9::Result::Ok) return true;
    KILN_WARNING("DirectX9Texture::LoadCubeMap() Failed to load texture from memory\n");
    if (r == d3d9::Result::OutOfVideoMemory) reportMemoryProblem();
    return false;
}

// The smallest power of two not below n: 300 gives 512, 256 stays 256 and 0 gives 1. The limit at
// 2^31 ends the loop for larger n, where one more shift would make p zero and the loop endless.
uint32_t nextPow2(uint32_t n) {
    uint32_t p = 1;
    while (p < n && p < (1u << 31)) p <<= 1;
    return p;
}

// One level of a decoded picture into texture rows (top-down): level size
// levelW × levelH samples every sx-th pixel of every sy-th row.
void fillLevel(const Image& picture, uint8_t* bits, int pitch, uint32_t levelW, uint32_t levelH) {
    const auto picW = static_cast<uint32_t>(picture.getWidth());
    const auto picH = static_cast<uint32_t>(picture.getHeight());
    // The steps pick pixels and do not average them: a picture 640 wide fills a level 160 wide
    // from every fourth pixel. The lower bound of 1 keeps the step usable when the level is larger
    // than the picture. levelW and levelH must not be 0, which the callers ensure with max(1,
    // ...).
    const uint32_t sx = std::max(1u, picW / levelW), sy = std::max(1u, picH / levelH);
    const uint32_t cols = std::min(levelW, picW / sx), rows = std::min(levelH, picH / sy);
    const uint32_t channels = picture.getChannels();
    const size_t rowBytes = static_cast<size_t>(picW) * channels;
    const uint8_t* pixels = picture.getPixels();
    const bool rgba = picture.getFormat() == kImageRgba;
    // With a picture 4 rows high and a level of 2, sy is 2: texture row 0 takes picture row 2 and
    // texture row 1 takes picture row 0, counted from the bottom.
    for (uint32_t j = 0; j < rows; ++j) {
        // The picture's rows run bottom-up, the texture's top-down.
        const uint8_t* src = pixels + static_cast<size_t>((rows - 1 - j) * sy) * rowBytes;
        auto* dst = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(j) * pitch);
        // A level of full width can walk the pixels one after another; a narrower one has to jump
        // sx pixels per texel. A picture without alpha becomes opaque in both branches.
        if (sx == 1) {
            if (rgba) {
                for (uint32_t k = 0; k < cols; ++k, src += 4) dst[k] = argb(src[3], src);
            } else {
                for (uint32_t k = 0; k < cols; ++k, src += 3) dst[k] = argb(0xFFu, src);
            }
        } else {
            for (uint32_t k = 0; k < cols; ++k) {
                const uint8_t* p = src + static_cast<size_t>(k) * sx * channels;
                const uint32_t a = rgba ? p[3] : 0xFFu;
                dst[k] = argb(a, p);
            }
        }
    }
}

// A level below the first from the first level's texels (top row first,
// `topPitch` bytes apart), sampled as fillLevel samples the picture.
void sampleLevel(const uint8_t* top, int topPitch, uint32_t picW, uint32_t picH, uint8_t* bits, int pitch,
                 uint32_t levelW, uint32_t levelH) {
    // The same steps and counts as fillLevel, so a PNG picture gets the same smaller levels as one
    // sampled from its own pixels.
    const uint32_t sx = std::max(1u, picW / levelW), sy = std::max(1u, picH / levelH);
    const uint32_t cols = std::min(levelW, picW / sx), rows = std::min(levelH, picH / sy);
    // The first level is already top-down, so the bottom-up row number is turned round with picH -
    // 1. For 4 rows sampled to 2, row 0 comes from row 1 and row 1 from row 3, which are
    // fillLevel's rows 2 and 0 from the bottom. Texels are copied whole, as they are already
    // packed.
    for (uint32_t j = 0; j < rows; ++j) {
        const auto* src =
            reinterpret_cast<const uint32_t*>(top + static_cast<size_t>(picH - 1 - (rows - 1 - j) * sy) * topPitch);
        auto* dst = reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(j) * pitch);
        for (uint32_t k = 0; k < cols; ++k) dst[k] = src[static_cast<size_t>(k) * sx];
    }
}

}  // namespace

// Replaces the earlier hook; an empty function switches the reports off.
void setTextureMemoryProblemHook(std::function<void()> hook) {
    memoryProblemHook() = std::move(hook);
}

bool hasTextureMemoryProblemHook() {
    return static_cast<bool>(memoryProblemHook());
}

// ---- DirectX9Texture ---------------------------------------------------------------

DirectX9Texture::DirectX9Texture() {
    // Construction counts as a use, so a new texture carries a current time before its first bind.
    filter = kFilterLinear;
    lastUse_ = Timer::systemTicks();
}

DirectX9Texture::~DirectX9Texture() {
    releaseHandles();
    // The registry holds plain pointers, so a texture left in it would be visited after its death
    // by the walks around a device reset. For a texture that is not listed, this removes nothing.
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void DirectX9Texture::touch() {
    lastUse_ = Timer::systemTicks();
}

void DirectX9Texture::releaseHandles() {
    // All three handles go, because the object may have held another kind of texture before this
    // load. The lock mark goes with them, as it belonged to the texture just dropped.
    cube_.reset();
    volume_.reset();
    texture_.reset();
    locked_ = 0;
}

const std::vector<DirectX9Texture*>& DirectX9Texture::renderTargets() {
    return registry();
}

// A texture stays in the registry when a later load turns it into another kind. The kind test
// passes over it, so its device texture is kept.
void DirectX9Texture::releaseRenderTargets() {
    for (DirectX9Texture* t : registry())
        if (t->kind == kTextureRenderTarget) t->releaseDeviceTexture();
}

void DirectX9Texture::recreateRenderTargets() {
    // Recreating adds nothing to the registry (each is in it once), so the walk is safe.
    for (DirectX9Texture* t : registry())
        if (t->kind == kTextureRenderTarget) t->recreateRenderTarget();
}

// Makes empty textures. The size and kind are stored before the device is asked for, so they are
// known even when the call fails; recreateRenderTarget depends on this to make the same target
// again.
bool DirectX9Texture::GenTexture(uint32_t w, uint32_t h, int textureKind) {
    d3d9::Device* dev = device();
    if (textureKind == kTextureCube) {
        // A plain 2D texture (the kind of its name is not what it makes).
        kind = kTexture2D;
        width = w;
        height = h;
        mipmapped = 0;
        if (!dev) return false;
        const PoolRule rule = poolRule();
        texture_.reset();
        const d3d9::Result r = dev->createTexture(w, h, 1, rule.usage, d3d9::Format::A8R8G8B8, rule.pool, &texture_);
        if (r != d3d9::Result::Ok) {
            logResult(r);
            return false;
        }
        levelCount_ = 1;
        touch();
        return true;
    }
    if (textureKind == kTextureRenderTarget) {
        renderTarget = 1;
        kind = kTextureRenderTarget;
        mipmapped = 0;
        width = w;
        height = h;
        // In the registry even when the device cannot make it now: a reset tries again.
        auto& r = registry();
        // The search keeps a texture in the list once, however often it is made anew.
        if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
        if (!dev) return false;
        // The old target is released before the new one is made, so the two do not need memory at
        // once. Direct3D 9 takes render targets in the default pool only, which is why the pool
        // rule is not used here.
        texture_.reset();
        const d3d9::Result result = dev->createTexture(w, h, 1, d3d9::Usage::RenderTarget, d3d9::Format::X8R8G8B8,
                                                       d3d9::Pool::Default, &texture_);
        if (result != d3d9::Result::Ok) {
            logResult(result);
            if (result == d3d9::Result::OutOfVideoMemory) reportMemoryProblem();
            return false;
        }
        levelCount_ = 1;
        touch();
        return true;
    }
    // Plain 2D textures are made by the loaders, which know the picture; here the kind is refused
    // without a log line.
    if (textureKind == kTexture2D) return false;
    KILN_ERROR("DirectX9Texture::GenTexture() Unknown texture format\n");
    return false;
}

// Makes an A8R8G8B8 texture of the size in width and height, which the caller must set first. On
// success texture_ and levelCount_ are valid, with nothing locked or filled; on failure the old
// handles are gone too, except when there was no device.
bool DirectX9Texture::createPictureTexture(int noMipmaps) {
    static const char kWho[] = "DirectX9Texture::LoadTexture2D()";
    d3d9::Device* dev = device();
    if (!dev) {
        KILN_ERROR("%s No device to make the texture on\n", kWho);
        return false;
    }
    releaseHandles();
    const PoolRule rule = poolRule();
    const bool wantLevels = noMipmaps == 0;
    d3d9::Result r = d3d9::Result::InvalidCall;
    // An extended device that should have mipmaps skips this attempt: r is still InvalidCall, so
    // the next block makes the texture. A level count of 0 asks for the chain down to 1 × 1, which
    // is 9 levels for 256 × 256.
    if (!isDeviceEx() || !wantLevels) {
        // The whole chain for a mipmapped texture, one level for a plain one.
        r = dev->createTexture(width, height, wantLevels ? 0 : 1, rule.usage, d3d9::Format::A8R8G8B8, rule.pool,
                               &texture_);
    }
    // Reached on an extended device, or when a plain one refused the full chain. One level is
    // requested and filled, and the device derives the smaller ones from it.
    if (r != d3d9::Result::Ok && wantLevels) {
        // The device makes the levels below the one filled.
        r = dev->createTexture(width, height, 1, rule.usage | d3d9::Usage::AutoGenMipmap, d3d9::Format::A8R8G8B8,
                               rule.pool, &texture_);
    }
    if (r != d3d9::Result::Ok) {
        logResult(r);
        KILN_ERROR("_width:%i   _height:%i   mipmapLevel:%i  originalWidth:%i originalHeight:%i result:%X\n",
                   static_cast<int>(width), static_cast<int>(height), wantLevels ? 0 : 1, static_cast<int>(width),
                   static_cast<int>(height), static_cast<unsigned>(r));
        if (r == d3d9::Result::OutOfVideoMemory) reportMemoryProblem();
        return false;
    }
    // Read back from the texture, since a request for 0 levels does not say how many were made.
    levelCount_ = static_cast<int32_t>(texture_->levelCount());
    return true;
}

// False means the handles have been released, so a caller must return at once and neither unlock
// nor use texture_ again.
bool DirectX9Texture::lockPictureLevel(uint32_t level, d3d9::LockedRect* locked) {
    const d3d9::Result lr = texture_->lockRect(level, locked, nullptr, poolRule().lockFlags);
    if (lr == d3d9::Result::Ok) return true;
    KILN_ERROR("mipmapLevelCount:%i", levelCount_);
    logResult(lr);
    KILN_ERROR("DirectX9Texture::LoadTexture2D() LockRect failed ");
    releaseHandles();
    return false;
}

// The size and extension arguments are ignored, as the picture tells its own size. PNG data is
// sent to loadPng and everything else is tried as JPEG; a picture that cannot be decoded has no
// supported format and ends before a texture is made.
bool DirectX9Texture::LoadTexture2D(uint32_t, uint32_t, const std::string&, ImageInput& input, int noMipmaps, int) {
    kind = kTexture2D;
    const int left = input.count - input.position;
    const uint8_t* at = input.bytes ? input.bytes + input.position : nullptr;
    // PNG is recognised by the letters in its second to fourth bytes, which needs at least 4 bytes
    // left after the read position.
    if (at && left >= 4 && at[1] == 'P' && at[2] == 'N' && at[3] == 'G') return loadPng(input, noMipmaps);
    const JPGImage picture(input);
    const int format = picture.getFormat();
    if (format != kImageRgb && format != kImageRgba) {
        KILN_WARNING("DirectX9Texture::LoadTexture2D() Image format '%d' not supported\n", format);
        return false;
    }
    width = static_cast<uint32_t>(picture.getWidth());
    height = static_cast<uint32_t>(picture.getHeight());
    if (!createPictureTexture(noMipmaps)) return false;
    // Follows the levels the texture really has, one or the full chain. Sizes halve and stop at 1:
    // a 640 × 2 picture has a level 2 of 160 × 1.
    for (uint32_t i = 0; i < texture_->levelCount(); ++i) {
        d3d9::LockedRect locked;
        if (!lockPictureLevel(i, &locked)) return false;
        fillLevel(picture, static_cast<uint8_t*>(locked.bits), locked.pitch, std::max(1u, width >> i),
                  std::max(1u, height >> i));
        deviceOk(texture_->unlockRect(i), "unlockRect");
    }
    touch();
    return true;
}

bool DirectX9Texture::loadPng(ImageInput& input, int noMipmaps) {
    return fillPngLevels(
        [&](const std::function<TexelRows(int, int, int)>& rowsFor) { return readPngTexels(input, rowsFor); },
        noMipmaps);
}

// Takes a picture decoded earlier through the same filling steps as loadPng; just the source of
// the texels differs. The kind is set here because this call does not come through LoadTexture2D.
bool DirectX9Texture::loadDecodedPng(const DecodedPicture& picture, int noMipmaps) {
    kind = kTexture2D;
    return fillPngLevels(
        [&](const std::function<TexelRows(int, int, int)>& rowsFor) {
            return picture.copyInto(rowsFor) == PngTexelRead::kDone;
        },
        noMipmaps);
}

bool DirectX9Texture::fillPngLevels(const std::function<bool(const std::function<TexelRows(int, int, int)>&)>& read,
                                    int noMipmaps) {
    // The picture goes straight into the first level's staging texels; the
    // levels below it are sampled from them.
    d3d9::LockedRect first;
    // asked tells that the reader got as far as the picture's size, made that the first level is
    // locked and ready. Together they decide below what still has to be logged and released.
    bool asked = false, made = false;
    // The reader calls back with the size and format before it writes texels. The texture is made
    // at that moment, and the rows handed back are the locked memory of level 0. Empty rows mean
    // there is nowhere to write.
    const bool done = read([&](int w, int h, int format) -> TexelRows {
        asked = true;
        if (format != kImageRgb && format != kImageRgba) {
            KILN_WARNING("DirectX9Texture::LoadTexture2D() Image format '%d' not supported\n", format);
            return {};
        }
        width = static_cast<uint32_t>(w);
        height = static_cast<uint32_t>(h);
        if (!createPictureTexture(noMipmaps) || !lockPictureLevel(0, &first)) return {};
        made = true;
        return {static_cast<uint8_t*>(first.bits), static_cast<size_t>(first.pitch)};
    });
    if (!done) {
        // A picture that could not be decoded is no picture, as for JPEG files.
        if (!asked || made)
            KILN_WARNING("DirectX9Texture::LoadTexture2D() Image format '%d' not supported\n", kImageNone);
        // The picture broke off after level 0 was locked, so the half-filled texture is dropped.
        // If the callback itself failed, it has already logged the reason, and no texture is left
        // locked.
        if (made) releaseHandles();
        return false;
    }
    // Level 0 stays locked through this loop, because the smaller levels are read from its texels;
    // it is unlocked afterwards. If a lock fails here, lockPictureLevel releases the whole
    // texture, the first level's lock included.
    for (uint32_t i = 1; i < texture_->levelCount(); ++i) {
        d3d9::LockedRect locked;
        if (!lockPictureLevel(i, &locked)) return false;
        sampleLevel(static_cast<const uint8_t*>(first.bits), first.pitch, width, height,
                    static_cast<uint8_t*>(locked.bits), locked.pitch, std::max(1u, width >> i),
                    std::max(1u, height >> i));
        deviceOk(texture_->unlockRect(i), "unlockRect");
    }
    deviceOk(texture_->unlockRect(0), "unlockRect");
    touch();
    return true;
}

bool DirectX9Texture::loadCrn(uint32_t width, uint32_t height, const std::string& extension, ImageInput& input,
                              int noMipmaps, int format) {
    // The CRN file becomes a DDS file in memory, read like any other.
    const uint8_t* base =
        input.bytes && input.position >= 0 && input.position <= input.count ? input.bytes + input.position : nullptr;
    // A missing buffer or a read position outside it counts as no data and leaves the converter to
    // report the error.
    const size_t count = base ? static_cast<size_t>(input.count - input.position) : 0;
    size_t ddsSize = 0;
    std::string error;
    uint8_t* dds = crn::convertToDds(base, count, &ddsSize, &error);
    if (!dds) {
        KILN_ERROR("DirectX9Texture::loadCrn() cannot convert the CRN file: %s\n", error.c_str());
        return false;
    }
    // Once converted, the rest of the input counts as consumed, whether or not the DDS load below
    // succeeds.
    input.position += static_cast<int>(count);
    ImageInput converted(dds, ddsSize);
    // The converted bytes must live until loadDds has copied its levels; they are released right
    // after it, on success and failure alike.
    const bool loaded = loadDds(width, height, extension, converted, noMipmaps, format);
    crn::releaseDds(dds);
    return loaded;
}

bool DirectX9Texture::loadDds(uint32_t, uint32_t, const std::string&, ImageInput& input, int noMipmaps, int) {
    static const char kWho[] = "DirectX9Texture::loadDds()";
    kind = kTexture2D;
    padX = padY = 0;
    const uint8_t* base =
        input.bytes && input.position >= 0 && input.position <= input.count ? input.bytes + input.position : nullptr;
    const size_t count = base ? static_cast<size_t>(input.count - input.position) : 0;
    // The read position moves past the header at most, not past the levels; those are addressed
    // from base.
    input.position += static_cast<int>(std::min(count, kDdsHeaderSize));
    DdsHeader header;
    if (!readDdsHeader(base, count, kWho, &header)) return false;
    if (header.format == d3d9::Format::Unknown) {
        KILN_ERROR("%s Unsupported DDS format '%s'\n", kWho, fourCCText(header.fourCC).text);
        return false;
    }
    if (header.cube || header.depth > 1) {
        KILN_ERROR("%s A %s picture is not a flat texture\n", kWho, header.cube ? "cube" : "volume");
        return false;
    }
    d3d9::Device* dev = device();
    Renderer* rend = renderer();
    if (!dev || !rend) {
        KILN_ERROR("%s No device to make the texture on\n", kWho);
        return false;
    }
    // No more than four levels are used, however many the header declares. A count of 0 means one
    // level, as does a caller that wants no mipmaps.
    int levels = (noMipmaps || header.mipCount == 0) ? 1 : static_cast<int>(std::min(header.mipCount, 4u));

    // Fit the device: drop the largest levels while the picture is too big.
    int maxWidth = 0, maxHeight = 0;
    rend->getMaxTextureSize(&maxWidth, &maxHeight);
    uint32_t w = header.width, h = header.height;
    int skipped = 0;
    // Both sides are halved together to keep the proportions, and a limit of 0 sets no bound. With
    // a limit of 1024 × 1024, a 4096 × 2048 picture becomes 1024 × 512 after two steps, so the
    // second loop has nothing left to do.
    while (maxWidth > 0 && w > static_cast<uint32_t>(maxWidth)) {
        w >>= 1;
        h >>= 1;
        ++skipped;
    }
    while (maxHeight > 0 && h > static_cast<uint32_t>(maxHeight)) {
        w >>= 1;
        h >>= 1;
        ++skipped;
    }
    // Halving can bring the short side to nothing: 8192 × 1 under a limit of 4096 gives a height
    // of 0.
    if (w == 0 || h == 0) {
        KILN_ERROR("%s DDS picture of %ux%u cannot fit the device\n", kWho, header.width, header.height);
        return false;
    }
    if (skipped > 0) {
        // Skipped levels are taken off the count as long as one remains: 4 levels with 2 skipped
        // leave 2. The length check below then decides whether the file really holds them. The
        // factor is 2 per skipped level, so here 4.
        if (levels - skipped > 0) levels -= skipped;
        reductionFactor = static_cast<float>(1u << skipped);
        KILN_ERROR("corrected texture size, skip %i level surface, now size is %ix%i", skipped, static_cast<int>(w),
                   static_cast<int>(h));
        KILN_ERROR("MipMap generated: %i", levels);
    }

    // The file must hold every level it declares, and every level read: the
    // skipped ones first, then ours.
    uint64_t declared = kDdsHeaderSize;
    // Summed in 64 bits so that large sizes do not wrap round and pass the length check. A mip
    // count of 0 still stands for one level.
    for (uint32_t k = 0; k < std::max(1u, header.mipCount); ++k)
        declared += ddsLevelSize(header.width, header.height, 1, k, header.blockSize);
    uint64_t offset = kDdsHeaderSize;
    for (int k = 0; k < skipped; ++k)
        offset += ddsLevelSize(header.width, header.height, 1, static_cast<uint32_t>(k), header.blockSize);
    // Where the first level that is used begins, behind the header and the skipped levels. The
    // copy loop starts here.
    const uint64_t firstLevel = offset;
    for (int i = 0; i < levels; ++i) offset += ddsLevelSize(w, h, 1, static_cast<uint32_t>(i), header.blockSize);
    if (offset > count || declared > count) {
        KILN_ERROR("%s DDS data too short: its levels end at byte %llu of %zu\n", kWho,
                   static_cast<unsigned long long>(std::max(offset, declared)), count);
        return false;
    }

    // Device size: powers of two, the pads recorded.
    const uint32_t deviceW = nextPow2(w), deviceH = nextPow2(h);
    padX = static_cast<int32_t>(deviceW - w);
    padY = static_cast<int32_t>(deviceH - h);
    if (padX || padY)
        KILN_ERROR("apply pow2 correction %ix%i -> %ix%i", static_cast<int>(w), static_cast<int>(h),
                   static_cast<int>(deviceW), static_cast<int>(deviceH));

    PoolRule rule = poolRule();
    // A mipmapped texture may have the device make its levels; a plain one keeps one.
    if (rend->canAutoGenerateMipmaps() && !noMipmaps) {
        // The device derives the smaller levels from the first, so the file's own smaller levels
        // are not uploaded in this case.
        rule.usage |= d3d9::Usage::AutoGenMipmap;
        levels = 1;
    }
    // The former texture goes before the new one is requested, so its memory is available for it.
    releaseHandles();
    const bool made = createRetrying(
        [&] {
            return dev->createTexture(deviceW, deviceH, static_cast<uint32_t>(levels), rule.usage, header.format,
                                      rule.pool, &texture_);
        },
        deviceW, deviceH,
        [&](d3d9::Result r) {
            KILN_ERROR("Error string:%s description:%s", d3d9::resultName(r), d3d9::resultDescription(r));
            KILN_ERROR("size:%ix%i _mipMapLevel:%i", static_cast<int>(deviceW), static_cast<int>(deviceH), levels);
        });
    if (!made) return false;
    levelCount_ = static_cast<int32_t>(texture_->levelCount());

    const uint8_t* data = base + firstLevel;
    for (uint32_t i = 0; i < texture_->levelCount(); ++i) {
        const uint32_t lw = std::max(1u, w >> i), lh = std::max(1u, h >> i);
        // The data is stored in blocks of 4 × 4 texels, so sizes round up: a level 10 wide has 3
        // blocks in a row, or 24 bytes with blocks of 8. The sizes are the picture's, not the
        // padded ones, because that is how the file is packed.
        const size_t rowBytes = static_cast<size_t>((lw + 3) / 4) * header.blockSize;
        const uint32_t blockRows = (lh + 3) / 4;
        const size_t levelBytes = rowBytes * blockRows;
        d3d9::LockedRect locked;
        if (texture_->lockRect(i, &locked, nullptr, rule.lockFlags) != d3d9::Result::Ok) {
            KILN_ERROR("LockRect failed:%i", static_cast<int>(i));
            // The level is left unfilled, but its bytes must still be passed over, or the next
            // level would be read from the wrong place.
            data += levelBytes;
            continue;
        }
        const auto pitch = static_cast<size_t>(locked.pitch);
        // Counts the block rows of the padded level. Those beyond the picture, and the part of a
        // row to its right, are zeroed, since fresh texture memory holds undefined content. The
        // device is at least as wide as the picture, so pitch - rowBytes does not go below zero.
        const uint32_t deviceRows = (std::max(1u, deviceH >> i) + 3) / 4;
        auto* dst = static_cast<uint8_t*>(locked.bits);
        for (uint32_t row = 0; row < deviceRows; ++row) {
            uint8_t* out = dst + row * pitch;
            if (row < blockRows) {
                std::memcpy(out, data + row * rowBytes, rowBytes);
                std::memset(out + rowBytes, 0, pitch - rowBytes);
            } else {
                std::memset(out, 0, pitch);
            }
        }
        deviceOk(texture_->unlockRect(i), "unlockRect");
        data += levelBytes;
    }
    // The picture's size without the pads, which differs from the size of the device texture when
    // padX or padY is set.
    width = w;
    height = h;
    touch();
    return true;
}

namespace {

// The DDS picture of a resource, read whole; false with a log line when it
// is not a DDS resource or not a picture of the kind wanted.
bool readKindOf(ResourceData& data, bool cube, DdsImage* image) {
    static const char kWho[] = "DirectX9Texture::LoadCubeMap()";
    if (data.kind() != kContentDds) {
        KILN_WARNING("%s '%s' is not a DDS resource\n", kWho, data.name().c_str());
        return false;
    }
    const uint8_t* bytes = data.data();
    if (!bytes || !image->read(bytes, static_cast<size_t>(data.size()))) {
        KILN_WARNING("%s Failed to load texture from memory\n", kWho);
        return false;
    }
    // There are just two groups here, cube and not cube, so a flat picture passes as a volume.
    if (image->isCube() != cube) {
        KILN_WARNING("%s '%s' holds a %s picture, not a %s one\n", kWho, data.name().c_str(),
                     image->isCube() ? "cube" : "flat or volume", cube ? "cube" : "volume");
        return false;
    }
    return true;
}

}  // namespace

bool DirectX9Texture::loadVolumeTexture(ResourceData& data) {
    kind = kTextureVolume;
    DdsImage image;
    if (!readKindOf(data, false, &image)) return false;
    d3d9::Device* dev = device();
    const PoolRule rule = poolRule();
    // The old handles are released once the resource has proved readable; a wrong or broken one
    // returns earlier and leaves them.
    releaseHandles();
    const d3d9::Result r =
        dev ? dev->createVolumeTexture(image.width(), image.height(), image.depth(), image.levelCount(), rule.usage,
                                       image.header().format, rule.pool, &volume_)
            : d3d9::Result::InvalidCall;
    if (!madeDdsTexture(r)) return false;
    for (uint32_t i = 0; i < image.levelCount(); ++i) {
        d3d9::LockedBox box;
        if (volume_->lockBox(i, &box, nullptr, rule.lockFlags) != d3d9::Result::Ok) {
            KILN_ERROR("LockRect failed:%i", static_cast<int>(i));
            continue;
        }
        // The level's bytes are its slices, each of rows of blocks as tight as the device's.
        const std::vector<uint8_t>& level = image.level(i);
        // Copies no more than the level holds and no more than the locked box can take. The depth
        // halves like the other sides: 8 slices at level 0 are 2 at level 2.
        std::memcpy(box.bits, level.data(),
                    std::min(level.size(), static_cast<size_t>(box.slicePitch) * std::max(1u, image.depth() >> i)));
        deviceOk(volume_->unlockBox(i), "unlockBox");
    }
    width = image.width();
    height = image.height();
    levelCount_ = static_cast<int32_t>(image.levelCount());
    touch();
    return true;
}

bool DirectX9Texture::LoadCubeMap(ResourceData& data) {
    kind = kTextureCube;
    DdsImage image;
    if (!readKindOf(data, true, &image)) return false;
    d3d9::Device* dev = device();
    const PoolRule rule = poolRule();
    releaseHandles();
    // The faces of a cube are square.
    const d3d9::Result r = dev && image.width() == image.height()
                               ? dev->createCubeTexture(image.width(), image.levelCount(), rule.usage,
                                                        image.header().format, rule.pool, &cube_)
                               : d3d9::Result::InvalidCall;
    if (!madeDdsTexture(r)) return false;
    for (uint32_t i = 0; i < image.levelCount(); ++i) {
        const std::vector<uint8_t>& level = image.level(i);
        // A level holds its six faces one after another, equally large: with 49152 bytes a face
        // has 8192, and face 2 starts at 16384. One copy per face relies on the locked rows being
        // as tight as the file's.
        const size_t faceBytes = level.size() / d3d9::kCubeFaces;
        for (uint32_t f = 0; f < d3d9::kCubeFaces; ++f) {
            d3d9::LockedRect locked;
            const auto face = static_cast<d3d9::CubeFace>(f);
            if (cube_->lockRect(face, i, &locked, nullptr, rule.lockFlags) != d3d9::Result::Ok) {
                KILN_ERROR("LockRect failed:%i", static_cast<int>(i));
                // Skips this face alone; the offset comes from f, so the other faces still find
                // their bytes.
                continue;
            }
            std::memcpy(locked.bits, level.data() + f * faceBytes, faceBytes);
            deviceOk(cube_->unlockRect(face, i), "unlockRect");
        }
    }
    width = image.width();
    height = image.height();
    levelCount_ = static_cast<int32_t>(image.levelCount());
    touch();
    return true;
}

bool DirectX9Texture::LoadTexture2D(uint32_t w, uint32_t h, int pixelFormat, const uint8_t* pixels, int alphaKind,
                                    const uint8_t* alphaPixels) {
    static const char kWho[] = "DirectX9Texture::LoadTexture2D()";
    kind = kTexture2D;
    // A texture of the same size is kept and refilled, which spares a new one when pixels are
    // uploaded repeatedly.
    if (w != width || h != height) texture_.reset();
    width = w;
    height = h;
    if (pixelFormat != kRawRgb && pixelFormat != kRawRgba && pixelFormat != kRawAlpha) {
        KILN_WARNING("%s Image format '%d' not supported\n", kWho, pixelFormat);
        return false;
    }
    d3d9::Device* dev = device();
    if (!dev || !pixels || w == 0 || h == 0) {
        KILN_ERROR("%s Create texture failed\n", kWho);
        return false;
    }
    const PoolRule rule = poolRule();
    if (!texture_) {
        // Levels below the one filled only for a mipmapped texture, made by the device.
        const uint32_t usage = rule.usage | (mipmapped && !isDeviceEx() ? d3d9::Usage::AutoGenMipmap : 0u);
        const bool made = createRetrying(
            [&] { return dev->createTexture(w, h, 1, usage, d3d9::Format::A8R8G8B8, rule.pool, &texture_); }, w, h,
            [&](d3d9::Result r) {
                KILN_ERROR("%s Create texture failed\n", kWho);
                KILN_ERROR("Error size: %ix%i", static_cast<int>(w), static_cast<int>(h));
                KILN_ERROR("Error string:%s description:%s", d3d9::resultName(r), d3d9::resultDescription(r));
            });
        if (!made) return false;
        levelCount_ = 1;
    }
    d3d9::LockedRect locked;
    const d3d9::Result lr = texture_->lockRect(0, &locked, nullptr, rule.lockFlags);
    if (lr != d3d9::Result::Ok) {
        KILN_ERROR("DirectX9Texture::LockRect() failed\n");
        logResult(lr);
        return false;
    }
    // A separate alpha picture counts only when it is both asked for and given, and it is read for
    // RGB pixels alone.
    const bool alphaFromPixels = alphaKind == kAlphaFromPixels && alphaPixels;
    // Rows go over in the order given, without the turn that fillLevel makes, so the caller's
    // first row becomes the texture's first. The step to the next row uses the pitch, which may
    // exceed w × 4 bytes.
    for (uint32_t y = 0; y < h; ++y) {
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + static_cast<size_t>(y) * locked.pitch);
        const size_t first = static_cast<size_t>(y) * w;
        switch (pixelFormat) {
            case kRawRgb: {
                const uint8_t* p = pixels + first * 3;
                const uint8_t* a = alphaFromPixels ? alphaPixels + first * 3 : nullptr;
                for (uint32_t x = 0; x < w; ++x, p += 3) {
                    // The alpha picture has three bytes per pixel, and the middle one is used:
                    // pixel 2 takes byte 7 of the row.
                    const uint32_t alpha = a ? a[3 * x + 1] : 0xFFu;
                    dst[x] = argb(alpha, p);
                }
                break;
            }
            case kRawRgba: {
                const uint8_t* p = pixels + first * 4;
                for (uint32_t x = 0; x < w; ++x, p += 4) dst[x] = argb(p[3], p);
                break;
            }
            default: {
                const uint8_t* p = pixels + first;
                // Alpha pixels become white with that alpha, 0x80 giving 0x80FFFFFF. Formats other
                // than this one were handled above or refused before the lock.
                for (uint32_t x = 0; x < w; ++x) dst[x] = uint32_t{p[x]} << 24 | 0x00FFFFFFu;
                break;
            }
        }
    }
    deviceOk(texture_->unlockRect(0), "unlockRect");
    touch();
    return true;
}

// Bit 0 of locked_ allows one lock at a time, whatever the level. The pitch is handed out in
// texels of 4 bytes, so 1024 bytes are 256. Because of the discard flag the caller must write the
// whole level and not count on its old content.
bool DirectX9Texture::lockLevel(int* pitchPixels, void** bits, int level) {
    if ((locked_ & 1) || !texture_ || level < 0 || !pitchPixels || !bits) return false;
    d3d9::LockedRect locked;
    if (texture_->lockRect(static_cast<uint32_t>(level), &locked, nullptr, d3d9::LockFlag::Discard) != d3d9::Result::Ok)
        return false;
    *pitchPixels = locked.pitch / 4;
    *bits = locked.bits;
    locked_ |= 1;
    return true;
}

// The mark does not say which level is locked, so the caller must pass the level it gave to
// lockLevel. Without a lock the call does nothing.
void DirectX9Texture::unlockLevel(int level) {
    if (!(locked_ & 1) || !texture_ || level < 0) return;
    deviceOk(texture_->unlockRect(static_cast<uint32_t>(level)), "unlockRect");
    locked_ &= ~1;
}

void DirectX9Texture::unbindFirstStage() {
    if (d3d9::Device* dev = device()) deviceOk(dev->setTexture(0, nullptr), "setTexture");
}

// Sets the stage's filters first, then its address modes and texture. The use time is updated
// before the checks, so it counts even when there is no device to bind to.
void DirectX9Texture::bind(int stage) {
    touch();
    d3d9::Device* dev = device();
    Renderer* rend = renderer();
    if (!dev || !rend || stage < 0) return;
    const auto s = static_cast<uint32_t>(stage);
    using d3d9::SamplerState;
    auto filterMode = [](int32_t f) {
        switch (f) {
            case kFilterLinear:
                return d3d9::Filter::Linear;
            case kFilterPoint:
                return d3d9::Filter::Point;
            default:
                return d3d9::Filter::Anisotropic;
        }
    };
    if (filter == kFilterNone) {
        deviceOk(dev->setSamplerState(s, SamplerState::MagFilter, d3d9::Filter::None), "setSamplerState");
        deviceOk(dev->setSamplerState(s, SamplerState::MinFilter, d3d9::Filter::None), "setSamplerState");
        deviceOk(dev->setSamplerState(s, SamplerState::MipFilter, d3d9::Filter::None), "setSamplerState");
    } else if (filter >= kFilterLinear && filter <= kFilterAnisotropic) {
        const uint32_t mode = filterMode(filter);
        deviceOk(dev->setSamplerState(s, SamplerState::MagFilter, mode), "setSamplerState");
        deviceOk(dev->setSamplerState(s, SamplerState::MinFilter, mode), "setSamplerState");
        // A texture without mipmaps has nothing below level 0 to filter between, so the mip filter
        // is turned off whatever the chosen mode.
        deviceOk(dev->setSamplerState(s, SamplerState::MipFilter, mipmapped ? mode : d3d9::Filter::None),
                 "setSamplerState");
        if (filter == kFilterAnisotropic)
            deviceOk(dev->setSamplerState(s, SamplerState::MaxAnisotropy, 16), "setSamplerState");
    } else if (!mipmapped) {
        deviceOk(dev->setSamplerState(s, SamplerState::MipFilter, d3d9::Filter::None), "setSamplerState");
    }
    // While texturing is switched off the stage is emptied, so the draw does not sample what an
    // earlier bind left there.
    if (rend->getState(kStateTexturing) != 1) {
        deviceOk(dev->setTexture(s, nullptr), "setTexture");
        return;
    }
    // Other address modes leave the stage as it was set before.
    if (addressMode == kAddressWrap || addressMode == kAddressClamp) {
        const uint32_t address = addressMode == kAddressWrap ? d3d9::Address::Wrap : d3d9::Address::Clamp;
        deviceOk(dev->setSamplerState(s, SamplerState::AddressU, address), "setSamplerState");
        deviceOk(dev->setSamplerState(s, SamplerState::AddressV, address), "setSamplerState");
        deviceOk(dev->setSamplerState(s, SamplerState::AddressW, address), "setSamplerState");
    }
    // The kind chooses the handle. One that was never made is null, and binding null empties the
    // stage.
    switch (kind) {
        case kTexture2D:
        case kTextureRenderTarget:
            deviceOk(dev->setTexture(s, texture_.get()), "setTexture");
            break;
        case kTextureVolume:
            deviceOk(dev->setTexture(s, volume_.get()), "setTexture");
            break;
        case kTextureCube:
            deviceOk(dev->setTexture(s, cube_.get()), "setTexture");
            break;
        default:
            break;
    }
}

// Drops the device texture but keeps width, height and kind, from which recreateRenderTarget makes
// it again. The lock mark would otherwise block lockLevel on the new texture.
void DirectX9Texture::releaseDeviceTexture() {
    texture_.reset();
    locked_ = 0;
}

void DirectX9Texture::recreateRenderTarget() {
    releaseDeviceTexture();
    // On failure the texture stays in the registry without a device texture, so the next
    // recreateRenderTargets tries it again.
    if (!GenTexture(width, height, kTextureRenderTarget))
        KILN_ERROR("DirectX9Texture::recreateRenderTarget() The render target of %ux%u could not be made again\n",
                   width, height);
}

// Asking for the handle counts as a use, as a bind does. The texture still owns it, and it is null
// when no load or GenTexture has succeeded for this kind.
d3d9::BaseTexture* DirectX9Texture::getHandle() {
    touch();
    switch (kind) {
        case kTexture2D:
        case kTextureRenderTarget:
            return texture_.get();
        case kTextureVolume:
            return volume_.get();
        case kTextureCube:
            return cube_.get();
        default:
            KILN_WARNING("DirectX9Texture::getHandle() Unknown texture type. Result is NULL\n");
            return nullptr;
    }
}

}  // namespace kiln
