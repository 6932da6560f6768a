/*
 * Makes a texture from a picture file, either from a decode started earlier or by reading the file
 * through the stream. prepareAhead may start that decode and keeps its key; the first loadStep
 * takes the result and falls back to the file when there is none. The texture and the loader that
 * made it are set and cleared together, so a non-null texture implies a loader. Each texture
 * dropped moves a shared count by which holders of its address can notice the change.
 */
#include "kiln/src/resource/TextureResource.h"

#include <strings.h>

#include <atomic>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/DecodeAhead.h"
#include "kiln/src/resource/FileLookup.h"

namespace kiln {

namespace {
// Relaxed order is enough because the count itself is the whole message; no other data is
// published through it.
std::atomic<uint64_t> g_releasedTextures{0};
}  // namespace

uint64_t releasedTextureCount() {
    return g_releasedTextures.load(std::memory_order_relaxed);
}

TextureResource::TextureResource(std::string id) : StreamedResource(std::move(id)) {
    typeName_ = "Texture";
}

TextureResource::~TextureResource() {
    dropTexture();
}

int TextureResource::filterOf(const std::string& value) {
    if (strcasecmp(value.c_str(), "none") == 0) return kFilterNone;
    if (strcasecmp(value.c_str(), "neareast") == 0) return kFilterPoint;
    if (strcasecmp(value.c_str(), "anisotropic") == 0) return kFilterAnisotropic;
    return kFilterLinear;
}

void TextureResource::takeCompressedTwin() {
    // "art/gem.png" is tried as "art/gem.crn", then as "art/gem.dds". Both prepareAhead and
    // loadStep run this; while the files stay the same, the second run finds the same twin again.
    const size_t dot = file_.rfind('.');
    if (dot == std::string::npos || dot == 0) return;
    const std::string stem = file_.substr(0, dot);
    for (const char* extension : {".crn", ".dds"}) {
        const std::string twin = stem + extension;
        if (!findFile(twin).empty()) {
            file_ = twin;
            params_["file"] = twin;
            return;
        }
    }
}

namespace {

constexpr std::string_view kPng = ".png";

bool isPngName(const std::string& file) {
    // The comparison minds case, and a bare ".png" does not count because it has no name before
    // the extension.
    return file.size() > kPng.size() && file.compare(file.size() - kPng.size(), kPng.size(), kPng) == 0;
}

}  // namespace

void TextureResource::applyFilter() {
    const auto filter = params_.find("filter");
    loader_->setFilter(*texture_, filter == params_.end() ? kFilterLinear : filterOf(filter->second));
}

void TextureResource::prepareAhead() {
    if (preparedAhead_ || texture_ || stream_ || isLoaded()) return;
    // Set before the file's kind is known, so that a file with nothing to decode is not looked up
    // again before the next unload.
    preparedAhead_ = true;
    takeCompressedTwin();
    if (!isPngName(file_)) return;
    // The name the step would open is the decode's key.
    const std::string png = resolveResourceFile(file_);
    const std::string found = findFile(png);
    if (!found.empty() && DecodeAhead::shared().start(png, found)) aheadKey_ = png;
}

bool TextureResource::takeDecodedPicture() {
    if (aheadKey_.empty()) return false;
    const std::shared_ptr<const DecodedPicture> picture = DecodeAhead::shared().take(aheadKey_);
    // The key is good for one take; once it is cleared, a failed decode leads to the file being
    // read.
    aheadKey_.clear();
    TextureLoader* loader = resourceHooks().textures;
    if (!picture || !loader) return false;
    texture_ = loader->loadTextureFromPicture(params_, *picture);
    if (!texture_) return false;
    loader_ = loader;
    return true;
}

float TextureResource::loadStep(bool whole) {
    constexpr const char* kKind = "TextureResource";
    // An open stream means that an earlier step began reading the file, so the choice between file
    // and decoded picture is already made.
    if (!stream_) {
        takeCompressedTwin();
        if (takeDecodedPicture()) {
            applyFilter();
            return 100.0f;
        }
    }
    float fraction = 0.0f;
    StreamStep step = readStep(whole, fraction);
    if (step == StreamStep::kOpenFailed && isPngName(file_)) {
        // "art/gem.png" becomes "art/gem.jpg", and the name stays changed for later loads. The
        // failed stream must go first, or the next step would try to read on from it instead of
        // opening the new name.
        file_.replace(file_.size() - kPng.size(), kPng.size(), ".jpg");
        stream_.reset();
        step = readStep(whole, fraction, false);
    }
    if (step == StreamStep::kOpenFailed) return endWithoutFile(kKind);
    if (step == StreamStep::kReading) return fraction * 50.0f;

    TextureLoader* loader = resourceHooks().textures;
    if (!loader) return endWithoutObject(kKind, "texture", true);
    texture_ = loader->loadTextureFromXml(params_, stream_->getData(), static_cast<size_t>(stream_->getSize()));
    if (!texture_) return endWithoutObject(kKind, "texture", false);
    loader_ = loader;
    applyFilter();
    stream_.reset();
    return 100.0f;
}

void TextureResource::dropTexture() {
    if (texture_) {
        // The texture goes back to the loader that made it, not to whichever one is installed now.
        loader_->deferDelete(texture_);
        g_releasedTextures.fetch_add(1, std::memory_order_relaxed);
    }
    texture_ = nullptr;
    loader_ = nullptr;
}

void TextureResource::unload() {
    // Clearing both lets prepareAhead start a new decode for the next load.
    preparedAhead_ = false;
    aheadKey_.clear();
    stream_.reset();
    dropTexture();
    Resource::unload();
}

bool TextureResource::getTextureUsage(TextureUsage& usage) const {
    if (!texture_) return false;
    usage.lastUseTick = loader_->getLastUse(*texture_);
    usage.width = loader_->getWidth(*texture_);
    usage.height = loader_->getHeight(*texture_);
    return true;
}

}  // namespace kiln
