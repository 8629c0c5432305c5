// An IPv4 address, or an IPv6 address with its scope: a plain value with its text forms, order and classes.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework::NetSDK {

enum class SAddressFamily : std::uint32_t { IPv4 = 0, IPv6 = 1 };

class SIPAddress {
public:
    static constexpr std::size_t kSizeV4 = 4;
    static constexpr std::size_t kSizeV6 = 16;

    // `high` is the first eight bytes of an IPv6 address, `low` the last eight.
    struct Halves {
        std::uint64_t low;
        std::uint64_t high;
    };

    // The unspecified address, 0.0.0.0 or ::.
    SIPAddress() = default;
    explicit SIPAddress(SAddressFamily family) : m_family(family) {}
    explicit SIPAddress(std::uint32_t hostOrderIPv4);
    SIPAddress(std::uint64_t low, std::uint64_t high, std::uint32_t scopeId);

    static SIPAddress BroadcastV4();

    // From 4 or 16 bytes in network order.
    static std::optional<SIPAddress> FromBytes(std::span<const std::uint8_t> bytes);
    static std::optional<SIPAddress> FromBytesV6(std::span<const std::uint8_t> bytes, std::uint32_t scopeId);

    // Four decimal parts, or an IPv6 text with optional brackets and "%" scope.
    static std::optional<SIPAddress> FromString(std::wstring_view text);
    static std::optional<SIPAddress> FromString(std::wstring_view text, SAddressFamily family);

    // A literal address, or else the lowest address of the host of that name. Blocks while the name is resolved.
    static std::optional<SIPAddress> FromStringOrHost(std::wstring_view text);

    SAddressFamily getFamily() const { return m_family; }
    bool isIPv6() const { return m_family == SAddressFamily::IPv6; }
    std::uint32_t getScopeId() const { return m_scopeId; }

    // False, and no change, for an IPv4 address.
    bool setScopeId(std::uint32_t scopeId);

    const std::uint8_t* data() const { return m_address.data(); }
    std::size_t size() const { return isIPv6() ? kSizeV6 : kSizeV4; }
    std::span<const std::uint8_t> bytes() const { return {data(), size()}; }

    // Nothing for an IPv4 address.
    std::optional<Halves> getHalves() const;

    // In host order; also of an IPv4-mapped or IPv4-compatible IPv6 address.
    std::optional<std::uint32_t> toIPv4() const;

    // Takes over the other's /64 prefix. False, and no change, unless both are IPv6.
    bool copyPrefix64(const SIPAddress& other);

    bool isUnspecified() const;
    bool isBroadcastV4() const;
    bool isLoopback() const;
    bool isLinkLocal() const;
    bool isMulticast() const;
    bool isV4Mapped() const;  // every IPv4 address counts

    SString toString(bool withScope = true) const;

    // IPv4 before IPv6, then by bytes, then by scope.
    auto operator<=>(const SIPAddress&) const = default;  // NOLINT(modernize-use-nullptr): sees the hidden "!= 0"

private:
    SAddressFamily m_family = SAddressFamily::IPv4;
    std::array<std::uint8_t, kSizeV6> m_address{};  // network order; the bytes beyond size() stay zero
    std::uint32_t m_scopeId = 0;
};

// Whether a message that came from `sender` came from the address that was asked, `asked`: the same address, where an
// IPv4 address and its mapped IPv6 form are one. A zone says only which link an address is on, and only a link-local
// address can stand for another host on each link. So where none was asked, the system chose the link and any zone is
// that link's; where the system gives none, nothing says that the sender is on another link. Another address of the
// same device is not the one asked: nothing tells it from another host's.
bool IsAddressAsked(const SIPAddress& asked, const SIPAddress& sender);

}  // namespace QuorvelFramework::NetSDK
