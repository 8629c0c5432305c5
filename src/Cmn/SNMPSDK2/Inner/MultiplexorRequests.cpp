/*
 * Carries answers and errors from a request to the callback of the multiplexor's user. A simple
 * request passes its one answer on, a table request feeds a walk until no OIDs are left to ask
 * for, and two partial requests join their answers for the parent they were split from.
 */
#include "Cmn/SNMPSDK2/Inner/MultiplexorRequests.h"

namespace QuorvelFramework::SNMPSDK2::Inner {

SSimpleRequest::SSimpleRequest(SSNMPRequestMultiplexor& owner, SSNMPRequestMultiplexor::SCallback& callback,
                               const std::vector<SSNMPOid>& wanted)
    : m_owner(owner), m_callback(callback) {
    oids = wanted;
}

bool SSimpleRequest::processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) {
    m_callback.onResponse(m_owner, first, last);
    return false;
}

void SSimpleRequest::processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) {
    m_callback.onError(m_owner, status, failingOid);
}

STableRequest::STableRequest(SSNMPRequestMultiplexor& owner, SSNMPRequestMultiplexor::STableCallback& callback,
                             const std::vector<SSNMPOid>& columns, std::uint32_t rowLimit, const SSNMPOid& startIndex,
                             const SSNMPOid& endIndex)
    : m_owner(owner), m_callback(callback) {
    m_walk.start(columns, oids, rowLimit, startIndex, endIndex);
}

bool STableRequest::processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) {
    // The walk reports through onRow and onDone of this object and updates `oids`; an empty list
    // afterwards means that the table needs no further request.
    m_walk.processResponse(first, last, *this, oids);
    return !oids.empty();
}

void STableRequest::processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) {
    m_callback.onError(m_owner, status, failingOid);
}

bool STableRequest::onRow(const SSNMPOid& rowIndex, const SSNMPVarBindMap& row) {
    return m_callback.onRow(m_owner, rowIndex, row);
}

void STableRequest::onDone() {
    // The end of a table arrives as an error call with NoError and an empty OID, so a callback
    // must take that status for completion.
    m_callback.onError(m_owner, SSNMPErrorStatus::NoError, {});
}

// Both halves share one SSplit, which keeps the parent alive. Five OIDs with a `firstCount` of 2
// give shares of 2 and 3; `firstCount` must not exceed the number of OIDs.
std::pair<SSP<SRequest>, SSP<SRequest>> SPartialRequest::Split(const SSP<SRequest>& parent, std::size_t firstCount) {
    const auto split = std::make_shared<SSplit>();
    split->parent = parent;
    const std::span<const SSNMPOid> all(parent->oids);
    return {std::make_shared<SPartialRequest>(split, 0, all.first(firstCount)),
            std::make_shared<SPartialRequest>(split, 1, all.subspan(firstCount))};
}

SPartialRequest::SPartialRequest(SSP<SSplit> split, std::size_t half, std::span<const SSNMPOid> share)
    : m_split(std::move(split)), m_half(half) {
    oids.assign(share.begin(), share.end());
}

bool SPartialRequest::processResponse(const SSNMPVarBindIterator& first, const SSNMPVarBindIterator& last) {
    // The other half has already failed, so this answer comes too late.
    if (m_split->finished) {
        return false;
    }
    // Stored by half, so the answers may arrive in either order.
    m_split->collected[m_half].emplace().append(first, last);
    auto& [front, back] = m_split->collected;
    if (!front || !back) {
        return false;
    }
    m_split->finished = true;
    // Front before back restores the order of the parent's OIDs.
    front->append(back->begin(), back->end());
    return m_split->parent->processResponse(front->begin(), front->end());
}

void SPartialRequest::processError(SSNMPErrorStatus status, const SSNMPOid& failingOid) {
    // Only the first error gets through, so the parent hears of one outcome.
    if (!std::exchange(m_split->finished, true)) {
        m_split->parent->processError(status, failingOid);
    }
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
