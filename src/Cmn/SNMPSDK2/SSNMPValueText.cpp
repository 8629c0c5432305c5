#include "Cmn/SNMPSDK2/SSNMPValueText.h"

#include <algorithm>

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
    platform::ByteView bytes = value.getData();
    if (!value.isString() || std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == kErasedByte; })) {
        return {};
    }
    if (bytes.size() >= kLengthPrefixSize && !BeginsWithUtf8Sequence(platform::AsText(bytes))) {
        bytes = bytes.subspan(kLengthPrefixSize);
    }
    SSNMPValue content;
    content.setOctetString(bytes);
    SString text = content.asString();
    TrimBlanksAndQuotes(text);
    return text;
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
