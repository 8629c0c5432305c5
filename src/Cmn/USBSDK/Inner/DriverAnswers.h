// Reads what the hub and printing drivers answer. No length inside an answer is believed beyond the answer's end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/Bytes.h"

namespace QuorvelFramework::USBSDK::Inner {

// What is attached to one port of a hub.
struct SPortConnection {
    bool connected = false;
    bool isHub = false;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint8_t manufacturerIndex = 0;
    std::uint8_t productIndex = 0;
    std::uint8_t serialNumberIndex = 0;
    std::uint8_t configurationCount = 0;
};

inline constexpr std::size_t kPortConnectionSize = 35;

std::optional<SPortConnection> ParsePortConnection(platform::ByteView answer);

// From a hub's node information; 0 when that is cut short.
unsigned ParsePortCount(platform::ByteView answer);

// A name comes after the 32-bit size of its whole record. A port's record has the port number in front of both.
enum class SNameRecord { RootHub, Port };

inline constexpr std::size_t kMaxNameRecordSize = 8192;

// The record with room for a terminator only, which is how its size is asked for.
std::size_t EmptyNameRecordSize(SNameRecord record);
// Nothing for a size that leaves no room for a name, or is beyond all reason.
std::optional<std::size_t> ParseNameRecordSize(platform::ByteView answer, SNameRecord record);
std::wstring ParseName(platform::ByteView answer, SNameRecord record);

// The port number and the setup packet, which come back in front of a descriptor.
inline constexpr std::size_t kDescriptorRequestSize = 12;

std::wstring ParseStringDescriptor(platform::ByteView answer);

// How many bytes of identifier to ask for, given the answer (if any) to the request for its size.
std::size_t ParseDeviceIdSize(platform::ByteView answer);

// The identifier's bytes up to its terminator. Leading bytes that would cut or garble the text become "*"; they stay
// in place because hosts and saved lists know identifiers in this form.
std::string ParseDeviceId(platform::ByteView answer, bool startsWithLength);

}  // namespace QuorvelFramework::USBSDK::Inner
