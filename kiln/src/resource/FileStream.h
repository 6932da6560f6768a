#pragma once
// The whole-file reader of the resource kinds and the resource-list reader.
//
// A stream sizes its file at open, reads it whole or in chunks, and keeps the
// bytes (plus one NUL byte when asked for). A missing ".xml" file is read from
// its ".XMB" twin, which holds the same text scrambled (see scrambleXmb).
// Messages go to the standard output.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kiln {

// The scrambling of ".XMB" files: every byte is XORed with a fixed 16-byte
// sequence, repeating from the start of the file. It only keeps the text from
// being read at a glance; it protects nothing. The operation is its own inverse.
void scrambleXmb(uint8_t* bytes, size_t count);
inline void unscrambleXmb(uint8_t* bytes, size_t count) {
    scrambleXmb(bytes, count);
}

class FileStream {
public:
    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Opens the file and reads its first chunk (the whole file when `chunkSize`
    // is 0 or less, and always for ".XMB" files). Prints "Error! Can't load
    // file %s\n" and answers false when the file is missing, empty or unreadable.
    bool open(const std::string& path, int chunkSize, bool addNul);

    // Reads up to `count` more bytes (0 or less: the rest). A file that ends
    // early (it shrank since it was opened) finishes the stream at that length.
    void readChunk(int count);

    // The whole content, reading what is left first; null when nothing is open.
    const uint8_t* getData();
    const char* getText() { return reinterpret_cast<const char*>(getData()); }

    int getSize() const { return length_; }
    bool isFinished() const { return finished_; }
    int getBytesRead() const { return bytesRead_; }
    int getChunkSize() const { return chunkSize_; }

    // Closes the file, frees the data and returns to the empty state.
    void close();

    // The text after the first "." of the path, lower-cased; the whole path
    // unchanged when it has no "." or its first "." is its first character.
    static std::string getExtension(std::string_view path);
    // The path itself when the file exists; else for an "xml" extension the
    // path with everything from its first "." replaced by ".XMB"; else the path.
    static std::string resolvePath(const std::string& path);

private:
    void readUpTo(int count);
    void finish();

    std::unique_ptr<uint8_t[]> data_;
    int length_ = 0;
    int chunkSize_ = 0;
    bool finished_ = false;
    int bytesRead_ = 0;
    bool addNul_ = false;
    std::FILE* file_ = nullptr;
};

}  // namespace kiln
