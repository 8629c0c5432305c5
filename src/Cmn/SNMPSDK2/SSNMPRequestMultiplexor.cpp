/*
 * Packs whatever is queued into one GetNext PDU and sorts each answer back by position alone: the
 * names stand in a PDU in the order of its requests, and m_outstanding keeps that order under the
 * request id. processResponse takes the record out, gives the requests their bindings or their
 * error, or halves the PDU, and closes by packing what has gathered in m_queue meanwhile.
 * Callbacks can add requests during this, since the loops run over the record and not over the
 * queue.
 */
#include "Cmn/SNMPSDK2/SSNMPRequestMultiplexor.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/SNMPSDK2/Inner/MultiplexorRequests.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using Inner::SRequest;

std::size_t CountOids(const std::vector<SSP<SRequest>>& requests) {
    std::size_t count = 0;
    for (const auto& request : requests) {
        count += request->oids.size();
    }
    return count;
}

// A half may have been halved again, so this climbs until it reaches a request that is no part of
// another.
SSP<SRequest> WholeOf(SSP<SRequest> request) {
    while (request->isPartial()) {
        request = request->getParent();
    }
    return request;
}

// False when the list ends too soon.
bool Advance(SSNMPVarBindIterator& position, std::size_t count) {
    // A default-constructed iterator marks the end of the list. With 3 names asked and 2 bindings
    // left, the loop stops with count at 1, hence false; with exactly 3 left it stops at the end
    // with count at 0, which is a full share.
    for (; count > 0 && position != SSNMPVarBindIterator(); --count) {
        ++position;
    }
    return count == 0;
}

// The first name of a request that doesn't come before `failed`, or none.
const SSNMPOid* FirstNotBefore(const std::vector<SSNMPOid>& oids, const SSNMPOid& failed) {
    // First in the order of the list, which need not be the smallest. The pointer leads into
    // `oids` and holds only while that vector is unchanged.
    const auto found = std::ranges::find_if(oids, [&](const SSNMPOid& oid) { return oid >= failed; });
    return found != oids.end() ? &*found : nullptr;
}

}  // namespace

void SSNMPRequestMultiplexor::addProbe(const std::vector<SSNMPOid>& oids, SCallback* callback) {
    addRequest(oids, callback);
    // An empty list has queued nothing, and back() would then be someone else's request, or none
    // at all.
    if (!oids.empty()) {
        m_queue.back()->isProbe = true;
    }
}

// The callback is dereferenced here, so it may be null only when the list is empty.
void SSNMPRequestMultiplexor::addRequest(const std::vector<SSNMPOid>& oids, SCallback* callback) {
    if (!oids.empty()) {
        m_queue.push_back(std::make_shared<Inner::SSimpleRequest>(*this, *callback, oids));
    }
}

void SSNMPRequestMultiplexor::addTableRequest(const std::vector<SSNMPOid>& columns, STableCallback* callback,
                                              std::uint32_t rowLimit, const SSNMPOid& startIndex,
                                              const SSNMPOid& endIndex) {
    if (!columns.empty()) {
        m_queue.push_back(
            std::make_shared<Inner::STableRequest>(*this, *callback, columns, rowLimit, startIndex, endIndex));
    }
}

void SSNMPRequestMultiplexor::getPDUs(std::vector<SSNMPPdu>& out) {
    // An answer that still arrives for an earlier PDU finds no record in processResponse, which
    // logs it and leaves `out` empty.
    m_outstanding.clear();
    out.clear();
    buildPDUs(out);
}

void SSNMPRequestMultiplexor::processResponse(const SSNMPPdu& response, std::vector<SSNMPPdu>& out) {
    out.clear();
    // Taken out before a callback can run: the extracted node keeps the requests alive until the
    // end, and a second answer with the same id finds nothing.
    const auto record = m_outstanding.extract(response.getRequestId());
    if (!record) {
        kSnmpLog.error(L"SSNMPRequestMultiplexor::processResponse: request id not found, skipping");
        return;
    }
    const Requests& requests = record.mapped();
    const SSNMPErrorStatus status = response.getErrorStatus();
    const std::uint32_t errorIndex = response.getErrorIndex();
    // This only logs. The branches below still act on such an error: tooBig halves the PDU, others
    // have it repeated.
    if (status != SSNMPErrorStatus::NoError && errorIndex == 0) {
        kSnmpLog.debug(
            L"SSNMPRequestMultiplexor::processResponse: response error status is %d, error index is 0, general error, "
            L"skipping",
            status);
    }
    if (status == SSNMPErrorStatus::NoError) {
        shareOut(requests, response.varBindList());
    } else if (status != SSNMPErrorStatus::TooBig || errorIndex != 0) {
        // A tooBig that carries an error index comes here too, and is charged to a name in place
        // of a split.
        placeError(requests, status, errorIndex);
    } else if (!splitTooBigPDU(requests, out)) {
        requests.front()->processError(status, requests.front()->oids.front());
    }
    buildPDUs(out);
}

