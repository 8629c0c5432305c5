#include "Cmn/NetSDK/SIPAddress.h"

#include <algorithm>

#include "platform/Bytes.h"

namespace QuorvelFramework::NetSDK {
namespace {

constexpr std::size_t kHalfSize = SIPAddress::kSizeV6 / 2;
constexpr std::uint64_t kV4MappedTag = 0xFFFF;

}  // namespace

SIPAddress::SIPAddress(std::uint32_t hostOrderIPv4) {
    platform::StoreBigEndian(m_address.data(), hostOrderIPv4);
}

SIPAddress::SIPAddress(std::uint64_t low, std::uint64_t high, std::uint32_t scopeId)
    : m_family(SAddressFamily::IPv6), m_scopeId(scopeId) {
    platform::StoreBigEndian(m_address.data(), high);
    platform::StoreBigEndian(m_address.data() + kHalfSize, low);
}

SIPAddress SIPAddress::BroadcastV4() {
    return SIPAddress(0xFFFFFFFFU);
}

std::optional<SIPAddress> SIPAddress::FromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() == kSizeV4) {
        return SIPAddress(platform::LoadBigEndian<std::uint32_t>(bytes.data()));
    }
    return FromBytesV6(bytes, 0);
}

std::optional<SIPAddress> SIPAddress::FromBytesV6(std::span<const std::uint8_t> bytes, std::uint32_t scopeId) {
    if (bytes.size() != kSizeV6) {
        return std::nullopt;
    }
    SIPAddress address(SAddressFamily::IPv6);
    std::copy(bytes.begin(), bytes.end(), address.m_address.begin());
    address.m_scopeId = scopeId;
    return address;
}

bool SIPAddress::setScopeId(std::uint32_t scopeId) {
    if (isIPv6()) {
        m_scopeId = scopeId;
    }
    return isIPv6();
}

std::optional<SIPAddress::Halves> SIPAddress::getHalves() const {
    if (!isIPv6()) {
        return std::nullopt;
    }
    return Halves{.low = platform::LoadBigEndian<std::uint64_t>(data() + kHalfSize),
                  .high = platform::LoadBigEndian<std::uint64_t>(data())};
}

std::optional<std::uint32_t> SIPAddress::toIPv4() const {
    const auto halves = getHalves();
    const bool compatible = halves && halves->high == 0 && halves->low >> 32 == 0 && halves->low > 1;
    if (!compatible && !isV4Mapped()) {
        return std::nullopt;
    }
    return platform::LoadBigEndian<std::uint32_t>(bytes().last(kSizeV4).data());
}

bool SIPAddress::copyPrefix64(const SIPAddress& other) {
    if (!isIPv6() || !other.isIPv6()) {
        return false;
    }
    std::copy_n(other.m_address.begin(), kHalfSize, m_address.begin());
    return true;
}

bool SIPAddress::isUnspecified() const {
    return m_address == decltype(m_address){};
}

bool SIPAddress::isBroadcastV4() const {
    return *this == BroadcastV4();
}

// ::1 and 127.0.0.0/8
bool SIPAddress::isLoopback() const {
    const auto halves = getHalves();
    return halves ? halves->high == 0 && halves->low == 1 : m_address[0] == 127;
}

// fe80::/10 and 169.254.0.0/16
bool SIPAddress::isLinkLocal() const {
    const auto prefix = platform::LoadBigEndian<std::uint16_t>(data());
    return isIPv6() ? (prefix & 0xFFC0) == 0xFE80 : prefix == 0xA9FE;
}

// ff00::/8 and 224.0.0.0/4
bool SIPAddress::isMulticast() const {
    constexpr std::uint8_t kMulticastV6 = 0xFF;
    constexpr std::uint8_t kMulticastV4 = 0xE0;
    constexpr std::uint8_t kMaskV4 = 0xF0;
    return isIPv6() ? m_address[0] == kMulticastV6 : (m_address[0] & kMaskV4) == kMulticastV4;
}

bool SIPAddress::isV4Mapped() const {
    const auto halves = getHalves();
    return !halves || (halves->high == 0 && halves->low >> 32 == kV4MappedTag);
}

bool IsAddressAsked(const SIPAddress& asked, const SIPAddress& sender) {
    if (asked.isV4Mapped() && sender.isV4Mapped()) {
        return asked.toIPv4() == sender.toIPv4();
    }
    if (asked.getFamily() != sender.getFamily() || !std::ranges::equal(asked.bytes(), sender.bytes())) {
        return false;
    }
    const std::uint32_t askedZone = asked.getScopeId();
    const std::uint32_t senderZone = sender.getScopeId();
    return !asked.isLinkLocal() || askedZone == 0 || senderZone == 0 || askedZone == senderZone;
}

}  // namespace QuorvelFramework::NetSDK
