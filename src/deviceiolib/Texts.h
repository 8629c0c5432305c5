// Small operations on the texts that devices and the cache hold.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

namespace deviceiolib {

// The number that a text starts with, after blanks and a sign; 0 when there is none.
inline int64_t DecimalValue(std::string_view text) {
    constexpr int kDecimal = 10;
    return std::strtoll(std::string(text).c_str(), nullptr, kDecimal);
}

// `find` is not empty. What was put in is not searched again.
template <typename Char>
std::basic_string<Char> ReplaceAll(const std::basic_string<Char>& text,
                                   std::type_identity_t<std::basic_string_view<Char>> find,
                                   std::type_identity_t<std::basic_string_view<Char>> replacement) {
    std::basic_string<Char> result;
    size_t start = 0;
    for (size_t found = text.find(find); found != text.npos; found = text.find(find, start)) {
        result.append(text, start, found - start).append(replacement);
        start = found + find.size();
    }
    result.append(text, start);
    return result;
}

}  // namespace deviceiolib
