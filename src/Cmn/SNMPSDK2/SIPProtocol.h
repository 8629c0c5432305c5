// The address families that a broadcast search covers.
#pragma once

#include <cstdint>

namespace QuorvelFramework::SNMPSDK2 {

enum class SIPProtocol : std::uint32_t { IPv4 = 0, IPv6 = 1, Both = 2 };

}  // namespace QuorvelFramework::SNMPSDK2
