#include "kiln/src/resource/ResourceData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "kiln/src/app/ByteOrder.h"
#include "kiln/src/app/Log.h"

namespace kiln {
namespace {

struct KindEntry {
    const char* extension;
    ContentKind kind;
};

constexpr KindEntry kKinds[] = {
    {"png", kContentPng},     {"jpg", kContentJpg},     {"tga", kContentTga},     {"dds", kContentDds},
    {"mox", kContentMox},     {"mob", kContentMob},     {"cloud", kContentCloud}, {"moxsa", kContentMoxsa},
    {"mobsa", kContentMobsa}, {"moxva", kContentMoxva}, {"mobva", kContentMobva}, {"vsh", kContentVsh},
    {"fsh", kContentFsh},     {"gsh", kContentGsh},     {"tsh", kContentTsh},     {"ttf", kContentTtf},
    {"otf", kContentOtf},     {"wav", kContentWav},     {"mp3", kContentMp3},     {"ogg", kContentOgg},
    {"flac", kContentFlac},
};

// Reads until `count` bytes are in or the file ends; answers the bytes read.
int64_t readFully(int fd, uint8_t* out, int64_t count, int64_t offset) {
    int64_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, out + done, static_cast<size_t>(count - done), static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

}  // namespace

ContentKind contentKindFromName(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return kContentUnknown;
    const char* extension = name.c_str() + dot + 1;
    for (const KindEntry& entry : kKinds)
        if (std::strcmp(entry.extension, extension) == 0) return entry.kind;
    return kContentUnknown;
}

ResourceData::ResourceData(std::string name) : name_(std::move(name)) {}

ResourceData::ResourceData(std::string name, int fileDescriptor, int kind)
    : name_(std::move(name)),
      kind_(kind ? kind : contentKindFromName(name_)),
      source_(kSourceFile),
      fd_(fileDescriptor) {
    struct stat st {};
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = st.st_size;
}

ResourceData::ResourceData(std::string name, std::vector<uint8_t> bytes, int kind)
    : name_(std::move(name)),
      kind_(kind ? kind : contentKindFromName(name_)),
      source_(kSourceMemory),
      size_(static_cast<int64_t>(bytes.size())),
      buffer_(std::move(bytes)) {
    buffer_.push_back(0);
}

ResourceData::~ResourceData() {
    if (fd_ >= 0) ::close(fd_);
}

int64_t ResourceData::position() const {
    if (source_ == kSourceMemory) return position_;
    if (source_ == kSourceFile && fd_ >= 0) return ::lseek(fd_, 0, SEEK_CUR);
    return -1;
}

int64_t ResourceData::read(void* destination, int64_t count) {
    if (!destination || !isValid()) return -1;
    const int64_t at = position();
    if (at < 0) return -1;
    const int64_t remaining = size_ > at ? size_ - at : 0;
    if (count < 0) count = remaining;
    if (count > remaining) return -1;
    if (source_ == kSourceMemory) {
        std::memcpy(destination, buffer_.data() + position_, static_cast<size_t>(count));
        position_ += count;
        return count;
    }
    const int64_t got = readFully(fd_, static_cast<uint8_t*>(destination), count, at);
    ::lseek(fd_, static_cast<off_t>(at + got), SEEK_SET);
    return got;
}

int64_t ResourceData::seek(int64_t offset, int origin) {
    if (!isValid()) return -1;
    int64_t base = 0;
    switch (origin) {
        case 0:
            base = 0;
            break;
        case 1:
            base = position();
            break;
        case 2:
            base = size_;
            break;
        default:
            return -1;
    }
    if (base < 0) return -1;
    const int64_t target = base + offset;
    if (target < 0 || target > size_) return -1;
    if (source_ == kSourceMemory) {
        position_ = target;
        return target;
    }
    return ::lseek(fd_, static_cast<off_t>(target), SEEK_SET);
}

bool ResourceData::readInt32(int32_t& destination) {
    uint8_t b[4];
    if (read(b, 4) != 4) {
        destination = 0;
        return false;
    }
    destination = loadLEInt32(b);
    return true;
}

bool ResourceData::readInt16(int16_t& destination) {
    uint8_t b[2];
    if (read(b, 2) != 2) {
        destination = 0;
        return false;
    }
    destination = loadLEInt16(b);
    return true;
}

bool ResourceData::readBytes(void* destination, int64_t count) {
    if (!destination) return false;
    if (count >= 0 && read(destination, count) == count) return true;
    if (count > 0) static_cast<uint8_t*>(destination)[0] = 0;
    return false;
}

const uint8_t* ResourceData::data() {
    if (source_ == kSourceMemory) return buffer_.data();
    if (source_ != kSourceFile || fd_ < 0) return nullptr;
    const int64_t at = position();
    buffer_.assign(static_cast<size_t>(size_) + 1, 0);
    if (readFully(fd_, buffer_.data(), size_, 0) != size_)
        KILN_ERROR("ResourceData::data() Resource reading errror.\n");
    ::close(fd_);
    fd_ = -1;
    source_ = kSourceMemory;
    position_ = at < 0 ? 0 : (at > size_ ? size_ : at);
    return buffer_.data();
}

bool ResourceData::isValid() const {
    return (source_ == kSourceFile && fd_ >= 0) || source_ == kSourceMemory;
}

}  // namespace kiln
