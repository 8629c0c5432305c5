#include <limits>

#include "Cmn/Common/Digits.h"
#include "Cmn/Common/Format.h"

namespace QuorvelFramework {

std::int32_t ParseNumber(std::wstring_view text, unsigned base, std::size_t maxChars) {
    constexpr unsigned kHexadecimal = 16;
    constexpr std::size_t kDefaultMaxChars = 1000;

    if (base > kHexadecimal) {
        return 0;
    }
    if (base == kHexadecimal && (text.starts_with(L"0x") || text.starts_with(L"0X"))) {
        text.remove_prefix(2);
    }
    std::int64_t value = 0;
    for (const wchar_t character : text.substr(0, maxChars != 0 ? maxChars : kDefaultMaxChars)) {
        const auto digit = DigitValue(character, base);
        if (!digit) {
            return 0;
        }
        value = value * base + *digit;
        if (value > std::numeric_limits<std::int32_t>::max()) {
            return 0;
        }
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace QuorvelFramework
