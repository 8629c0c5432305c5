// Conversion between the client's UTF-8 and the strings on the wire: UTF-16LE, or code page 437 for old servers.
#pragma once

#include <string>
#include <string_view>

#include "smbport/platform/Mbuf.h"

namespace smb {

// Options of the conversions.
constexpr unsigned kSwapBytes = 0x01;
constexpr unsigned kNoTerminator = 0x02;
constexpr unsigned kDecompose = 0x04;
constexpr unsigned kPrecompose = 0x08;
// A byte that is not valid UTF-8 becomes "%" and two hexadecimal digits.
constexpr unsigned kEscapeInvalid = 0x10;
// Characters that names cannot hold travel as private-use code points.
constexpr unsigned kMapIllegal = 0x20;

// Both answer kInvalid for bad input and kNameTooLong when the output is full. `length` counts the bytes written, also
// then, and never a terminating zero. A zero unit and U+2400 stand for each other.
Error smb_utf16_to_utf8(ByteView input, std::span<char> output, size_t& length, unsigned options);
Error smb_utf8_to_utf16(std::string_view input, std::span<uint8_t> output, size_t& length, unsigned options);

// Ends in a zero unit unless kNoTerminator is given. Empty on error.
Bytes utf8_to_utf16z(std::string_view input, unsigned options);

// The bytes written, 0 on error.
size_t utf16_to_utf8_len(std::span<char> output, ByteView input, unsigned options);

// The bytes before the first zero unit.
size_t utf16_strnlen(ByteView text, size_t maxUnits);

// Both move `input` and `output` past what they used.
Error smb_string_to_wire(std::string_view& input, std::span<uint8_t>& output, unsigned options, bool unicode);
Error smb_string_from_wire(ByteView& input, std::span<char>& output, unsigned options, bool unicode);

// A string of the server as UTF-8, as far as it can be converted.
std::string TakeServerString(ByteView wire, bool unicode);

}  // namespace smb
