#pragma once
// The bytes of one named resource, read through an open file or from memory.

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

// Content kinds, from the text after the last "." of a name (compared exactly,
// case-sensitive). Any other extension, or none, is kContentUnknown.
enum ContentKind : int {
    kContentUnknown = 0,
    kContentMob = 1,     // "mob"
    kContentMox = 2,     // "mox"
    kContentCloud = 3,   // "cloud"
    kContentMobsa = 10,  // "mobsa"
    kContentMoxsa = 11,  // "moxsa"
    kContentMobva = 12,  // "mobva"
    kContentMoxva = 13,  // "moxva"
    kContentPng = 20,    // "png"
    kContentJpg = 21,    // "jpg"
    kContentTga = 22,    // "tga"
    kContentDds = 23,    // "dds"
    kContentVsh = 30,    // "vsh"
    kContentFsh = 31,    // "fsh"
    kContentGsh = 32,    // "gsh"
    kContentTsh = 33,    // "tsh"
    kContentWav = 40,    // "wav"
    kContentMp3 = 41,    // "mp3"
    kContentOgg = 42,    // "ogg"
    kContentFlac = 43,   // "flac"
    kContentTtf = 50,    // "ttf"
    kContentOtf = 51,    // "otf"
};

ContentKind contentKindFromName(const std::string& name);

class ResourceData {
public:
    enum Source { kSourceNone = 0, kSourceFile = 1, kSourceMemory = 2 };

    // An empty resource (no content, size 0).
    explicit ResourceData(std::string name);
    // Takes ownership of the open file descriptor; the size is the file's length.
    ResourceData(std::string name, int fileDescriptor, int kind);
    // Takes the bytes.
    ResourceData(std::string name, std::vector<uint8_t> bytes, int kind);
    ~ResourceData();
    ResourceData(const ResourceData&) = delete;
    ResourceData& operator=(const ResourceData&) = delete;

    // Copies `count` bytes (a negative count means the rest) from the current
    // position and advances it. Answers the bytes copied, or -1 when fewer than
    // `count` bytes remain (nothing is copied), on an empty resource, or when the
    // destination is null. A file that shrank while open may answer fewer.
    int64_t read(void* destination, int64_t count);

    // Moves the position: origin 0 from the start, 1 from the current position,
    // 2 from the end. A position before the start or past the end is refused
    // (-1, position unchanged). Answers the new position.
    int64_t seek(int64_t offset, int origin);

    // Little-endian integers at the current position. On failure 0 is stored
    // and nothing is consumed.
    bool readInt32(int32_t& destination);
    bool readInt16(int16_t& destination);
    // True when exactly `count` bytes were read; else the first destination byte
    // becomes 0 (when count > 0).
    bool readBytes(void* destination, int64_t count);

    // The whole content followed by a NUL byte; null for an empty resource. A
    // file is read whole at the first call (its descriptor is closed and the
    // resource continues from memory at the same position).
    const uint8_t* data();

    // True when there is content to read: an open file or a memory buffer.
    bool isValid() const;
    int64_t size() const { return size_; }
    int kind() const { return kind_; }
    Source source() const { return source_; }
    const std::string& name() const { return name_; }
    int64_t position() const;

private:
    std::string name_;
    int kind_ = kContentUnknown;
    Source source_ = kSourceNone;
    int fd_ = -1;
    int64_t size_ = 0;
    std::vector<uint8_t> buffer_;  // size_ + 1 bytes, the last one NUL (memory source)
    int64_t position_ = 0;         // memory source
};

}  // namespace kiln
