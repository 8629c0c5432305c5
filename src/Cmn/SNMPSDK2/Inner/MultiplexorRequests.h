// The kinds of request that a multiplexor packs into its PDUs.
#pragma once

#include <array>
#include <optional>
#include <utility>

#include "Cmn/SNMPSDK2/SSNMPRequestMultiplexor.h"
#include "Cmn/SNMPSDK2/SSNMPSimpleTableWalk.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPRequestMultiplexor::SRequest : SNoncopyable {
public:
    virtual ~SRequest() = default;

    // Gets one binding for each OID. True asks for another turn, with new OIDs.
    virtual bool processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) = 0;
    virtual void processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) = 0;

    // The request that this one is a half of.
    virtual SSP<SRequest> getParent() const { return nullptr; }
    bool isPartial() const { return getParent() != nullptr; }

    std::vector<SSNMPOid> oids;  // never empty while the request is queued or outstanding
    int unblamedRepeats = 0;
    bool isProbe = false;  // see SSNMPRequestMultiplexor::addProbe
};

namespace Inner {

using SRequest = SSNMPRequestMultiplexor::SRequest;

class SSimpleRequest : public SRequest {
public:
    SSimpleRequest(SSNMPRequestMultiplexor& owner, SSNMPRequestMultiplexor::SCallback& callback,
                   const std::vector<SSNMPOid>& wanted);

    bool processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) override;
    void processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) override;

private:
    SSNMPRequestMultiplexor& m_owner;
    SSNMPRequestMultiplexor::SCallback& m_callback;
};

class STableRequest : public SRequest, SSNMPTableWalk::SCallback {
public:
    STableRequest(SSNMPRequestMultiplexor& owner, SSNMPRequestMultiplexor::STableCallback& callback,
                  const std::vector<SSNMPOid>& columns, std::uint32_t rowLimit, const SSNMPOid& startIndex,
                  const SSNMPOid& endIndex);

    bool processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) override;
    void processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) override;

private:
    bool onRow(const SSNMPOid& rowIndex, const SSNMPVarBindMap& row) override;
    void onDone() override;

    SSNMPRequestMultiplexor& m_owner;
    SSNMPRequestMultiplexor::STableCallback& m_callback;
    SSNMPSimpleTableWalk m_walk;
};

// One half of a request that was too big for the agent. The parent hears once: the joined answer, or the first error.
class SPartialRequest : public SRequest {
public:
    // The halves share this and don't point at each other, so either goes with its own PDU.
    struct SSplit {
        SSP<SRequest> parent;
        std::array<std::optional<SSNMPVarBindList>, 2> collected;
        bool finished = false;
    };

    static std::pair<SSP<SRequest>, SSP<SRequest>> Split(const SSP<SRequest>& parent, std::size_t firstCount);

    SPartialRequest(SSP<SSplit> split, std::size_t half, std::span<const SSNMPOid> share);

    bool processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) override;
    void processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) override;
    SSP<SRequest> getParent() const override { return m_split->parent; }

private:
    SSP<SSplit> m_split;
    std::size_t m_half;  // 0 or 1
};

}  // namespace Inner
}  // namespace QuorvelFramework::SNMPSDK2
