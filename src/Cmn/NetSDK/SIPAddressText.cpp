// The text forms of SIPAddress.
#include <algorithm>
#include <vector>

#include "Cmn/Common/Digits.h"
#include "Cmn/Common/Format.h"
#include "Cmn/NetSDK/SIPAddress.h"
#include "platform/Bytes.h"

namespace QuorvelFramework::NetSDK {
namespace {

using platform::Bytes;
using platform::ByteView;

constexpr auto kNotFound = std::wstring_view::npos;
constexpr std::size_t kGroupSize = 2;
constexpr std::size_t kGroupCount = SIPAddress::kSizeV6 / kGroupSize;
constexpr std::uint32_t kMaxGroup = 0xFFFF;
constexpr std::uint32_t kMaxPart = 0xFF;

// Finds an empty field wherever a separator stands at either end or next to another, so "1..2"
// gives "1", "" and "2", and an empty text gives one empty field. ParseField refuses empty fields,
// which is why its callers need no check of their own for stray separators. The fields are views
// into the caller's text.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator) {
    std::vector<std::wstring_view> fields;
    for (auto end = text.find(separator); end != kNotFound; end = text.find(separator)) {
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    fields.push_back(text);
    return fields;
}

// Tests each step against the maximum before it is stored, so the value never exceeds the maximum
// and the 32-bit product can't overflow, however long the text is. With base 10 and a maximum of
// 255, "256" gets to 25 and is then refused, as 25 * 10 + 6 = 256.
std::optional<std::uint32_t> ParseField(std::wstring_view text, unsigned base, std::uint32_t maximum) {
    std::uint32_t value = 0;
    for (const wchar_t character : text) {
        const auto digit = DigitValue(character, base);
        if (!digit || value * base + *digit > maximum) {
            return std::nullopt;
        }
        value = value * base + *digit;
    }
    return text.empty() ? std::nullopt : std::optional(value);
}

// White space ends an IPv4 text, and whatever follows is ignored.
std::wstring_view UpToWhiteSpace(std::wstring_view text) {
    return text.substr(0, text.find_first_of(L" \t\n\v\f\r"));
}

// Adds each byte as soon as its part is read, and checks the number of parts last. After a failure
// `bytes` may therefore hold some of them, and both callers throw it away.
bool AppendDotted(Bytes& bytes, std::wstring_view text) {
    const auto parts = Split(UpToWhiteSpace(text), L'.');
    for (const std::wstring_view part : parts) {
        // A leading zero could mean octal and is refused, but for "09...", which is read as decimal.
        const bool looksOctal = part.size() > 1 && part[0] == L'0' && part[1] != L'9';
        const auto value = ParseField(part, 10, kMaxPart);
        if (looksOctal || !value) {
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return parts.size() == SIPAddress::kSizeV4;
}

// Groups with single colons between them; the text may be empty. The last may be an IPv4 text where that is allowed.
std::optional<Bytes> ParseGroups(std::wstring_view text, bool allowDotted) {
    Bytes bytes;
    if (text.empty()) {
        return bytes;
    }
    // The number of groups isn't limited here. ParseBareIPv6 checks it where there is a gap;
    // without one the bytes go on to FromBytesV6 however many they are.
    const auto groups = Split(text, L':');
    // Must loop by reference: the test for the last group compares addresses, and a copy would
    // never be equal to the vector's own element.
    for (const std::wstring_view& group : groups) {
        if (const auto value = ParseField(group, 16, kMaxGroup)) {
            bytes.push_back(static_cast<std::uint8_t>(*value >> 8));
            bytes.push_back(static_cast<std::uint8_t>(*value));
        } else if (!allowDotted || &group != &groups.back() || !AppendDotted(bytes, group)) {
            return std::nullopt;
        }
    }
    return bytes;
}

std::optional<Bytes> ParseBareIPv6(std::wstring_view text) {
    if (UpToWhiteSpace(text).find(L'.') != kNotFound) {
        text = UpToWhiteSpace(text);
    }
    // Only the first gap is looked for. A second one leaves an empty group in the tail, as in
    // "1::2::3", and ParseGroups refuses that.
    const auto gap = text.find(L"::");
    if (gap == kNotFound) {
        return ParseGroups(text, true);
    }
    auto head = ParseGroups(text.substr(0, gap), false);
    const auto tail = ParseGroups(text.substr(gap + 2), true);
    // The gap stands for at least one group.
    if (!head || !tail || head->size() + tail->size() >= SIPAddress::kSizeV6) {
        return std::nullopt;
    }
    // Growing the head fills the gap with zero bytes. For "1::2" the head goes from 2 bytes to 14,
    // and the 2 bytes of the tail make it 16.
    head->resize(SIPAddress::kSizeV6 - tail->size());
    head->insert(head->end(), tail->begin(), tail->end());
    return head;
}

// Takes off the brackets first and then the scope, so the scope belongs inside them: "[fe80::1%3]"
// gives the address fe80::1 with scope 3.
std::optional<SIPAddress> ParseIPv6(std::wstring_view text) {
    if (text.starts_with(L'[')) {
        if (!text.ends_with(L']')) {
            return std::nullopt;
        }
        // The text starts with one bracket and ends with the other, so it has at least two
        // characters and the length can't wrap below zero.
        text = text.substr(1, text.size() - 2);
    }
    std::uint32_t scopeId = 0;
    const auto percent = text.find(L'%');
    if (percent != kNotFound) {
        if (percent + 1 == text.size()) {
            return std::nullopt;
        }
        // A scope that is no number, such as an interface's name, counts as none.
        scopeId = static_cast<std::uint32_t>(ParseNumber(text.substr(percent + 1), 10));
    }
    // Without a scope `percent` is npos, and the whole text is taken.
    const auto bytes = ParseBareIPv6(text.substr(0, percent));
    return bytes ? SIPAddress::FromBytesV6(*bytes, scopeId) : std::nullopt;
}

std::optional<SIPAddress> ParseIPv4(std::wstring_view text) {
    Bytes bytes;
    return AppendDotted(bytes, text) ? SIPAddress::FromBytes(bytes) : std::nullopt;
}

// Takes an empty text as the sign that no number has been written yet. No numbers give an empty
// text, which IPv6Text relies on when its gap is at either end.
template <class Number>
std::wstring Join(std::span<const Number> numbers, unsigned base, const wchar_t* separator) {
    std::wstring text;
    for (const Number number : numbers) {
        text += text.empty() ? L"" : separator;
        text += ToDigits(number, base);
    }
    return text;
}

// Taking the last four bytes serves both a plain IPv4 address and one held at the end of an IPv6
// address.
std::wstring DottedText(ByteView bytes) {
    return Join(bytes.last(SIPAddress::kSizeV4), 10, L".");
}

struct ZeroRun {
    std::size_t start = 0;
    std::size_t length = 0;
};

// Of equally long runs the first.
ZeroRun LongestZeroRun(std::span<const std::uint16_t> groups) {
    ZeroRun longest;
    std::size_t length = 0;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        length = groups[index] == 0 ? length + 1 : 0;
        if (length > longest.length) {
            // The run ends at `index`, so three zeros that end at index 3 start at 3 + 1 - 3 = 1.
            longest = {index + 1 - length, length};
        }
    }
    return longest;
}

std::wstring IPv6Text(ByteView bytes) {
    std::array<std::uint16_t, kGroupCount> storage{};
    for (std::size_t index = 0; index < kGroupCount; ++index) {
        storage[index] = platform::LoadBigEndian<std::uint16_t>(&bytes[index * kGroupSize]);
    }
    const std::span<const std::uint16_t> groups = storage;
    const ZeroRun run = LongestZeroRun(groups);
    // A single zero group is written as 0; only two or more are shortened to a gap.
    if (run.length < 2) {
        return Join(groups, 16, L":");
    }
    // The length has to be exactly six: ::1 has a run of seven and stays hexadecimal.
    if (run.start == 0 && run.length == 6) {
        return L"::" + DottedText(bytes);
    }
    if (run.start == 0 && run.length == 5 && groups[5] == kMaxGroup) {
        return L"::ffff:" + DottedText(bytes);
    }
    // Either side may be empty: eight zero groups give just "::".
    return Join(groups.first(run.start), 16, L":") + L"::" + Join(groups.subspan(run.start + run.length), 16, L":");
}

}  // namespace

std::optional<SIPAddress> SIPAddress::FromString(std::wstring_view text) {
    const auto address = FromString(text, SAddressFamily::IPv4);
    return address ? address : FromString(text, SAddressFamily::IPv6);
}

std::optional<SIPAddress> SIPAddress::FromString(std::wstring_view text, SAddressFamily family) {
    text = text.substr(0, text.find(L'\0'));
    return family == SAddressFamily::IPv6 ? ParseIPv6(text) : ParseIPv4(text);
}

SString SIPAddress::toString(bool withScope) const {
    std::wstring text = isIPv6() ? IPv6Text(bytes()) : DottedText(bytes());
    if (withScope && m_scopeId != 0) {
        text += L'%';
        text += ToDigits(m_scopeId, 10);
    }
    return text;
}

}  // namespace QuorvelFramework::NetSDK
