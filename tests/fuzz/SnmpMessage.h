// SNMP messages of the fuzzers' inputs, parsed by the SNMP library as a session would parse an agent's datagram, so
// that our code is fed what the library would hand it from the wire. The caller holds the library's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "platform/Bytes.h"

namespace fuzz {

// A v1 or v2c message's PDU, or none when the library refuses the message.
class SnmpMessage {
public:
    explicit SnmpMessage(platform::ByteView message) : m_bytes(message.begin(), message.end()) {
        std::size_t length = m_bytes.size();
        std::vector<u_char> community(m_bytes.size() + 1);
        std::size_t communityLength = community.size();
        long version = 0;
        // The parser only reads, but its interface asks for buffers that it could write to.
        u_char* const start = snmp_comstr_parse(m_bytes.data(), &length, community.data(), &communityLength, &version);
        if (start == nullptr) {
            return;
        }
        m_pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
        m_pdu->version = version;
        if (snmp_pdu_parse(m_pdu, start, &length) != SNMPERR_SUCCESS) {
            snmp_free_pdu(std::exchange(m_pdu, nullptr));
        }
    }
    ~SnmpMessage() { snmp_free_pdu(m_pdu); }
    SnmpMessage(const SnmpMessage&) = delete;
    SnmpMessage& operator=(const SnmpMessage&) = delete;

    snmp_pdu* pdu() const { return m_pdu; }

    // Hands the PDU over to the caller.
    snmp_pdu* release() { return std::exchange(m_pdu, nullptr); }

private:
    std::vector<u_char> m_bytes;
    snmp_pdu* m_pdu = nullptr;
};

// The first message of `input`, as far as its outer length says, which it then drops; none when no whole one is left.
inline std::optional<platform::ByteView> TakeMessage(platform::ByteView& input) {
    std::vector<u_char> copy(input.begin(), input.end());
    const int length = asn_check_packet(copy.data(), copy.size());
    if (length <= 0 || static_cast<std::size_t>(length) > input.size()) {
        return std::nullopt;
    }
    const platform::ByteView message = input.first(static_cast<std::size_t>(length));
    input = input.subspan(message.size());
    return message;
}

}  // namespace fuzz
