#include "Cmn/SNMPSDK2/SSNMPPdu.h"

#include <algorithm>

#include "Cmn/SNMPSDK2/NetSnmp.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

struct PduTag {
    SSNMPPduType type;
    int tag;
};

constexpr PduTag kPduTags[] = {
    {SSNMPPduType::Get, SNMP_MSG_GET},           {SSNMPPduType::GetNext, SNMP_MSG_GETNEXT},
    {SSNMPPduType::Response, SNMP_MSG_RESPONSE}, {SSNMPPduType::Set, SNMP_MSG_SET},
    {SSNMPPduType::GetBulk, SNMP_MSG_GETBULK},
};

}  // namespace

SSNMPPdu::SSNMPPdu(SSNMPPduType type) {
    const auto* const entry = std::ranges::find(kPduTags, type, &PduTag::type);
    const SNetSnmpLock lock;
    hold(snmp_pdu_create(entry != std::end(kPduTags) ? entry->tag : 0), true);
}

SSNMPPdu& SSNMPPdu::operator=(const SSNMPPdu& other) {
    if (this != &other) {
        attach(other.cloneLibraryPdu());
    }
    return *this;
}

void SSNMPPdu::hold(snmp_pdu* pdu, bool owns) {
    m_pdu = pdu;
    m_owns = owns;
    if (pdu != nullptr) {
        m_varBinds.refer(pdu->variables);
    }
}

void SSNMPPdu::attach(snmp_pdu* owned) {
    release();
    hold(owned, true);
}

void SSNMPPdu::release() {
    m_varBinds.clear();
    if (m_pdu != nullptr && m_owns) {
        const SNetSnmpLock lock;
        snmp_free_pdu(m_pdu);
    }
    hold(nullptr, true);
}

snmp_pdu* SSNMPPdu::cloneLibraryPdu() const {
    if (isNull()) {
        return nullptr;
    }
    const SNetSnmpLock lock;
    return snmp_clone_pdu(m_pdu);
}

SSNMPPduType SSNMPPdu::getType() const {
    const auto* const entry = std::ranges::find(kPduTags, isNull() ? 0 : m_pdu->command, &PduTag::tag);
    return entry != std::end(kPduTags) ? entry->type : SSNMPPduType::None;
}

std::int32_t SSNMPPdu::getRequestId() const {
    return isNull() ? 0 : m_pdu->reqid;
}

SSNMPErrorStatus SSNMPPdu::getErrorStatus() const {
    if (isNull() || m_pdu->errstat == SNMP_ERR_NOERROR || m_pdu->errstat == SNMP_DEFAULT_ERRSTAT) {
        return SSNMPErrorStatus::NoError;
    }
    const bool isKnown = m_pdu->errstat >= SNMP_ERR_TOOBIG && m_pdu->errstat <= SNMP_ERR_INCONSISTENTNAME;
    return isKnown ? static_cast<SSNMPErrorStatus>(m_pdu->errstat + 1) : SSNMPErrorStatus::Unknown;
}

std::uint32_t SSNMPPdu::getErrorIndex() const {
    return isNull() || m_pdu->errindex == SNMP_DEFAULT_ERRINDEX ? 0 : static_cast<std::uint32_t>(m_pdu->errindex);
}

}  // namespace QuorvelFramework::SNMPSDK2
