#include "kiln/src/resource/FileResource.h"

#include "kiln/src/app/Log.h"
#include "kiln/src/resource/FileLookup.h"
#include "kiln/src/resource/ResourceManager.h"

namespace kiln {
namespace {

constexpr int kChunkSize = 16384;

}  // namespace

std::string resolveResourceFile(const std::string& file) {
    const std::string& root = ResourceManager::getInstance().getRootFolder();
    if (!root.empty()) {
        std::string inRoot = root;
        inRoot += '/';
        inRoot += file;
        if (!findFile(inRoot).empty()) return inRoot;
    }
    return file;
}

StreamStep stepResourceStream(std::unique_ptr<FileStream>& stream, const std::string& file, bool whole,
                              float& fraction) {
    const int chunk = whole ? 0 : kChunkSize;
    bool opened = true;
    if (!stream) {
        stream = std::make_unique<FileStream>();
        opened = stream->open(resolveResourceFile(file), chunk, true);
    } else {
        stream->readChunk(chunk);
    }
    const int length = stream->getSize();
    fraction = length > 0 ? static_cast<float>(stream->getBytesRead()) / static_cast<float>(length) : 1.0f;
    if (!opened) return StreamStep::kOpenFailed;
    return stream->isFinished() ? StreamStep::kComplete : StreamStep::kReading;
}

float FileResource::loadStep(bool whole) {
    float fraction = 0.0f;
    const StreamStep step = stepResourceStream(stream_, file_, whole, fraction);
    if (step == StreamStep::kComplete) return 100.0f;
    if (step == StreamStep::kOpenFailed)
        KILN_ERROR("FileResource::loadStep() Can't open file '%s' of resource '%s'\n", file_.c_str(), id_.c_str());
    return fraction * 100.0f;
}

void FileResource::unload() {
    stream_.reset();
    Resource::unload();
}

bool FileResource::sameAs(const Resource& other) const {
    const auto* file = dynamic_cast<const FileResource*>(&other);
    return file && file->file_ == file_;
}

bool FileResource::checkParam(const std::string& name, const std::string& value, std::string& /*errors*/) {
    return name != "file" || !value.empty();
}

bool FileResource::initFromParams(std::string& /*errors*/) {
    return readParamString(params_, "file", file_);
}

}  // namespace kiln
