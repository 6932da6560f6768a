#pragma once
// The "file" resource kind: a whole file, NUL-terminated, read through a
// FileStream. Its one parameter is "file", the path of the file; the copy in
// the resource manager's root folder (the language folder) is read when
// there is one.
//
// The stream helpers below are shared by every kind that reads a file.

#include <memory>
#include <string>

#include "kiln/src/resource/FileStream.h"
#include "kiln/src/resource/Resource.h"

namespace kiln {

// Root folder + "/" + file when the root folder is set and holds that file,
// else the file as it stands.
std::string resolveResourceFile(const std::string& file);

enum class StreamStep {
    kReading,     // more to read; `fraction` tells how much is in
    kComplete,    // every byte is in
    kOpenFailed,  // the file could not be opened (the stream stays, empty)
};

// One step of reading `file`: the first call (no stream yet) makes the stream
// and opens the file (whole when `whole` is set, else in 16384-byte chunks);
// later calls read the next chunk. `fraction` is the part read (1 when the
// size is 0, as after a failed open).
StreamStep stepResourceStream(std::unique_ptr<FileStream>& stream, const std::string& file, bool whole,
                              float& fraction);

class FileResource : public Resource {
public:
    static constexpr const char* kTypeName = "file";
    static constexpr int kDefaultWeight = 100;

    explicit FileResource(std::string id) : Resource(std::move(id)) {}

    // Loads the file; a file that cannot be opened loads as an empty stream
    // (with an error line).
    float loadStep(bool whole) override;
    void unload() override;
    // The same when the other is a file resource of the same file.
    bool sameAs(const Resource& other) const override;
    // "file" must not be empty; other parameters pass without a message.
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override;
    bool initFromParams(std::string& errors) override;

    const std::string& file() const { return file_; }
    // The loaded file (read it with FileStream::getData); null until loaded.
    FileStream* stream() const { return stream_.get(); }

private:
    std::string file_;
    std::unique_ptr<FileStream> stream_;
};

}  // namespace kiln
