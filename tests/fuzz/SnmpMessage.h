// SNMP messages of the fuzzers' inputs, of every version, parsed by the SNMP library as a session would parse an
// agent's datagram, so that our code is fed what the library would hand it from the wire. The caller holds the
// library's lock.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "platform/Bytes.h"

namespace fuzz {

// The engine and the user that v3 messages are parsed for: "admin" with the pass phrase of RFC 3414, A.3.1, whose
// key the library holds as a session's would, so that a message signed with it passes the library's checks.
inline constexpr char kEngineId[] = "fuzz-engine";
inline constexpr char kUserName[] = "admin";
inline constexpr char kPassPhrase[] = "maplesyrup";

// What the library sends for the session while it parses, such as a report to the sender of a message that has failed
// its checks, goes nowhere.
inline int SendNowhere(netsnmp_transport* /*transport*/, const void* /*bytes*/, int size, void** /*to*/,
                       int* /*toLength*/) {
    return size;
}

inline int CloseNothing(netsnmp_transport* /*transport*/) {
    return 0;
}

// The library's handle of a session of any version, which the messages are parsed for as the library parses a
// session's datagrams: with that handle the library also handles the security errors of v3 messages, and calls the
// session's own callback for a message that fails its signature check. Made once; the caller holds the lock.
inline void* ParsingHandle() {
    static void* const handle = [] {
        snmp_session made;
        snmp_sess_init(&made);
        made.version = SNMP_VERSION_3;
        made.flags |= SNMP_FLAGS_DONT_PROBE;
        made.securityModel = SNMP_SEC_MODEL_USM;
        made.securityName = const_cast<char*>(kUserName);
        made.securityNameLen = sizeof(kUserName) - 1;
        made.securityLevel = SNMP_SEC_LEVEL_AUTHNOPRIV;
        made.securityAuthProto = usmHMACMD5AuthProtocol;
        made.securityAuthProtoLen = std::size(usmHMACMD5AuthProtocol);
        made.securityPrivProto = usmNoPrivProtocol;
        made.securityPrivProtoLen = std::size(usmNoPrivProtocol);
        made.securityAuthKeyLen = sizeof(made.securityAuthKey);
        generate_Ku(made.securityAuthProto, made.securityAuthProtoLen, reinterpret_cast<const u_char*>(kPassPhrase),
                    sizeof(kPassPhrase) - 1, made.securityAuthKey, &made.securityAuthKeyLen);
        made.securityEngineID = reinterpret_cast<u_char*>(const_cast<char*>(kEngineId));
        made.securityEngineIDLen = sizeof(kEngineId) - 1;
        // The library owns the transport from here on, and the session adds the user and its key.
        auto* const transport = static_cast<netsnmp_transport*>(calloc(1, sizeof(netsnmp_transport)));
        transport->sock = -1;
        transport->flags = NETSNMP_TRANSPORT_FLAG_OPENED;
        transport->msgMaxSize = SNMP_MAX_PACKET_LEN;
        transport->f_send = SendNowhere;
        transport->f_close = CloseNothing;
        void* const added =
            snmp_sess_add_ex(&made, transport, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (added == nullptr) {
            std::abort();
        }
        snmp_sess_session(added)->version = SNMP_DEFAULT_VERSION;  // so that each message is parsed in its own
        return added;
    }();
    return handle;
}

inline snmp_session& ParsingSession() {
    return *snmp_sess_session(ParsingHandle());
}

// A message's PDU, or none when the library refuses the message. Of v3 messages, those that the user above may
// read: reports without a signature, and answers signed with its key.
class SnmpMessage {
public:
    explicit SnmpMessage(platform::ByteView message)
        : m_bytes(std::max<std::size_t>(message.size(), SNMP_MAX_RCV_MSG_SIZE)) {
        // In the buffer that the library receives a datagram in. Its parse of v3 security parameters reads past the
        // end of a message whose parameters claim more than the message holds, within that buffer.
        std::ranges::copy(message, m_bytes.begin());
        snmp_session& session = ParsingSession();
        m_pdu = snmp_pdu_create(SNMP_MSG_RESPONSE);
        // The parser only reads, but its interface asks for a buffer that it could write to.
        if (snmp_parse(static_cast<session_list*>(ParsingHandle()), &session, m_pdu, m_bytes.data(), message.size()) !=
            SNMPERR_SUCCESS) {
            snmp_free_pdu(std::exchange(m_pdu, nullptr));
        }
        session.s_snmp_errno = SNMPERR_SUCCESS;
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
