#include "kiln/src/resource/TextureResource.h"

#include <strings.h>

#include <atomic>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/FileLookup.h"

namespace kiln {

namespace {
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

float TextureResource::loadStep(bool whole) {
    constexpr const char* kKind = "TextureResource";
    if (!stream_) takeCompressedTwin();
    float fraction = 0.0f;
    StreamStep step = readStep(whole, fraction);
    static constexpr std::string_view kPng = ".png";
    if (step == StreamStep::kOpenFailed && file_.size() > kPng.size() &&
        file_.compare(file_.size() - kPng.size(), kPng.size(), kPng) == 0) {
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
    const auto filter = params_.find("filter");
    loader->setFilter(*texture_, filter == params_.end() ? kFilterLinear : filterOf(filter->second));
    stream_.reset();
    return 100.0f;
}

void TextureResource::dropTexture() {
    if (texture_) {
        loader_->deferDelete(texture_);
        g_releasedTextures.fetch_add(1, std::memory_order_relaxed);
    }
    texture_ = nullptr;
    loader_ = nullptr;
}

void TextureResource::unload() {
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
