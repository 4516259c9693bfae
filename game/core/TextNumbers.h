// Strict number parsing shared by the level reader and the progress store: the whole text must be
// the number (white space around it allowed), and out-of-range values are refused, not clamped.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace TextNumbers {

std::optional<std::int32_t> ParseInt32(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);
// The shortest text that ParseFloat reads back as exactly `value`.
std::string FormatFloat(float value);

}  // namespace TextNumbers
