// Single digits and unsigned numbers as text, in the bases up to 16.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace QuorvelFramework {

// Nothing for a character that is no digit of the base. Letters may be of either case.
constexpr std::optional<unsigned> DigitValue(wchar_t character, unsigned base) {
    unsigned value = base;
    if (character >= L'0' && character <= L'9') {
        value = character - L'0';
    } else if (character >= L'a' && character <= L'f') {
        value = character - L'a' + 10;
    } else if (character >= L'A' && character <= L'F') {
        value = character - L'A' + 10;
    }
    return value < base ? std::optional(value) : std::nullopt;
}

// Without leading zeros.
inline std::wstring ToDigits(std::uint32_t value, unsigned base, bool upperCase = false) {
    const wchar_t* const digits = upperCase ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring text;
    do {
        text.insert(text.begin(), digits[value % base]);
        value /= base;
    } while (value != 0);
    return text;
}

}  // namespace QuorvelFramework
