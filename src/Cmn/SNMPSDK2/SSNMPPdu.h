// An SNMP request or response. One thread uses a PDU at a time.
#pragma once

#include <cstdint>

#include "Cmn/SNMPSDK2/SSNMPVarBindList.h"

struct snmp_pdu;

namespace QuorvelFramework::NetSDK {
class SEndpoint;
}

namespace QuorvelFramework::SNMPSDK2 {

enum class SSNMPPduType : std::uint32_t { None, Get, GetNext, Response, Set, GetBulk };

// From TooBig on, each is one more than its number in RFC 3416.
enum class SSNMPErrorStatus : std::uint32_t {
    NoError,
    Unknown,
    TooBig,
    NoSuchName,
    BadValue,
    ReadOnly,
    GenErr,
    NoAccess,
    WrongType,
    WrongLength,
    WrongEncoding,
    WrongValue,
    NoCreation,
    InconsistentValue,
    ResourceUnavailable,
    CommitFailed,
    UndoFailed,
    AuthorizationError,
    NotWritable,
    InconsistentName,
};

class SSNMPPdu {
public:
    SSNMPPdu() = default;

    // A new PDU has a request id of its own, which its copies keep.
    explicit SSNMPPdu(SSNMPPduType type);

    // Wraps the PDU of a library callback without owning it. Whoever keeps it beyond the callback copies it.
    explicit SSNMPPdu(snmp_pdu* borrowed) { hold(borrowed, false); }

    SSNMPPdu(const SSNMPPdu& other) { *this = other; }
    SSNMPPdu& operator=(const SSNMPPdu& other);
    ~SSNMPPdu() { release(); }

    // Takes a library PDU over, in place of the present one.
    void attach(snmp_pdu* owned);
    void release();

    // A library PDU for the caller to own; null when there is none or no memory.
    snmp_pdu* cloneLibraryPdu() const;

    bool isNull() const { return m_pdu == nullptr; }
    SSNMPPduType getType() const;
    std::int32_t getRequestId() const;
    SSNMPErrorStatus getErrorStatus() const;

    // The binding that the error is about, counted from 1; 0 for none.
    std::uint32_t getErrorIndex() const;

    // The sender of a received PDU. Windows only, where the library's transports are.
    bool getRemoteEndpoint(NetSDK::SEndpoint& remote) const;

    void addVarBind(const SSNMPOid& oid, const SSNMPValue& value = {}) { m_varBinds.add(oid, value); }
    const SSNMPVarBindList& varBindList() const { return m_varBinds; }
    void getVarBinds(SSNMPVarBindMap& map) const { m_varBinds.toMap(map); }

private:
    void hold(snmp_pdu* pdu, bool owns);

    snmp_pdu* m_pdu = nullptr;
    bool m_owns = true;
    SSNMPVarBindList m_varBinds;
};

}  // namespace QuorvelFramework::SNMPSDK2
