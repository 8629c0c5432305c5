// The sender of a PDU, which only the Windows build's transports record.
#include "Cmn/SNMPSDK2/SSNMPPdu.h"

#include <algorithm>

#include "Cmn/NetSDK/SEndpoint.h"
#include "Cmn/SNMPSDK2/NetSnmp.h"

namespace QuorvelFramework::SNMPSDK2 {

bool SSNMPPdu::getRemoteEndpoint(NetSDK::SEndpoint& remote) const {
    constexpr int kLengthV4 = sizeof(sockaddr_in);
    constexpr int kLengthV6 = sizeof(sockaddr_in6);
    if (isNull() || m_pdu->transport_data == nullptr || m_pdu->transport_data_length < kLengthV4) {
        return false;
    }
    // The library's record begins with the sender's address, and may have more after it.
    const auto* const address = static_cast<const sockaddr*>(m_pdu->transport_data);
    const int length = std::min(address->sa_family == AF_INET6 ? kLengthV6 : kLengthV4, m_pdu->transport_data_length);
    const auto sender = NetSDK::SEndpoint::FromSockAddr(address, length);
    if (sender) {
        remote = *sender;
    }
    return sender.has_value();
}

}  // namespace QuorvelFramework::SNMPSDK2
