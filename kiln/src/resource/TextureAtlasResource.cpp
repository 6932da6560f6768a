/*
 * Cuts one texture into named pictures as a text list describes. The load reads the list through
 * the stream, splits it into records and asks the installed picture factory for a picture per
 * record, kept in a map by name. The texture resource must already have its texture when the last
 * step runs, because the sizes and the reduction factor come from it. The atlas owns the pictures
 * and gives them back to the factory that made them.
 */
#include "kiln/src/resource/TextureAtlasResource.h"

#include <cstdlib>
#include <iterator>
#include <vector>

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/ResourceManager.h"
#include "kiln/src/resource/TextureResource.h"

namespace kiln {
namespace {

constexpr size_t kFieldsPerRecord = 9;

// The non-empty fields of the list, split at "," and line ends.
std::vector<std::string_view> fieldsOf(std::string_view text) {
    // The views point into the given text, which must outlive them. Since blank fields vanish,
    // "a,,b" gives two fields, so a margin of zero has to be written as 0 or the later fields
    // shift.
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of(",\n\r", start);
        const std::string_view field = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!field.empty()) fields.push_back(field);
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

float numberOf(std::string_view field) {
    // The copy gives strtol the terminating NUL that a view lacks.
    const std::string text(field);
    return static_cast<float>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

std::vector<AtlasRecord> parseAtlasList(std::string_view text, bool& incomplete) {
    const std::vector<std::string_view> fields = fieldsOf(text);
    // With 20 fields the remainder is 2, so the list counts as incomplete; the loop below makes
    // two records and leaves the last two fields out.
    incomplete = fields.size() % kFieldsPerRecord != 0;
    std::vector<AtlasRecord> records;
    records.reserve(fields.size() / kFieldsPerRecord);
    for (size_t at = 0; at + kFieldsPerRecord <= fields.size(); at += kFieldsPerRecord) {
        AtlasRecord& r = records.emplace_back();
        r.name = fields[at];
        // The order here is the order of the fields after the name and must stay in step with the
        // list's format.
        float* numbers[] = {&r.x, &r.y, &r.width, &r.height, &r.left, &r.top, &r.right, &r.bottom};
        for (size_t i = 0; i < std::size(numbers); ++i) *numbers[i] = numberOf(fields[at + 1 + i]);
    }
    return records;
}

TextureAtlasResource::~TextureAtlasResource() {
    dropPictures();
}

bool TextureAtlasResource::checkParam(const std::string& name, const std::string& value, std::string& /*errors*/) {
    return !value.empty() || (name != "textureId" && name != "file");
}

bool TextureAtlasResource::initFromParams(std::string& /*errors*/) {
    if (!readParamString(params_, "file", file_) || !readParamString(params_, "textureId", textureId_)) return false;
    scaleMode_ = scaleModeOf(params_);
    return true;
}

float TextureAtlasResource::loadStep(bool whole) {
    if (loaded_) return 100.0f;
    float fraction = 0.0f;
    const StreamStep step = readStep(whole, fraction);
    // Reading fills the first half of the progress: a quarter of the bytes gives 12.5. The
    // pictures are then made in a single step, which goes straight to 100.
    if (step == StreamStep::kReading) return fraction * 50.0f;
    if (step == StreamStep::kOpenFailed) {
        // Set on failure too, so that a further step answers 100 at once instead of opening the
        // file again; unload clears it.
        loaded_ = true;
        return endWithoutFile("TextureAtlasResource");
    }
    // The text is a view of the stream's own bytes, so the stream may be dropped only after the
    // list is read.
    readList({reinterpret_cast<const char*>(stream_->getData()), static_cast<size_t>(stream_->getSize())});
    stream_.reset();
    loaded_ = true;
    return 100.0f;
}

void TextureAtlasResource::readList(std::string_view text) {
    // The cast also gives null when the id belongs to a resource of another kind, which then
    // counts as having no texture.
    auto* textureResource = dynamic_cast<TextureResource*>(ResourceManager::getInstance().getResource(textureId_));
    Texture* texture = textureResource ? textureResource->texture() : nullptr;
    if (!texture) {
        KILN_ERROR("TextureAtlasResource::loadStep() Atlas '%s' has no texture '%s'\n", id_.c_str(),
                   textureId_.c_str());
        return;
    }
    const TextureLoader& loader = *textureResource->loader();
    // The reduction factor as a whole number; 0 (not reduced) counts as 1.
    const float reduction = loader.getReductionFactor(*texture);
    // A factor of 2.5 becomes 2. The upper bound keeps the cast within range, and the result is at
    // least 1, so the divisions below are never by zero.
    const float d =
        reduction >= 1.0f && reduction < 65536.0f ? static_cast<float>(static_cast<unsigned>(reduction)) : 1.0f;
    const auto width = static_cast<float>(loader.getWidth(*texture));
    const auto height = static_cast<float>(loader.getHeight(*texture));
    PictureFactory* factory = resourceHooks().pictures;
    if (width <= 0.0f || height <= 0.0f || !factory) {
        KILN_ERROR("TextureAtlasResource::loadStep() Atlas '%s' can't cut pictures from texture '%s'%s\n", id_.c_str(),
                   textureId_.c_str(), factory ? " (empty texture)" : ": no picture factory is installed");
        return;
    }
    bool incomplete = false;
    const std::vector<AtlasRecord> records = parseAtlasList(text, incomplete);
    if (incomplete)
        KILN_WARNING("TextureAtlasResource::loadStep() Atlas '%s' ends with an incomplete record\n", id_.c_str());
    for (const AtlasRecord& r : records) {
        // The texture holds the art reduced by d; the pictures keep the full-size measures.
        const float x = r.x / d, y = r.y / d, w = r.width / d, h = r.height / d;
        // With d = 2, x = 64, width = 32 and a texture 256 wide, the left edge is 32.1 / 256 and
        // the right edge 48.1 / 256, while the picture's width is 16 * 2 = 32. The 0.1 shifts both
        // edges alike, so the part cut keeps its size.
        Picture* picture =
            factory->createPicture(textureId_, (x + 0.1f) / width, (y + 0.1f) / height, (x + w + 0.1f) / width,
                                   (y + h + 0.1f) / height, w * d, h * d, scaleMode_);
        if (!picture) continue;
        factory->setMargins(*picture, r.left / d * d, r.top / d * d, r.right / d * d, r.bottom / d * d);
        // Set before a picture is stored, so a non-empty map implies a factory; getPicture and
        // dropPictures rely on this.
        factory_ = factory;
        Picture*& slot = pictures_[r.name];
        // The earlier picture of a repeated name is released here, as the map holds its only
        // pointer in this class.
        if (slot) factory->release(slot);
        slot = picture;
    }
}

Picture* TextureAtlasResource::getPicture(const std::string& name) {
    const auto it = pictures_.find(name);
    if (it == pictures_.end()) {
        KILN_WARNING("TextureAtlasResource::getPicture() Atlas '%s' has no picture '%s'\n", id_.c_str(), name.c_str());
        return nullptr;
    }
    factory_->invalidate(*it->second);
    return it->second;
}

void TextureAtlasResource::dropPictures() {
    for (auto& [name, picture] : pictures_) factory_->release(picture);
    pictures_.clear();
    factory_ = nullptr;
}

void TextureAtlasResource::unload() {
    stream_.reset();
    dropPictures();
    loaded_ = false;
    Resource::unload();
}

}  // namespace kiln
