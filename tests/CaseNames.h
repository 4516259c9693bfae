// Names for parameterised test cases, so that CTest, --gtest_filter and a failure report say which
// case it is instead of an index or the raw bytes of its parameter.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace casenames {

// "row -1.5 is -2" -> "RowMinus1_5IsMinus2". A test name takes only letters, digits and '_', so
// each word is capitalised, a minus sign is spelled out, a decimal point becomes '_' and any
// other sign is left out. GoogleTest refuses an empty or a repeated name, so a table whose texts
// collapse to the same name fails loudly rather than hiding a case.
inline std::string Identifier(std::string_view text) {
    auto isDigit = [&](size_t i) { return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); };
    auto isAlnum = [&](size_t i) { return i < text.size() && std::isalnum(static_cast<unsigned char>(text[i])); };
    std::string out;
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80 && std::isalnum(c)) {
            out += wordStart ? char(std::toupper(c)) : char(c);
            wordStart = false;
        } else if (c == '-' && isDigit(i + 1) && (i == 0 || !isAlnum(i - 1))) {
            out += "Minus";
            wordStart = false;
        } else if (c == '.' && i > 0 && isDigit(i - 1) && isDigit(i + 1)) {
            out += '_';
        } else if (c != '\'') {
            wordStart = true;
        }
    }
    return out;
}

// The name generator for a case type with a `name` member.
struct ByName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return Identifier(info.param.name);
    }
};

}  // namespace casenames
