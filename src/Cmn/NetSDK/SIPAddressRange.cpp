#include "Cmn/NetSDK/SIPAddressRange.h"

#include <limits>

namespace QuorvelFramework::NetSDK {

SIPAddressRange::SIPAddressRange(const SIPAddress& first, const SIPAddress& last)
    : m_first(first),
      m_last(last),
      m_valid(first.getFamily() == last.getFamily() && first.getScopeId() == last.getScopeId() && first <= last) {}

SIPAddressRange::Iterator& SIPAddressRange::Iterator::operator++() {
    const bool forward = m_direction == Direction::Forward;
    const auto halves = m_address.getHalves();
    if (!halves) {
        const std::uint32_t number = m_address.toIPv4().value_or(0);
        m_address = SIPAddress(forward ? number + 1 : number - 1);
        return *this;
    }
    auto [low, high] = *halves;
    if (forward) {
        high += low == std::numeric_limits<std::uint64_t>::max() ? 1 : 0;
        ++low;
    } else {
        high -= low == 0 ? 1 : 0;
        --low;
    }
    m_address = SIPAddress(low, high, m_address.getScopeId());
    return *this;
}

}  // namespace QuorvelFramework::NetSDK
