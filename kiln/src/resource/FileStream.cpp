/*
 * Loads a file into one buffer sized at open, at once or in chunks, and undoes the scrambling of
 * XMB files. open() picks the path, allocates the buffer and reads the first chunk; readChunk()
 * and getData() carry on through readUpTo(), which closes the file once the last byte is in. The
 * buffer outlives the file handle and goes with close(), which failed opens also use to return to
 * the empty state.
 */
#include "kiln/src/resource/FileStream.h"

#include <climits>
#include <new>

#include "kiln/src/app/Paths.h"
#include "kiln/src/resource/FileLookup.h"

namespace kiln {
namespace {

constexpr uint8_t kXmbKey[16] = {0x5A, 0x3C, 0x96, 0x0F, 0xE1, 0x77, 0x28, 0xB4,
                                 0x4D, 0xC3, 0x19, 0x6E, 0xA5, 0xD2, 0x81, 0x3B};

}  // namespace

void scrambleXmb(uint8_t* bytes, size_t count) {
    // The key position follows the index, so `bytes` must begin at the start of the file; byte 16
    // uses key byte 0 again.
    for (size_t i = 0; i < count; ++i) bytes[i] ^= kXmbKey[i % sizeof kXmbKey];
}

FileStream::~FileStream() {
    close();
}

std::string FileStream::getExtension(std::string_view path) {
    // The first dot counts, not the last: "a.b.xml" gives "b.xml", which is not taken for "xml".
    const size_t dot = path.find('.');
    if (dot == std::string_view::npos || dot == 0) return std::string(path);
    std::string extension(path.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::string FileStream::resolvePath(const std::string& path) {
    if (!findFile(path).empty()) return path;
    if (getExtension(path) == "xml") return path.substr(0, path.find('.')) + ".XMB";
    return path;
}

bool FileStream::open(const std::string& path, int chunkSize, bool addNul) {
    const std::string resolved = resolvePath(path);
    const bool scrambled = getExtension(resolved) == "xmb";
    if (data_ || file_) {
        std::printf("Warning! file already assigned!!!!\n");
        close();
    }
    // Scrambled files are read whole because open() unscrambles once, over the bytes read so far;
    // later chunks would stay scrambled.
    chunkSize_ = scrambled ? -1 : chunkSize;
    addNul_ = addNul;

    const std::string actual = findFile(resolved);
    if (!actual.empty()) file_ = std::fopen(actual.c_str(), "rb");
    if (!file_) {
        std::printf("Error! Can't load file %s\n", resolved.c_str());
        close();
        return false;
    }
    // Chunks go straight into the buffer.
    (void)std::setvbuf(file_, nullptr, _IONBF, 0);
    long size = -1;
    if (std::fseek(file_, 0, SEEK_END) == 0) size = std::ftell(file_);
    // Sizes are kept in int, and an empty file counts as a failure.
    if (size <= 0 || size >= INT_MAX || std::fseek(file_, 0, SEEK_SET) != 0) {
        std::printf("Error! Can't load file %s\n", resolved.c_str());
        close();
        return false;
    }
    length_ = static_cast<int>(size);
    data_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length_) + (addNul ? 1 : 0)]);
    if (!data_) {
        std::printf("Error! No memory! Can't load file %s\n", resolved.c_str());
        close();
        return false;
    }
    if (addNul) data_[static_cast<size_t>(length_)] = 0;
    readUpTo(chunkSize_ <= 0 ? length_ : chunkSize_);
    if (scrambled) unscrambleXmb(data_.get(), static_cast<size_t>(bytesRead_));
    return true;
}

void FileStream::readChunk(int count) {
    if (finished_ || !file_) return;
    readUpTo(count <= 0 ? length_ : count);
}

void FileStream::readUpTo(int count) {
    // Clips the request to what is left: 10 bytes in chunks of 4 arrive as 4, 4 and 2, and the
    // last one finishes the stream.
    const int wanted = count < length_ - bytesRead_ ? count : length_ - bytesRead_;
    const size_t got = std::fread(data_.get() + bytesRead_, 1, static_cast<size_t>(wanted), file_);
    bytesRead_ += static_cast<int>(got);
    if (static_cast<int>(got) < wanted) {
        // The file ended before its size said: keep what there is.
        length_ = bytesRead_;
        // The NUL set at open now lies beyond the shortened end, so another goes right after the
        // bytes read.
        if (addNul_) data_[static_cast<size_t>(length_)] = 0;
    }
    if (bytesRead_ >= length_) finish();
}

void FileStream::finish() {
    finished_ = true;
    if (file_) (void)std::fclose(file_);
    file_ = nullptr;
}

const uint8_t* FileStream::getData() {
    while (file_ && !finished_) readChunk(0);
    return data_.get();
}

void FileStream::close() {
    if (file_) (void)std::fclose(file_);
    file_ = nullptr;
    data_.reset();
    length_ = 0;
    chunkSize_ = 0;
    finished_ = false;
    bytesRead_ = 0;
    addNul_ = false;
}

}  // namespace kiln
