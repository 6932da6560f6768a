/*
 * Reads the font file for the first half of the progress, then has the installed loader make the
 * font in the step that completes the read. A finished font no longer needs the stream, but its
 * loader is remembered because the same one must destroy it.
 */
#include "kiln/src/resource/FontResource.h"

namespace kiln {

FontResource::~FontResource() {
    dropFont();
}

float FontResource::loadStep(bool whole) {
    constexpr const char* kKind = "FontResource";
    float fraction = 0.0f;
    const StreamStep step = readStep(whole, fraction);
    if (step == StreamStep::kOpenFailed) return endWithoutFile(kKind);
    if (step == StreamStep::kReading) return fraction * 50.0f;

    FontLoader* loader = resourceHooks().fonts;
    if (!loader) return endWithoutObject(kKind, "font", true);
    font_ = loader->loadFont(params_, stream_->getData(), static_cast<size_t>(stream_->getSize()));
    if (!font_) return endWithoutObject(kKind, "font", false);
    loader_ = loader;
    stream_.reset();
    return 100.0f;
}

void FontResource::dropFont() {
    // loader_ is set whenever font_ is non-null, and clearing both lets this run again from the
    // destructor after unload().
    if (font_) loader_->destroyFont(font_);
    font_ = nullptr;
    loader_ = nullptr;
}

void FontResource::unload() {
    stream_.reset();
    dropFont();
    Resource::unload();
}

}  // namespace kiln