void SSNMPRequestMultiplexor::buildPDUs(std::vector<SSNMPPdu>& out) {
    if (!m_queue.empty()) {
        buildPDU(std::exchange(m_queue, {}), out);
    }
}

void SSNMPRequestMultiplexor::buildPDU(Requests requests, std::vector<SSNMPPdu>& out) {
    SSNMPPdu& pdu = out.emplace_back(SSNMPPduType::GetNext);
    for (const auto& request : requests) {
        for (const SSNMPOid& oid : request->oids) {
            pdu.addVarBind(oid);
        }
    }
    // emplace leaves an existing entry alone, so no two outstanding PDUs may share a request id.
    m_outstanding.emplace(pdu.getRequestId(), std::move(requests));
}

bool SSNMPRequestMultiplexor::splitTooBigPDU(const Requests& requests, std::vector<SSNMPPdu>& out) {
    // Counted in names, not requests. With requests of 3 and 2 names, room is 5 / 2 = 2: the first
    // request is split at 2, and its back part goes with the whole second request into the other
    // PDU.
    std::size_t room = CountOids(requests) / 2;
    if (room == 0) {
        kSnmpStorageLog.warn(L"SNMP Request Multiplexor: received tooBig for unsplittable packet (oids count < 2)");
        return false;
    }
    Requests first;
    Requests second;
    for (const auto& request : requests) {
        if (request->oids.size() <= room) {
            room -= request->oids.size();
            first.push_back(request);
        } else if (room > 0) {
            // Room drops to 0 here, so the requests that follow land in the second PDU and both
            // keep the original order.
            const auto [front, back] = Inner::SPartialRequest::Split(request, std::exchange(room, 0));
            first.push_back(front);
            second.push_back(back);
        } else {
            second.push_back(request);
        }
    }
    buildPDU(std::move(first), out);
    buildPDU(std::move(second), out);
    return true;
}

void SSNMPRequestMultiplexor::shareOut(const Requests& requests, const SSNMPVarBindList& bindings) {
    SSNMPVarBindIterator position = bindings.begin();
    for (const auto& request : requests) {
        const SSNMPVarBindIterator first = position;
        if (!Advance(position, request->oids.size())) {
            kSnmpLog.error(L"SSNMPRequestMultiplexor::processResponse: short pdu received, skipping");
            m_queue.clear();
            return;
        }
        if (request->processResponse(first, position)) {
            // True asks for another round. For a half it is the whole request that is queued, so
            // the split doesn't outlast the answer.
            m_queue.push_back(WholeOf(request));
            // An answer clears the count, so a long walk isn't ended by scattered errors that add
            // up.
            m_queue.back()->unblamedRepeats = 0;
        }
    }
}

// An error costs only the request that it is about. The others are asked again.
void SSNMPRequestMultiplexor::placeError(const Requests& requests, SSNMPErrorStatus status, std::uint32_t errorIndex) {
    kSnmpLog.error(L"SSNMPRequestMultiplexor::processResponse: response error status is %d, error index is %d, fixing",
                   status, errorIndex);
    // Error indexes count names from 1 across the whole PDU, so one past the total blames nobody.
    if (errorIndex == 0 || errorIndex > CountOids(requests)) {
        kSnmpLog.error(L"SSNMPRequestMultiplexor::processResponse: response error status is %d, bad error index %d",
                       status, errorIndex);
        repeatOrGiveUp(requests, status);
        return;
    }
    // Every PDU of a multiplexor is a GetNext.
    std::optional<SSNMPOid> endOfObjects;
    // A pass of its own, because requests that stand before the blamed probe may also hold later
    // names, and must be known to fail before they are queued again.
    for (std::size_t position = 1; const auto& request : requests) {
        if (errorIndex >= position && errorIndex < position + request->oids.size() && request->isProbe &&
            status == SSNMPErrorStatus::NoSuchName) {
            endOfObjects = request->oids[errorIndex - position];
        }
        position += request->oids.size();
    }
    std::size_t position = 1;
    for (const auto& request : requests) {
        const std::size_t count = request->oids.size();
        const SSNMPOid* later = endOfObjects ? FirstNotBefore(request->oids, *endOfObjects) : nullptr;
        // With requests of 2, 1 and 3 names, error index 3 passes over the first, which covers 1
        // and 2, and falls on the second at position 3, as its oids[0].
        if (errorIndex >= position && errorIndex < position + count) {
            request->processError(status, request->oids[errorIndex - position]);
        } else if (later != nullptr) {
            request->processError(status, *later);
        } else {
            m_queue.push_back(request);
        }
        position += count;
    }
}

void SSNMPRequestMultiplexor::repeatOrGiveUp(const Requests& requests, SSNMPErrorStatus status) {
    for (const auto& request : requests) {
        // With a limit of 3, the first three such errors queue the request again and the fourth is
        // handed to it, under its first name.
        if (++request->unblamedRepeats <= kMaxUnblamedRepeats) {
            m_queue.push_back(request);
        } else {
            request->processError(status, request->oids.front());
        }
    }
}

}  // namespace QuorvelFramework::SNMPSDK2
