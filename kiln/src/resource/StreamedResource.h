#pragma once
// The base of the kinds that read one file through a FileStream (file, font,
// shader, texture, VTA and texture atlas), and the stream helpers they share.
// The file is named by the "file" parameter; the copy in the resource
// manager's root folder (the language folder) is read when there is one.
//
// The resource manager always asks for whole steps, which read the file in
// one go; a step that is not whole reads 16384 bytes. A file that cannot be
// opened, or whose object cannot be made, ends the load (with one error line)
// rather than keeping it open: the kind counts as loaded without its object.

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
// and opens the file (root folder first unless `rootFolderFirst` is false;
// whole when `whole` is set, else in 16384-byte chunks); later calls read the
// next chunk. `fraction` is the part read (1 when the size is 0, as after a
// failed open).
StreamStep stepResourceStream(std::unique_ptr<FileStream>& stream, const std::string& file, bool whole, float& fraction,
                              bool rootFolderFirst = true);

class StreamedResource : public Resource {
public:
    const std::string& file() const { return file_; }

    // "file" must not be empty; other parameters pass without a message.
    bool checkParam(const std::string& name, const std::string& value, std::string& errors) override;
    // `file` from "file", which is required.
    bool initFromParams(std::string& errors) override;
    // The same when the other is of the same kind and names the same file.
    bool sameAs(const Resource& other) const override;

protected:
    explicit StreamedResource(std::string id) : Resource(std::move(id)) {}

    StreamStep readStep(bool whole, float& fraction, bool rootFolderFirst = true) {
        return stepResourceStream(stream_, file_, whole, fraction, rootFolderFirst);
    }
    // Ends a load whose file could not be opened: one error line naming the
    // kind (as in "TextureResource"), the stream dropped; answers 100.
    float endWithoutFile(const char* kind);
    // Ends a load whose object could not be made from the bytes: one error line
    // (`what` names the object, as in "texture"), the stream dropped; answers 100.
    float endWithoutObject(const char* kind, const char* what, bool noMaker);

    std::string file_;
    std::unique_ptr<FileStream> stream_;
};

}  // namespace kiln
