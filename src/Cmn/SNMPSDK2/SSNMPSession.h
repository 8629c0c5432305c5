// One SNMP conversation with one remote endpoint over UDP. One thread uses a session at a time.
#pragma once

#include <cstdint>
#include <exception>
#include <list>

#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SSP.h"
#include "Cmn/NetSDK/SEndpoint.h"
#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"
#include "Cmn/SNMPSDK2/SSNMPPdu.h"
#include "Cmn/SNMPSDK2/SSNMPResult.h"
#include "Cmn/SNMPSDK2/SSNMPSessionSettings.h"

struct snmp_session;

namespace QuorvelFramework::SNMPSDK2 {

class SSNMPConfigStorage;
class SSNMPSession;

// Hears what becomes of an asynchronous request, while a reactor drives its session. It runs without the library's
// lock, so it may send and open other sessions, but it must not close its own. Closing a session never calls it.
class SSNMPCallback : SNoncopyable {
public:
    static constexpr int kKeepListening = Inner::kKeepsRequest;  // for further answers to the same request
    static constexpr int kHandled = Inner::kEndsRequest;

    virtual ~SSNMPCallback() = default;

    // Timeout and IoError come with an empty PDU, and end the request whatever is returned. A session that doesn't
    // broadcast hears only the host that it asks. Only a v3 session hears reports. A report is kept listening past like
    // an answer; only one that tells of our clock and comes after the library's last try ends the request whatever is
    // returned, with the library's build as net-snmp ships it. A report that the library answers by asking again never
    // arrives.
    virtual int operator()(SSNMPResult result, SSNMPSession* session, std::int32_t requestId, SSNMPPdu& response) = 0;
};

bool OpenIsConsistent(const NetSDK::SEndpoint& remote, const NetSDK::SIPAddress& local, bool broadcast);

class SSNMPSession : SNoncopyable {
public:
    SSNMPSession() = default;
    ~SSNMPSession() { close(); }

    // Opens a session with the user's stored settings, or with SNMPv1 and "public" when there are none.
    static SSNMPResult Create(SSNMPSession& session, const NetSDK::SIPAddress& address,
                              const SSP<SSNMPConfigStorage>& store, std::uint32_t timeoutMs, std::uint32_t retries,
                              bool saveDefaults);

    // A remote port of 0 stands for 161. Nothing is sent yet.
    SSNMPResult open(const SSNMPv1SessionSettings& settings, const NetSDK::SEndpoint& remote,
                     const NetSDK::SEndpoint& local = {}, bool broadcast = false);
    SSNMPResult open(const SSNMPv2cSessionSettings& settings, const NetSDK::SEndpoint& remote,
                     const NetSDK::SEndpoint& local = {}, bool broadcast = false);
    SSNMPResult open(const SSNMPv3USMSessionSettings& settings, const NetSDK::SEndpoint& remote,
                     const NetSDK::SEndpoint& local = {}, bool broadcast = false);

    template <class Settings>
    SSNMPResult open(const Settings& settings, const NetSDK::SEndpoint& remote, const NetSDK::SIPAddress& local,
                     bool broadcast = false) {
        return open(settings, remote, NetSDK::SEndpoint(local, 0), broadcast);
    }

    void close();
    bool isOpen() const { return m_handle != nullptr; }

    // Points an open v1 or v2c session that waits for nothing at another agent of the same family, on the same
    // socket. A socket costs more to make than a request: under Wine, a dozen round trips to its server. What the
    // agent before still sends is dropped, as any other host's is. MISUSE when the session can't be pointed there.
    SSNMPResult retarget(const NetSDK::SEndpoint& remote);

    // Waits for the answer. Any answer is a success, whatever its error status.
    SSNMPResult sendSync(const SSNMPPdu& request, SSNMPPdu& response);

    // The callback is not called when this fails. The first SNMPv3 request waits for the agent's engine id.
    SSNMPResult sendAsync(const SSNMPPdu& request, SSNMPCallback* callback);

    const NetSDK::SEndpoint& getRemoteEndpoint() const { return m_remote; }
    NetSDK::SEndpoint getLocalEndpoint() const;
    bool isBroadcast() const { return m_broadcast; }

    // For a session that many agents answer at once. The system may grant less.
    void setReceiveBufferSize(int bytes);
    // What was asked of the system; 0 for its default.
    int getReceiveBufferSize() const { return m_receiveBufferBytes; }

    // For the reactor: the library's handle, and what a callback threw while the library was being driven.
    void* getHandle() const { return m_handle; }
    void rethrowCallbackException();

private:
    struct SPendingRequest {
        SSNMPCallback* callback;
        std::int32_t requestId;
        Inner::SReportEvents reportEvents;
    };

    // Whether the events that the library raises go to the requests' callbacks.
    enum class Caller { Listening, NotListening };

    static int SessionCallback(int operation, snmp_session* librarySession, int requestId, snmp_pdu* pdu,
                               void* pendingRequest);
    int deliver(const SPendingRequest& request, SSNMPResult result, snmp_pdu* pdu);

    SSNMPResult openWithCommunity(long version, const SString& community, const SSNMPSessionSettings& settings,
                                  const NetSDK::SEndpoint& remote, const NetSDK::SEndpoint& local, bool broadcast);
    SSNMPResult openLibrarySession(snmp_session& parameters, const NetSDK::SEndpoint& remote,
                                   const NetSDK::SEndpoint& local, bool broadcast);

    void* m_handle = nullptr;
    NetSDK::SEndpoint m_remote;
    bool m_broadcast = false;
    int m_receiveBufferBytes = 0;
    Caller m_caller = Caller::Listening;
    std::list<SPendingRequest> m_pending;  // the library points at these until it forgets their requests
    std::exception_ptr m_callbackException;
};

}  // namespace QuorvelFramework::SNMPSDK2
