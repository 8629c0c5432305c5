// Checks and arithmetic on the address texts that users type and that records carry. Nothing here resolves names.
#pragma once

#include <string>
#include <string_view>

namespace search {

bool IsDecimalDigit(wchar_t character);

// Four decimal groups of at most 255. The first may not begin with "0"; the others may.
bool IsIPv4Address(std::wstring_view text);

// A well-formed IPv6 literal of the kinds that printers have: one that begins with "2", "3" or "fe80".
bool IsIPv6Address(std::wstring_view text);

struct IPAddressOctets {
    bool valid = false;  // The text had three dots.
    std::wstring octet1;
    std::wstring octet2;
    std::wstring octet3;
    std::wstring octet4;

    // Without separators. Zero-padded addresses compare as numbers in this form.
    std::wstring Joined() const { return octet1 + octet2 + octet3 + octet4; }
};

// Cuts a text at its first three dots, whatever stands between them. `zeroPad` fills each octet up to three digits.
IPAddressOctets SplitIPAddress(std::wstring_view text, bool zeroPad);

// The address itself, unless it ends in ".255": then the one before it.
std::wstring WithoutBroadcastAddress(std::wstring_view address);

// Walks a range of dotted IPv4 texts. The owner sets all three members first.
struct IPRangeIterator {
    std::wstring start;
    std::wstring end;
    std::wstring current;

    // Steps `current` on and returns it; empty beyond the end.
    std::wstring Next();

    // Empty after 255.255.255.255, and for a text without three dots.
    static std::wstring IncrementAddress(std::wstring_view address);
    static std::wstring IncrementOctet(const std::wstring& octet);
    static std::wstring StripLeadingZeros(const std::wstring& octet);
    static bool IsInRange(std::wstring_view address, std::wstring_view first, std::wstring_view last);
};

}  // namespace search
