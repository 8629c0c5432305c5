#include "Cmn/SNMPSDK2/SSNMPValueText.h"

#include <algorithm>
#include <cstdint>

#include <string_view>

#include "platform/Unicode.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr std::size_t kLengthPrefixSize = 2;
constexpr std::size_t kLongestUtf8Sequence = 4;
constexpr std::size_t kMacAddressSize = 6;
constexpr std::uint8_t kErasedByte = 0xFF;
constexpr std::wstring_view kHexDigits = L"0123456789ABCDEF";

bool BeginsWithUtf8Sequence(std::string_view text) {
    for (std::size_t length = 1; length <= kLongestUtf8Sequence; ++length) {
        if (platform::Utf8ToUtf16(text.substr(0, length))) {
            return true;
        }
    }
    return false;
}

}  // namespace

SString SNMPValueToText(const SSNMPValue& value) {
    return SNMPValueToText(value, SIZE_MAX);
}

SString SNMPValueToText(const SSNMPValue& value, std::size_t longest) {
    platform::ByteView bytes = value.getData();
    if (!value.isString() || std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == kErasedByte; })) {
        return {};
    }
    if (bytes.size() >= kLengthPrefixSize && !BeginsWithUtf8Sequence(platform::AsText(bytes))) {
        bytes = bytes.subspan(kLengthPrefixSize);
    }
    const std::string_view whole = platform::AsText(bytes);
    if (!platform::Utf8ToUtf16(whole, 0)) {
        return {};
    }
    // Blanks and quotes are single bytes in UTF-8, and no byte of another character, so they are trimmed before the
    // text is decoded, and only what is kept of it is decoded.
    constexpr std::string_view kTrimmed = " \t\"";
    std::string_view text = whole.substr(0, whole.find('\0'));
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(kTrimmed)));
    text = text.substr(0, text.find_last_not_of(kTrimmed) + 1);
    const std::optional<std::u16string> units = platform::Utf8ToUtf16(text, longest);
    return units ? SString(units->begin(), units->end()) : SString();
}

SString FormatMACAddress(const SSNMPValue& value) {
    SString text;
    if (value.isString() && value.getData().size() == kMacAddressSize) {
        for (const std::uint8_t byte : value.getData()) {
            if (!text.empty()) {
                text += L' ';
            }
            text += kHexDigits[byte >> 4];
            text += kHexDigits[byte & 0x0F];
        }
    }
    return text;
}

}  // namespace QuorvelFramework::SNMPSDK2
