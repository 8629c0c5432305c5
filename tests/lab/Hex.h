// Bytes written as hexadecimal digits, for the fixtures and expectations of tests.
#pragma once

#include <string>

#include "platform/Bytes.h"

namespace lab {

// Two digits make a byte. Blanks may stand between bytes.
inline platform::Bytes Hex(std::string_view digits) {
    platform::Bytes bytes;
    for (size_t at = digits.find_first_not_of(' '); at < digits.size(); at = digits.find_first_not_of(' ', at + 2)) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(digits.substr(at, 2)), nullptr, 16)));
    }
    return bytes;
}

inline std::string HexDigits(platform::ByteView bytes) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::string digits;
    for (const uint8_t byte : bytes) {
        digits += {kDigits[byte / 16], kDigits[byte % 16]};
    }
    return digits;
}

}  // namespace lab
