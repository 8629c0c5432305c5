// How much of a text that a device tells about itself is kept, where it goes into a description or a record. A
// neighbour that answers with texts as long as a datagram holds, from thousands of addresses, would otherwise fill the
// host: a record repeats its model in seven members, and a search holds thousands of records at once.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace QuorvelFramework::Common {

// The names, descriptions and serial numbers are DisplayStrings, which their MIBs hold to 255 octets: no more UTF-16
// units than that, so a text that keeps to its MIB is never cut. The model and the manufacturer, which come out of the
// identifier, and the maker's extended identifier, which a USB printer gives in 255 bytes, have the same bound.
inline constexpr std::size_t kLongestDeviceText = 255;

// An IEEE 1284 identifier may be 65535 bytes long. Its fields come well before this, and what reads the identifier of
// a record reads no further.
inline constexpr std::size_t kLongestDeviceId = 4095;

// The start of a text with at most `longest` UTF-16 units, which leaves no half of a surrogate pair at its end.
inline std::wstring_view FirstUnits(std::wstring_view text, std::size_t longest) {
    constexpr wchar_t kFirstHighSurrogate = 0xD800;
    constexpr wchar_t kLastHighSurrogate = 0xDBFF;
    if (text.size() <= longest) {
        return text;
    }
    const wchar_t last = longest > 0 ? text[longest - 1] : L'\0';
    return text.substr(0, last >= kFirstHighSurrogate && last <= kLastHighSurrogate ? longest - 1 : longest);
}

// A text that is cut is made anew at its kept size: cut in place it would keep a buffer for its whole length, which
// a device can make a datagram long, for as long as the record lives. So is one that was cut or trimmed in place
// before, and has room for more than the bound.
inline void KeepFirstUnits(std::wstring& text, std::size_t longest) {
    if (text.capacity() > longest) {
        text = std::wstring(FirstUnits(text, longest));
    }
}

// The same, for a text as it is read, before it is copied or moved anywhere.
inline std::wstring KeptFirstUnits(std::wstring text, std::size_t longest) {
    KeepFirstUnits(text, longest);
    return text;
}

}  // namespace QuorvelFramework::Common
