#include "tools/media/sfxgen/AudioEncode.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kiln/src/app/ByteOrder.h"

namespace sfx {

using kiln::storeLE16;
using kiln::storeLE32;

std::vector<uint8_t> encodeWav16(const std::vector<int16_t>& samples, int channels, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(44 + dataBytes);
    uint8_t* p = out.data();
    std::memcpy(p, "RIFF", 4);
    storeLE32(p + 4, 36 + dataBytes);
    std::memcpy(p + 8, "WAVE", 4);
    std::memcpy(p + 12, "fmt ", 4);
    storeLE32(p + 16, 16);
    storeLE16(p + 20, 1);  // PCM
    storeLE16(p + 22, static_cast<uint16_t>(channels));
    storeLE32(p + 24, static_cast<uint32_t>(rate));
    storeLE32(p + 28, static_cast<uint32_t>(rate * channels * 2));
    storeLE16(p + 32, static_cast<uint16_t>(channels * 2));
    storeLE16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    storeLE32(p + 40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) storeLE16(p + 44 + 2 * i, static_cast<uint16_t>(samples[i]));
    return out;
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

bool encodeOgg(const std::vector<float>& samples, int channels, int rate, float quality, std::vector<uint8_t>& out) {
    out.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "sfxgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x47345346);  // a fixed serial number keeps the output reproducible

    ogg_page page;
    const auto appendPage = [&out, &page]() {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    {
        ogg_packet header, commentHeader, codeHeader;
        vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
        ogg_stream_packetin(&stream, &header);
        ogg_stream_packetin(&stream, &commentHeader);
        ogg_stream_packetin(&stream, &codeHeader);
        while (ogg_stream_flush(&stream, &page) != 0) appendPage();
    }

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t at = 0;
    bool ended = false, done = false;
    while (!done) {
        const size_t chunk = std::min<size_t>(1024, frames - at);
        if (chunk == 0) {
            if (ended) break;
            vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            at += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage();
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
    }

    while (ogg_stream_flush(&stream, &page) != 0) appendPage();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

}  // namespace sfx
