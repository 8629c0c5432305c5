#include "search/AddressText.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <optional>
#include <tuple>

#include "Cmn/Common/Digits.h"
#include "Cmn/NetSDK/SIPAddress.h"

namespace search {
namespace {

using QuorvelFramework::NetSDK::SAddressFamily;
using QuorvelFramework::NetSDK::SIPAddress;

constexpr int kDecimal = 10;
constexpr size_t kOctetDigits = 3;
constexpr long kLargestOctet = 255;

using Groups = std::array<std::wstring_view, 4>;

// Further dots stay in the last group.
std::optional<Groups> CutAtDots(std::wstring_view text) {
    Groups groups;
    for (size_t index = 0; index + 1 < groups.size(); ++index) {
        const size_t dot = text.find(L'.');
        if (dot == std::wstring_view::npos) {
            return std::nullopt;
        }
        groups[index] = text.substr(0, dot);
        text.remove_prefix(dot + 1);
    }
    groups.back() = text;
    return groups;
}

long DecimalValue(std::wstring_view digits) {
    return std::wcstol(std::wstring(digits).c_str(), nullptr, kDecimal);
}

bool IsOctet(std::wstring_view group) {
    return !group.empty() && group.size() <= kOctetDigits && std::all_of(group.begin(), group.end(), IsDecimalDigit) &&
           DecimalValue(group) <= kLargestOctet;
}

std::wstring FormatOctet(std::wstring_view group, bool zeroPad) {
    std::wstring octet(group);
    if (zeroPad) {
        octet.insert(0, kOctetDigits - std::min(kOctetDigits, octet.size()), L' ');
        std::replace(octet.begin(), octet.end(), L' ', L'0');
    } else {
        std::erase(octet, L' ');
    }
    return octet;
}

std::wstring Dotted(const IPAddressOctets& octets) {
    const auto strip = IPRangeIterator::StripLeadingZeros;
    return strip(octets.octet1) + L'.' + strip(octets.octet2) + L'.' + strip(octets.octet3) + L'.' +
           strip(octets.octet4);
}

auto InOrder(const IPAddressOctets& octets) {
    return std::tie(octets.octet1, octets.octet2, octets.octet3, octets.octet4);
}

}  // namespace

bool IsDecimalDigit(wchar_t character) {
    return QuorvelFramework::DigitValue(character, kDecimal).has_value();
}

bool IsIPv4Address(std::wstring_view text) {
    const std::optional<Groups> groups = CutAtDots(text);
    return groups && !text.starts_with(L'0') && std::all_of(groups->begin(), groups->end(), IsOctet);
}

bool IsIPv6Address(std::wstring_view text) {
    constexpr std::wstring_view kLinkLocalStart = L"fe80";
    const bool isGlobal = text.starts_with(L'2') || text.starts_with(L'3');
    const bool isLinkLocal =
        QuorvelFramework::CompareNoCase(text.substr(0, kLinkLocalStart.size()), kLinkLocalStart) == 0;
    return (isGlobal || isLinkLocal) && SIPAddress::FromString(text, SAddressFamily::IPv6);
}

IPAddressOctets SplitIPAddress(std::wstring_view text, bool zeroPad) {
    const std::optional<Groups> groups = CutAtDots(text);
    if (!groups) {
        return {};
    }
    const auto octet = [&](size_t index) { return FormatOctet((*groups)[index], zeroPad); };
    return {true, octet(0), octet(1), octet(2), octet(3)};
}

std::wstring WithoutBroadcastAddress(std::wstring_view address) {
    IPAddressOctets octets = SplitIPAddress(address, true);
    if (octets.octet4 != L"255") {
        return std::wstring(address);
    }
    octets.octet4 = L"254";
    return Dotted(octets);
}

std::wstring IPRangeIterator::Next() {
    current = IncrementAddress(current);
    if (!IsInRange(current, start, end)) {
        current.clear();
    }
    return current;
}

std::wstring IPRangeIterator::IncrementAddress(std::wstring_view address) {
    IPAddressOctets octets = SplitIPAddress(address, true);
    if (!octets.valid) {
        return {};
    }
    for (std::wstring* octet : {&octets.octet4, &octets.octet3, &octets.octet2, &octets.octet1}) {
        *octet = IncrementOctet(*octet);
        if (*octet != L"0") {
            return Dotted(octets);
        }
    }
    return {};
}

std::wstring IPRangeIterator::IncrementOctet(const std::wstring& octet) {
    const long value = DecimalValue(octet);
    return value == kLargestOctet ? L"0" : std::to_wstring(static_cast<unsigned long>(value) + 1);
}

std::wstring IPRangeIterator::StripLeadingZeros(const std::wstring& octet) {
    const auto last = [&](size_t count) { return octet.substr(octet.size() - std::min(count, octet.size())); };
    if (octet.starts_with(L"00")) {
        return last(1);
    }
    return octet.starts_with(L'0') ? last(2) : octet;
}

bool IPRangeIterator::IsInRange(std::wstring_view address, std::wstring_view first, std::wstring_view last) {
    const IPAddressOctets candidate = SplitIPAddress(address, true);
    const IPAddressOctets lowest = SplitIPAddress(first, true);
    const IPAddressOctets highest = SplitIPAddress(last, true);
    return candidate.valid && lowest.valid && highest.valid && InOrder(lowest) <= InOrder(candidate) &&
           InOrder(candidate) <= InOrder(highest);
}

}  // namespace search
