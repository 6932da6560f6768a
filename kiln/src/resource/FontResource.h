#pragma once
// The "font" resource kind: a font made from a font file by the installed
// FontLoader (see ResourceHooks.h). Parameters: "file" (required, non-empty)
// and the font's metric overrides, which the loader reads.

#include "kiln/src/resource/ResourceHooks.h"
#include "kiln/src/resource/StreamedResource.h"

namespace kiln {

class FontResource : public StreamedResource {
public:
    static constexpr const char* kTypeName = "font";
    static constexpr int kDefaultWeight = 100;

    explicit FontResource(std::string id) : StreamedResource(std::move(id)) {}
    ~FontResource() override;

    float loadStep(bool whole) override;
    void unload() override;

    // Null until loaded, and when the font could not be made.
    Font* font() const { return font_; }

private:
    void dropFont();

    Font* font_ = nullptr;
    FontLoader* loader_ = nullptr;
};

}  // namespace kiln
