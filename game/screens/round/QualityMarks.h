#pragma once
// The machine's quality marks as the player profile stores them ("quality":
// twelve marks, each written with "%i" and followed by ","), and the launches
// on which the machine is measured again.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The number of quality marks the profile stores.
inline constexpr size_t kQualityMarkCount = 12;
using QualityMarks = std::array<int8_t, kQualityMarkCount>;

// The profile's quality text read strictly: exactly twelve decimal integers,
// each in the range of a mark byte and followed by ",", nothing else. Any
// other text answers nothing.
std::optional<QualityMarks> parseQualityMarks(std::string_view text);
// The marks as the profile stores them: each with "%i" and a ",".
std::string formatQualityMarks(std::span<const int8_t> marks);

// Every fifteenth launch measures the machine: the counts before the launch
// 0, 15, 30 ...
bool isHardwareTestLaunch(int previousLaunches);
