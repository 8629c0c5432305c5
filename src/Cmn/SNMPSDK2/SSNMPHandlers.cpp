#include "Cmn/SNMPSDK2/SSNMPHandlers.h"

#include <algorithm>

#include "Cmn/SNMPSDK2/SSNMPValueText.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

constexpr std::uint32_t kPrinterMib[] = {1, 3, 6, 1, 2, 1, 43};
constexpr std::uint32_t kIfPhysAddress[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 6};
constexpr std::uint32_t kMaxInterfaces = 5;
constexpr std::uint32_t kScalarInstance[] = {0};

}  // namespace

SSNMPOid PrinterMibRoot() {
    return SSNMPOid(kPrinterMib);
}

bool IsPrinterAnswer(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) {
    return first != last && first->oid.startsWith(PrinterMibRoot()) && !first->value.isException();
}

void SSNMPPrinterCheckHandler::addRequests(SSNMPRequestMultiplexor& mux) {
    mux.addRequest({PrinterMibRoot()}, this);
}

void SSNMPPrinterCheckHandler::onResponse(SSNMPRequestMultiplexor& /*mux*/, SSNMPVarBindIterator first,
                                          SSNMPVarBindIterator last) {
    m_isPrinter = m_isPrinter && IsPrinterAnswer(first, last);
}

void SSNMPPrinterCheckHandler::onError(SSNMPRequestMultiplexor& /*mux*/, SSNMPErrorStatus /*status*/,
                                       const SSNMPOid& /*oid*/) {
    m_isPrinter = false;
}

void SSNMPMACAddressHandler::addRequests(SSNMPRequestMultiplexor& mux) {
    mux.addTableRequest({SSNMPOid(kIfPhysAddress)}, this, kMaxInterfaces);
}

bool SSNMPMACAddressHandler::onRow(SSNMPRequestMultiplexor& /*mux*/, const SSNMPOid& /*rowIndex*/,
                                   const SSNMPVarBindMap& row) {
    const auto cell = row.find(SSNMPOid(kIfPhysAddress));
    if (cell == row.end()) {
        return false;
    }
    m_macText = FormatMACAddress(cell->second);
    return !m_macText.empty();
}

void SSNMPSimpleGetNextHandler::onResponse(SSNMPRequestMultiplexor& /*mux*/, SSNMPVarBindIterator first,
                                           SSNMPVarBindIterator last) {
    for (auto asked = m_oids.begin(); asked != m_oids.end() && first != last; ++asked, ++first) {
        if (first->oid.startsWith(*asked)) {
            m_values.push_back(first->value);
        }
    }
}

void SSNMPSimpleGetNextHandler::onError(SSNMPRequestMultiplexor& mux, SSNMPErrorStatus /*status*/,
                                        const SSNMPOid& oid) {
    if (const auto rejected = std::ranges::find(m_oids, oid); rejected != m_oids.end()) {
        m_oids.erase(rejected);
        addRequests(mux);
    }
}

void SSNMPScalarHandler::onResponse(SSNMPRequestMultiplexor& /*mux*/, SSNMPVarBindIterator first,
                                    SSNMPVarBindIterator last) {
    if (first == last) {
        return;
    }
    if (first->oid == m_object + SSNMPOid(kScalarInstance) && first->value.hasValue()) {
        m_outcome = SOutcome::Present;
        m_value = first->value;
    } else if (m_outcome != SOutcome::Present) {
        m_outcome = SOutcome::Absent;
    }
}

void SSNMPScalarHandler::onError(SSNMPRequestMultiplexor& /*mux*/, SSNMPErrorStatus status, const SSNMPOid& /*oid*/) {
    // To a GetNext, v1's noSuchName says that nothing follows the name asked.
    if (status == SSNMPErrorStatus::NoSuchName && m_outcome != SOutcome::Present) {
        m_outcome = SOutcome::Absent;
    }
}

}  // namespace QuorvelFramework::SNMPSDK2
