// Handlers that read one item of a device each through a multiplexor. Their owner reads the results once nothing is
// outstanding.
#pragma once

#include <utility>
#include <vector>

#include "Cmn/SNMPSDK2/SSNMPRequestMultiplexor.h"

namespace QuorvelFramework::SNMPSDK2 {

// The object after this root lies under it exactly when the agent has the Printer-MIB.
SSNMPOid PrinterMibRoot();

// Whether the answer to a GetNext of that root comes from a printer.
bool IsPrinterAnswer(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last);

class SSNMPPrinterCheckHandler : public SSNMPRequestMultiplexor::SCallback, SNoncopyable {
public:
    void addRequests(SSNMPRequestMultiplexor& mux);

    // True until an answer says otherwise.
    bool isPrinter() const { return m_isPrinter; }

    void onResponse(SSNMPRequestMultiplexor& mux, SSNMPVarBindIterator first, SSNMPVarBindIterator last) override;
    void onError(SSNMPRequestMultiplexor& mux, SSNMPErrorStatus status, const SSNMPOid& oid) override;

private:
    bool m_isPrinter = true;
};

// Finds the first address of six bytes among the first few interfaces.
class SSNMPMACAddressHandler : public SSNMPRequestMultiplexor::STableCallback, SNoncopyable {
public:
    void addRequests(SSNMPRequestMultiplexor& mux);
    const SString& macText() const { return m_macText; }

    bool onRow(SSNMPRequestMultiplexor& mux, const SSNMPOid& rowIndex, const SSNMPVarBindMap& row) override;
    void onError(SSNMPRequestMultiplexor& /*mux*/, SSNMPErrorStatus /*status*/, const SSNMPOid& /*oid*/) override {}

private:
    SString m_macText;
};

// Asks for one OID, or for several alternatives at once. Those that the agent rejects are dropped one by one.
class SSNMPSimpleGetNextHandler : public SSNMPRequestMultiplexor::SCallback, SNoncopyable {
public:
    explicit SSNMPSimpleGetNextHandler(std::vector<SSNMPOid> oids) : m_oids(std::move(oids)) {}
    explicit SSNMPSimpleGetNextHandler(const SSNMPOid& only) : m_oids(1, only) {}

    void addRequests(SSNMPRequestMultiplexor& mux) { mux.addRequest(m_oids, this); }

    // The values that really lie under the OIDs asked, in their order.
    const std::vector<SSNMPValue>& values() const { return m_values; }

    void onResponse(SSNMPRequestMultiplexor& mux, SSNMPVarBindIterator first, SSNMPVarBindIterator last) override;
    void onError(SSNMPRequestMultiplexor& mux, SSNMPErrorStatus status, const SSNMPOid& oid) override;

private:
    std::vector<SSNMPOid> m_oids;
    std::vector<SSNMPValue> m_values;
};

// Reads a scalar object, its instance 0, with a GetNext of the object itself, so that it can share a PDU with other
// handlers' GetNext requests. The object's instance is the first name after the object, so an answer with another
// name, an exception or a v1 agent's noSuchName says that the agent has no such object.
class SSNMPScalarHandler : public SSNMPRequestMultiplexor::SCallback, SNoncopyable {
public:
    enum class SOutcome { Unknown, Absent, Present };

    explicit SSNMPScalarHandler(const SSNMPOid& object) : m_object(object) {}

    // As a probe: many agents lack such an object. It may be asked more than once; an answer that has it counts.
    void addRequests(SSNMPRequestMultiplexor& mux) { mux.addProbe({m_object}, this); }

    // Unknown until an answer or an error says; the value only when Present.
    SOutcome outcome() const { return m_outcome; }
    const SSNMPValue& value() const { return m_value; }

    void onResponse(SSNMPRequestMultiplexor& mux, SSNMPVarBindIterator first, SSNMPVarBindIterator last) override;
    void onError(SSNMPRequestMultiplexor& mux, SSNMPErrorStatus status, const SSNMPOid& oid) override;

private:
    SSNMPOid m_object;
    SOutcome m_outcome = SOutcome::Unknown;
    SSNMPValue m_value;
};

}  // namespace QuorvelFramework::SNMPSDK2
