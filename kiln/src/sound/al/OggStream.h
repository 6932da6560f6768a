#pragma once
// An Ogg Vorbis stream decoded with vorbisfile, read from a file by name or
// from bytes in memory.

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kiln {

class OggStream {
public:
    OggStream() = default;
    ~OggStream();
    OggStream(const OggStream&) = delete;
    OggStream& operator=(const OggStream&) = delete;

    // Opens the file at `path`; false when it cannot be read as Ogg Vorbis.
    bool openFile(const std::string& path);
    // Opens `size` bytes at `bytes`, which must stay valid until `close`.
    bool openMemory(const uint8_t* bytes, size_t size);
    void close();

    bool isOpen() const { return open_; }
    int channels() const { return channels_; }
    long rate() const { return rate_; }
    // Length of the whole stream in seconds; negative when unknown.
    double duration();

    // Decodes 16-bit signed little-endian PCM, channels interleaved, into
    // `destination` until `room` bytes are filled or the stream ends (or
    // fails). Answers the bytes written.
    size_t read(uint8_t* destination, size_t room);
    // Back to the first sample; true when the stream is there.
    bool rewind();
    bool atStart();

private:
    struct Memory {
        const uint8_t* bytes = nullptr;
        size_t size = 0;
        size_t position = 0;
    };
    static size_t readMemory(void* destination, size_t size, size_t count, void* source);
    static int seekMemory(void* source, ogg_int64_t offset, int origin);
    static long tellMemory(void* source);
    bool afterOpen(int result);

    OggVorbis_File file_{};
    Memory memory_;
    bool open_ = false;
    int channels_ = 0;
    long rate_ = 0;
};

}  // namespace kiln
