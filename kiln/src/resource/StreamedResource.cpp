/*
 * Turns a file name into bytes over one or more steps, for the resource kinds that derive from it.
 * The stream pointer carries the state between steps: null means that nothing was opened yet, so
 * the first call opens the file and later calls read on. The kind calls the step until it is
 * complete, takes the bytes from the stream and then drops it; the two ending helpers do that
 * dropping on failure.
 */
#include "kiln/src/resource/StreamedResource.h"

#include <typeinfo>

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
        // The answer of the lookup serves only as a test; the joined name is returned, so root
        // "lang" and file "a.png" give "lang/a.png".
        if (!findFile(inRoot).empty()) return inRoot;
    }
    return file;
}

StreamStep stepResourceStream(std::unique_ptr<FileStream>& stream, const std::string& file, bool whole, float& fraction,
                              bool rootFolderFirst) {
    const int chunk = whole ? 0 : kChunkSize;
    bool opened = true;
    if (!stream) {
        stream = std::make_unique<FileStream>();
        // A failed open is reported only by this call. The stream stays set, so the caller must
        // drop it before it tries another name.
        opened = stream->open(rootFolderFirst ? resolveResourceFile(file) : file, chunk, true);
    } else {
        stream->readChunk(chunk);
    }
    const int length = stream->getSize();
    fraction = length > 0 ? static_cast<float>(stream->getBytesRead()) / static_cast<float>(length) : 1.0f;
    if (!opened) return StreamStep::kOpenFailed;
    return stream->isFinished() ? StreamStep::kComplete : StreamStep::kReading;
}

bool StreamedResource::checkParam(const std::string& name, const std::string& value, std::string& /*errors*/) {
    return name != "file" || !value.empty();
}

bool StreamedResource::initFromParams(std::string& /*errors*/) {
    return readParamString(params_, "file", file_);
}

bool StreamedResource::sameAs(const Resource& other) const {
    // The type test has to come first, since the cast is valid only once it has passed.
    return typeid(other) == typeid(*this) && static_cast<const StreamedResource&>(other).file_ == file_;
}

float StreamedResource::endWithoutFile(const char* kind) {
    KILN_ERROR("%s::loadStep() Can't open file '%s' of resource '%s'\n", kind, file_.c_str(), id_.c_str());
    stream_.reset();
    return 100.0f;
}

float StreamedResource::endWithoutObject(const char* kind, const char* what, bool noMaker) {
    if (noMaker)
        KILN_ERROR("%s::loadStep() No %s loader is installed; resource '%s' loads without its %s\n", kind, what,
                   id_.c_str(), what);
    else
        KILN_ERROR("%s::loadStep() Can't make a %s of file '%s' for resource '%s'\n", kind, what, file_.c_str(),
                   id_.c_str());
    stream_.reset();
    return 100.0f;
}

}  // namespace kiln
