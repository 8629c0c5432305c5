// The packets of the NetBIOS session service (RFC 1002, section 4.3), and the address records that name its ends.
#pragma once

#include <optional>

#include "smbport/platform/Socket.h"

namespace smb {

enum class PacketType : uint8_t {
    Message = 0x00,
    SessionRequest = 0x81,
    PositiveResponse = 0x82,
    NegativeResponse = 0x83,
    Retarget = 0x84,
    KeepAlive = 0x85,
};

using PacketHeaderBytes = std::array<uint8_t, 4>;
constexpr size_t kMaxPacketLength = 0x1FFFF;

struct PacketHeader {
    PacketType type = PacketType::Message;
    size_t length = 0;
};

// Nothing for an unknown type or flag, after which the stream cannot be trusted.
std::optional<PacketHeader> ParsePacketHeader(const PacketHeaderBytes& bytes);

// Puts the header in front of the body.
Error FramePacket(PacketType type, Chain& body);

// The records have the form of NetBiosAddress, and at least its size.
SocketAddress HostOf(ByteView record);

// The labels of the record's name with their end. Nothing when there are none or they run beyond the record.
std::optional<ByteView> EncodedNameOf(ByteView record);

// Where the body of a retarget response sends the client.
std::optional<SocketAddress> ParseRetarget(ByteView body);

}  // namespace smb
