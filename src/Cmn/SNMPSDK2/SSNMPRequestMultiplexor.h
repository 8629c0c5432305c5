// Lets many handlers read from one agent through as few GetNext PDUs as possible. It packs their requests into one
// PDU, shares the answer out, splits a PDU that is too big, and asks again for what an error was not about.
// It neither sends nor receives, and has no clock.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SSP.h"
#include "Cmn/SNMPSDK2/SSNMPPdu.h"

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPRequestMultiplexor : SNoncopyable {
public:
    // Callbacks run inside processResponse, may add requests, and must outlive the requests that name them.
    class SErrorCallback {
    public:
        virtual ~SErrorCallback() = default;
        virtual void onError(SSNMPRequestMultiplexor& mux, SSNMPErrorStatus status, const SSNMPOid& oid) = 0;
    };

    class SCallback : public SErrorCallback {
    public:
        // One binding for each OID asked, in their order. They are valid only during the call.
        virtual void onResponse(SSNMPRequestMultiplexor& mux, SSNMPVarBindIterator first,
                                SSNMPVarBindIterator last) = 0;
    };

    // The end of a walk arrives as onError with NoError and an empty OID.
    class STableCallback : public SErrorCallback {
    public:
        // True stops the walk.
        virtual bool onRow(SSNMPRequestMultiplexor& mux, const SSNMPOid& rowIndex, const SSNMPVarBindMap& row) = 0;
    };

    class SRequest;

    // How often a request is asked again after errors that blame none, before it is given the error.
    static constexpr int kMaxUnblamedRepeats = 3;

    // An empty list queues nothing.
    void addRequest(const std::vector<SSNMPOid>& oids, SCallback* callback);

    // The same for a name that many agents lack. Where a GetNext's noSuchName blames it, the agent has nothing after
    // it, so every later name of the same PDU fails with it, in place of a round trip each: an agent whose objects
    // end before several that are asked for would otherwise refuse them one exchange at a time.
    void addProbe(const std::vector<SSNMPOid>& oids, SCallback* callback);
    void addTableRequest(const std::vector<SSNMPOid>& columns, STableCallback* callback, std::uint32_t rowLimit = 0,
                         const SSNMPOid& startIndex = {}, const SSNMPOid& endIndex = {});

    // Starts afresh: forgets what is outstanding, and gives the PDUs for what is queued.
    void getPDUs(std::vector<SSNMPPdu>& out);

    // Gives the PDUs to send next.
    void processResponse(const SSNMPPdu& response, std::vector<SSNMPPdu>& out);

    // Forgets a PDU that has failed or won't be sent. Its requests hear nothing more.
    void cancelRequest(std::int32_t requestId) { m_outstanding.erase(requestId); }

    bool isEmpty() const { return m_outstanding.empty(); }

private:
    using Requests = std::vector<SSP<SRequest>>;

    void buildPDUs(std::vector<SSNMPPdu>& out);
    void buildPDU(Requests requests, std::vector<SSNMPPdu>& out);
    bool splitTooBigPDU(const Requests& requests, std::vector<SSNMPPdu>& out);
    void shareOut(const Requests& requests, const SSNMPVarBindList& bindings);
    void placeError(const Requests& requests, SSNMPErrorStatus status, std::uint32_t errorIndex);
    void repeatOrGiveUp(const Requests& requests, SSNMPErrorStatus status);

    std::map<std::int32_t, Requests> m_outstanding;  // by request id, each in the order of its PDU
    Requests m_queue;
};

}  // namespace QuorvelFramework::SNMPSDK2
