#pragma once
// Writers for the sound files the game reads: 16-bit PCM WAV and Ogg Vorbis.

#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

// A RIFF WAVE image of 16-bit PCM (little-endian), channels interleaved.
std::vector<uint8_t> encodeWav16(const std::vector<int16_t>& samples, int channels, int rate);

// Ogg Vorbis (variable bit rate at `quality`, -0.1 to 1) of float samples in
// -1..1, channels interleaved. False when the encoder refuses the settings.
bool encodeOgg(const std::vector<float>& samples, int channels, int rate, float quality, std::vector<uint8_t>& out);

// Floats in -1..1 to 16-bit samples (clipped).
std::vector<int16_t> toPcm16(const std::vector<float>& samples);

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace sfx
