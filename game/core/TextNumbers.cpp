// Strict number parsing shared by the level reader and the progress store.
#include "game/core/TextNumbers.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace TextNumbers {
namespace {

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

template <typename T>
std::optional<T> parseInteger(std::string_view text) {
    text = trim(text);
    // from_chars takes a minus sign but not a plus sign; level files written by hand may carry one.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// libc++ 13 (the browser build's) converts integers only; there strtof and printf stand in, held to
// from_chars' rules: no sign but one minus, no white space, no hexadecimal.
#if !defined(__cpp_lib_to_chars)
std::optional<float> parseFloatByStrtof(std::string_view text) {
    if (text.empty() || text.front() == '+' || isBlank(text.front())) return std::nullopt;
    if (text.find_first_of("xX") != std::string_view::npos) return std::nullopt;
    std::string copy(text);
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}
#endif

}  // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    return parseInteger<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) {
    return parseInteger<std::int64_t>(text);
}

std::optional<float> ParseFloat(std::string_view text) {
    text = trim(text);
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
#if defined(__cpp_lib_to_chars)
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
#else
    return parseFloatByStrtof(text);
#endif
}

std::string FormatFloat(float value) {
    char buf[48];
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, ec == std::errc() ? end : buf);
#else
    // Fewest significant digits that read back the same; nine always do for a float.
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(value));
        if (std::strtof(buf, nullptr) == value) return buf;
    }
    std::snprintf(buf, sizeof buf, "%.9g", double(value));
    return buf;
#endif
}

}  // namespace TextNumbers
