#pragma once
// The "file" resource kind: a whole file, NUL-terminated, read through a
// FileStream. Its one parameter is "file", the path of the file; the copy in
// the resource manager's root folder (the language folder) is read when
// there is one.

#include "kiln/src/resource/StreamedResource.h"

namespace kiln {

class FileResource : public StreamedResource {
public:
    static constexpr const char* kTypeName = "file";
    static constexpr int kDefaultWeight = 100;

    explicit FileResource(std::string id) : StreamedResource(std::move(id)) {}

    // Loads the file; a file that cannot be opened loads as an empty stream
    // (with an error line).
    float loadStep(bool whole) override;
    void unload() override;

    // The loaded file (read it with FileStream::getData); null until loaded.
    FileStream* stream() const { return stream_.get(); }
};

}  // namespace kiln
