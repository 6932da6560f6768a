/*
 * Decodes Ogg Vorbis to 16-bit PCM through vorbisfile, from a named file or from bytes in memory.
 * Both ways of opening close the previous stream and finish in afterOpen, the one place that marks
 * the stream open; reading and seeking do nothing until then. For memory, vorbisfile calls back
 * into the static functions, which move the position kept in memory_.
 */
#include "kiln/src/sound/al/OggStream.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace kiln {

OggStream::~OggStream() {
    close();
}

bool OggStream::afterOpen(int result) {
    if (result != 0) {
        // vorbisfile leaves nothing to clear after a failed open
        file_ = OggVorbis_File{};
        return false;
    }
    const vorbis_info* info = ov_info(&file_, -1);
    if (!info) {
        // The open itself succeeded here, so vorbisfile holds state that must be freed.
        ov_clear(&file_);
        return false;
    }
    open_ = true;
    channels_ = info->channels;
    rate_ = info->rate;
    return true;
}

bool OggStream::openFile(const std::string& path) {
    close();
    return afterOpen(ov_fopen(path.c_str(), &file_));
}

bool OggStream::openMemory(const uint8_t* bytes, size_t size) {
    close();
    // Set after close, which resets it, and before the open, which already reads through it.
    memory_ = Memory{bytes, size, 0};
    // The null entry is the close callback: the bytes stay the caller's.
    const ov_callbacks callbacks = {&OggStream::readMemory, &OggStream::seekMemory, nullptr, &OggStream::tellMemory};
    return afterOpen(ov_open_callbacks(&memory_, &file_, nullptr, 0, callbacks));
}

void OggStream::close() {
    if (open_) ov_clear(&file_);
    open_ = false;
    channels_ = 0;
    rate_ = 0;
    memory_ = Memory{};
}

double OggStream::duration() {
    return open_ ? ov_time_total(&file_, -1) : -1.0;
}

size_t OggStream::read(uint8_t* destination, size_t room) {
    if (!open_) return 0;
    size_t filled = 0;
    // One ov_read call may give far less than asked, so it repeats until the room is full.
    while (filled < room) {
        const int ask = static_cast<int>(std::min<size_t>(room - filled, INT_MAX));
        int section = 0;
        const long got = ov_read(&file_, reinterpret_cast<char*>(destination + filled), ask, /*bigendianp=*/0,
                                 /*word=*/2, /*sgned=*/1, &section);
        if (got <= 0) break;  // end of stream, or a damaged stretch
        filled += static_cast<size_t>(got);
    }
    return filled;
}

bool OggStream::rewind() {
    return open_ && ov_pcm_seek(&file_, 0) == 0;
}

bool OggStream::atStart() {
    return open_ && ov_pcm_tell(&file_) == 0;
}

size_t OggStream::readMemory(void* destination, size_t size, size_t count, void* source) {
    auto* memory = static_cast<Memory*>(source);
    if (size == 0) return 0;
    const size_t left = memory->size - memory->position;
    // Whole items only: with 10 bytes left, size 4 and count 5, two items (8 bytes) are copied.
    const size_t items = std::min(count, left / size);
    if (items == 0) return 0;
    std::memcpy(destination, memory->bytes + memory->position, items * size);
    memory->position += items * size;
    return items;
}

int OggStream::seekMemory(void* source, ogg_int64_t offset, int origin) {
    auto* memory = static_cast<Memory*>(source);
    ogg_int64_t base = 0;
    switch (origin) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(memory->position);
            break;
        case SEEK_END:
            base = static_cast<ogg_int64_t>(memory->size);
            break;
        default:
            return -1;
    }
    // Compared without adding first, so a huge offset cannot overflow. With size 100 and position
    // 40, SEEK_CUR accepts -40 to 60.
    if (offset < -base || offset > static_cast<ogg_int64_t>(memory->size) - base) return -1;
    memory->position = static_cast<size_t>(base + offset);
    return 0;
}

long OggStream::tellMemory(void* source) {
    return static_cast<long>(static_cast<Memory*>(source)->position);
}

}  // namespace kiln
