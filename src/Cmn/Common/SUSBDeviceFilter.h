// The kinds of device that a search looks for.
#pragma once

#include <cstdint>

namespace QuorvelFramework::Common {

// The bits of a device-kind mask, in network and USB searches alike.
inline constexpr std::uint32_t kDeviceKindAny = 0x1;
inline constexpr std::uint32_t kDeviceKindScanner = 0x2;
inline constexpr std::uint32_t kDeviceKindFax = 0x4;
inline constexpr std::uint32_t kDeviceKindFax2 = 0x8;
inline constexpr std::uint32_t kDeviceKindFax3 = 0x10;
inline constexpr std::uint32_t kAllDeviceKinds =
    kDeviceKindAny | kDeviceKindScanner | kDeviceKindFax | kDeviceKindFax2 | kDeviceKindFax3;

struct SUSBDeviceFilter {
    std::uint32_t kindMask = kAllDeviceKinds;
};

}  // namespace QuorvelFramework::Common
