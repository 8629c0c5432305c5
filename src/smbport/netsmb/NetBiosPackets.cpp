#include "smbport/netsmb/NetBiosPackets.h"

#include <algorithm>
#include <cstring>

#include "smbport/netsmb/ControlRecords.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr unsigned kTypeShift = 24;
constexpr uint32_t kReservedFlags = 0x00FE0000;

}  // namespace

std::optional<PacketHeader> ParsePacketHeader(const PacketHeaderBytes& bytes) {
    const auto word = platform::LoadBigEndian<uint32_t>(bytes.data());
    const auto type = static_cast<PacketType>(word >> kTypeShift);
    if ((word & kReservedFlags) != 0) {
        DebugPrint("!ERROR! %s: bad nb header received 0x%x (MBZ flag set)\n", "nbssn_recvhdr", word);
        return std::nullopt;
    }
    if (type != PacketType::Message && (type < PacketType::SessionRequest || type > PacketType::KeepAlive)) {
        DebugPrint("!ERROR! %s: bad nb header received 0x%x (bogus type)\n", "nbssn_recvhdr", word);
        return std::nullopt;
    }
    return PacketHeader{type, word & kMaxPacketLength};
}

Error FramePacket(PacketType type, Chain& body) {
    const size_t length = body->packetLength;
    if (length > kMaxPacketLength) {
        return kFileTooBig;
    }
    if (smbp_mbuf_prepend(body, sizeof(PacketHeaderBytes)) != kOk) {
        return kNoBuffer;
    }
    platform::StoreBigEndian<uint32_t>(body->data, static_cast<uint32_t>(type) << kTypeShift | length);
    return kOk;
}

SocketAddress HostOf(ByteView record) {
    SocketAddress host;
    std::memcpy(&host, &record[offsetof(NetBiosAddress, host)], sizeof(host));
    return host;
}

std::optional<ByteView> EncodedNameOf(ByteView record) {
    const ByteView labels = record.subspan(offsetof(NetBiosAddress, name));
    size_t end = 0;
    while (end < labels.size() && labels[end] != 0) {
        end += 1 + labels[end];
    }
    if (end == 0 || end >= labels.size()) {
        return std::nullopt;
    }
    return labels.first(end + 1);
}

std::optional<SocketAddress> ParseRetarget(ByteView body) {
    SocketAddress host;
    if (body.size() != host.address.size() + host.port.size()) {
        return std::nullopt;
    }
    std::ranges::copy(body.first(host.address.size()), host.address.begin());
    std::ranges::copy(body.last(host.port.size()), host.port.begin());
    return host;
}

}  // namespace smb
