#include "Cmn/SNMPSDK2/SSNMPSession.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/TextConversion.h"
#include "Cmn/SNMPSDK2/Inner/RequestEvents.h"
#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"
#include "Cmn/SNMPSDK2/Inner/SessionTransport.h"
#include "Cmn/SNMPSDK2/Inner/SyncExchange.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "platform/ScopeExit.h"

namespace QuorvelFramework::SNMPSDK2 {
namespace {

using Inner::LibraryPdu;
using NetSDK::SEndpoint;

snmp_session MakeParameters(long version, const SSNMPSessionSettings& settings) {
    constexpr std::int64_t kMicrosecondsPerMs = 1000;
    // The library adds the fraction of the current second to a time-out, in 32 bits.
    constexpr std::int64_t kLongestTimeout = std::numeric_limits<long>::max() - 1'000'000;

    snmp_session parameters;
    const SNetSnmpLock lock;
    snmp_sess_init(&parameters);
    parameters.version = version;
    parameters.timeout = static_cast<long>(std::min(settings.timeoutMs * kMicrosecondsPerMs, kLongestTimeout));
    parameters.retries = static_cast<int>(settings.retries);
    return parameters;
}

// The library consumes what it sends, so it gets a copy.
SSNMPResult CopyRequest(const SSNMPSession& session, const SSNMPPdu& request, const SLogFormat& notARequest,
                        LibraryPdu& copy) {
    if (!session.isOpen() || request.isNull()) {
        return SSNMPResult::Misuse;
    }
    if (request.getType() == SSNMPPduType::None || request.getType() == SSNMPPduType::Response) {
        kSnmpLog.trace(notARequest);
        return SSNMPResult::Misuse;
    }
    copy.Reset(request.cloneLibraryPdu());
    return copy ? SSNMPResult::Success : SSNMPResult::Unknown;
}

// Logs and translates the error of a library call that has failed. Not every failure leaves a number.
SSNMPResult Failure(int libraryError, const SLogFormat& message) {
    const SNetSnmpLock lock;  // The library builds its error texts in one shared buffer.
    kSnmpLog.trace(message, libraryError, snmp_api_errstring(libraryError));
    return libraryError != SNMPERR_SUCCESS ? MapSnmpError(libraryError) : SSNMPResult::Unknown;
}

SSNMPResult ResultOfMessage(snmp_pdu& pdu, int requestId) {
    if (pdu.command == SNMP_MSG_REPORT) {
        return Failure(snmpv3_get_report_type(&pdu), L"[ERROR] SSNMPSession::SessionCallback error: %d, '%s'");
    }
    if (pdu.command != SNMP_MSG_RESPONSE) {
        kSnmpLog.trace(L"[ERROR] SSNMPSession::SessionCallback error: expected RESPONSE-PDU but got %s-PDU",
                       snmp_pdu_type(pdu.command));
        return SSNMPResult::ProtocolError;
    }
    kSnmpLog.trace(L"[SUCCESS] SSNMPSession::SessionCallback: response %d received", requestId);
    return SSNMPResult::Success;
}

// What an event that ends a request tells its caller.
SSNMPResult OutcomeOf(int operation, snmp_pdu* pdu, int requestId) {
    switch (operation) {
        case NETSNMP_CALLBACK_OP_TIMED_OUT:
            kSnmpLog.trace(L"[ERROR] SSNMPSession::SessionCallback error: request %d timed out", requestId);
            return SSNMPResult::Timeout;
        case NETSNMP_CALLBACK_OP_SEND_FAILED:
            // A retransmission has failed. The library drops the request, and no time-out will follow.
            return Failure(SNMPERR_BAD_SENDTO, L"[ERROR] SSNMPSession::SessionCallback error: %d, '%s'");
        default:
            return ResultOfMessage(*pdu, requestId);
    }
}

// Gives a variable another value for a scope.
template <class T>
auto Override(T& variable, T value) {
    return platform::ScopeExit([&variable, before = std::exchange(variable, value)] { variable = before; });
}

}  // namespace

bool OpenIsConsistent(const SEndpoint& remote, const NetSDK::SIPAddress& local, bool broadcast) {
    const wchar_t* obstacle = nullptr;
    if (remote.isIPv6() && broadcast) {
        obstacle = L"IPv6 doesn't support broadcast";
    } else if (remote.isIPv6() && !local.isIPv6() && !local.isUnspecified()) {
        obstacle = L"local address must be of IPv6 type for IPv6 type remote endpoint";
    } else if (!remote.isIPv6() && local.isIPv6()) {
        obstacle = L"local address must be of IPv4 type for IPv4 type remote endpoint";
    }
    if (obstacle != nullptr) {
        kSnmpLog.trace(L"[ERROR] SSNMPSession::openIsConsistent: %ts", obstacle);
    }
    return obstacle == nullptr;
}

SSNMPResult SSNMPSession::open(const SSNMPv1SessionSettings& settings, const SEndpoint& remote, const SEndpoint& local,
                               bool broadcast) {
    return openWithCommunity(SNMP_VERSION_1, settings.community, settings, remote, local, broadcast);
}

SSNMPResult SSNMPSession::open(const SSNMPv2cSessionSettings& settings, const SEndpoint& remote, const SEndpoint& local,
                               bool broadcast) {
    return openWithCommunity(SNMP_VERSION_2c, settings.community, settings, remote, local, broadcast);
}

SSNMPResult SSNMPSession::open(const SSNMPv3USMSessionSettings& settings, const SEndpoint& remote,
                               const SEndpoint& local, bool broadcast) {
    if (isOpen() || !OpenIsConsistent(remote, local.getAddress(), broadcast)) {
        return SSNMPResult::Misuse;
    }
    snmp_session parameters = MakeParameters(SNMP_VERSION_3, settings);
    Inner::SSecurityTexts texts;
    const SSNMPResult result = Inner::SetSessionSecurity(settings, texts, parameters);
    return result == SSNMPResult::Success ? openLibrarySession(parameters, remote, local, broadcast) : result;
}

SSNMPResult SSNMPSession::openWithCommunity(long version, const SString& community,
                                            const SSNMPSessionSettings& settings, const SEndpoint& remote,
                                            const SEndpoint& local, bool broadcast) {
    if (isOpen()) {
        return SSNMPResult::Misuse;
    }
    if (community.isEmpty()) {
        kSnmpLog.warn(L"Community is empty");
        return SSNMPResult::Misuse;
    }
    std::string narrow;
    if (!OpenIsConsistent(remote, local.getAddress(), broadcast) || !WideToMultiByte(narrow, community)) {
        return SSNMPResult::Misuse;
    }
    snmp_session parameters = MakeParameters(version, settings);
    parameters.community = reinterpret_cast<u_char*>(narrow.data());
    parameters.community_len = narrow.size();
    return openLibrarySession(parameters, remote, local, broadcast);
}

SSNMPResult SSNMPSession::openLibrarySession(snmp_session& parameters, const SEndpoint& remote, const SEndpoint& local,
                                             bool broadcast) {
    parameters.myvoid = this;
    const SSNMPResult result = Inner::SessionOpen(parameters, remote, local, broadcast, m_handle);
    if (result == SSNMPResult::Success) {
        m_remote = remote;
        m_broadcast = broadcast;
    }
    return result;
}

void SSNMPSession::close() {
    if (isOpen()) {
        // The library reports every pending request as timed out, to callbacks that may be gone by now.
        const auto muted = Override(m_caller, Caller::NotListening);
        const SNetSnmpLock lock;
        snmp_sess_close(std::exchange(m_handle, nullptr));
    }
    m_pending.clear();
    m_remote = {};
    m_broadcast = false;
    // The buffer went with the socket: a session opened again has the system's, and a reactor holds its time-outs
    // for that.
    m_receiveBufferBytes = 0;
}

SSNMPResult SSNMPSession::retarget(const SEndpoint& remote) {
    if (!isOpen() || m_broadcast || !m_pending.empty() || remote.getPort() == 0 ||
        remote.getFamily() != m_remote.getFamily() || remote.getAddress().isMulticast()) {
        return SSNMPResult::Misuse;
    }
    const SNetSnmpLock lock;
    if (snmp_sess_session(m_handle)->version == SNMP_VERSION_3) {
        return SSNMPResult::Misuse;  // its engine and keys are those of the agent before
    }
    // The UDP transport sends each request to the address that it keeps here.
    netsnmp_transport* const transport = snmp_sess_transport(m_handle);
    if (transport == nullptr || transport->data == nullptr ||
        transport->data_length != static_cast<int>(sizeof(netsnmp_indexed_addr_pair))) {
        return SSNMPResult::Unknown;
    }
    static_assert(sizeof(netsnmp_sockaddr_storage) >= sizeof(sockaddr_in6));
    auto& addresses = *static_cast<netsnmp_indexed_addr_pair*>(transport->data);
    addresses.remote_addr = {};
    std::memcpy(&addresses.remote_addr, remote.sockaddrData(), static_cast<std::size_t>(remote.sockaddrLength()));
    m_remote = remote;
    return SSNMPResult::Success;
}

SSNMPResult SSNMPSession::sendSync(const SSNMPPdu& request, SSNMPPdu& response) {
    LibraryPdu copy;
    const SSNMPResult copied =
        CopyRequest(*this, request, L"[ERROR] SSNMPSession::sendSync: PDU passed is not a request-PDU", copy);
    if (copied != SSNMPResult::Success) {
        return copied;
    }
    const SLogFormat failure = L"[ERROR] SSNMPSession::sendSync error: %d, '%s'";
    if (!Inner::LearnEngineId(m_handle)) {
        return Failure(snmp_sess_session(m_handle)->s_snmp_errno, failure);
    }
    LibraryPdu answer;
    const int error = Inner::ExchangeSynchronously(m_handle, std::move(copy), answer);
    rethrowCallbackException();
    if (error == SNMPERR_TIMEOUT) {
        kSnmpLog.trace(L"[ERROR] SSNMPSession::sendSync timeout");
        return SSNMPResult::Timeout;
    }
    if (error != SNMPERR_SUCCESS) {
        return Failure(error, failure);
    }
    if (!answer) {
        kSnmpLog.trace(L"[ERROR] SSNMPSession::sendSync response is NULL");
        return SSNMPResult::Unknown;
    }
    response.attach(answer.Release());
    return SSNMPResult::Success;
}

SSNMPResult SSNMPSession::sendAsync(const SSNMPPdu& request, SSNMPCallback* callback) {
    LibraryPdu copy;
    const SSNMPResult copied =
        CopyRequest(*this, request, L"[ERROR] SSNMPSession::sendAsync: PDU passed is not a request-PDU", copy);
    if (copied != SSNMPResult::Success) {
        return copied;
    }
    // The library tells the callback of a failed send too, but the caller hears of it from the result.
    const SLogFormat failure = L"[ERROR] SSNMPSession::sendAsync error: %d, '%s'";
    if (!Inner::LearnEngineId(m_handle)) {
        return Failure(snmp_sess_session(m_handle)->s_snmp_errno, failure);
    }
    const auto muted = Override(m_caller, Caller::NotListening);
    m_pending.push_back({callback, request.getRequestId()});
    bool isSent = false;
    {
        // The key that signs the request must stay until the library has signed it.
        const SNetSnmpLock lock;
        isSent = Inner::UseOwnKey(m_handle) &&
                 snmp_sess_async_send(m_handle, copy.Get(), SessionCallback, &m_pending.back()) != 0;
    }
    if (!isSent) {
        m_pending.pop_back();
        return Failure(snmp_sess_session(m_handle)->s_snmp_errno, failure);
    }
    static_cast<void>(copy.Release());
    return SSNMPResult::Success;
}

// The library's request id is passed over: that of a report is the agent's to choose.
int SSNMPSession::SessionCallback(int operation, snmp_session* librarySession, int /*requestId*/, snmp_pdu* pdu,
                                  void* pendingRequest) {
    auto& session = *static_cast<SSNMPSession*>(librarySession->myvoid);
    if (session.m_caller == Caller::NotListening) {
        return SSNMPCallback::kHandled;
    }
    auto& request = *static_cast<SPendingRequest*>(pendingRequest);
    const Inner::SRequestEvent event = Inner::ReadRequestEvent(operation, pdu, request.reportEvents);
    int heard = SSNMPCallback::kHandled;
    if (event.isOutcome) {
        // A time-out and a failed send come with the request, which is not for the callback.
        const bool isMessage = operation == NETSNMP_CALLBACK_OP_RECEIVED_MESSAGE;
        const bool isReport = operation == NETSNMP_CALLBACK_OP_SEC_ERROR;
        heard = session.deliver(request, OutcomeOf(operation, pdu, request.requestId),
                                isMessage || isReport ? pdu : nullptr);
    }
    if (Inner::KeepsListening(event, heard, request.reportEvents)) {
        return SSNMPCallback::kKeepListening;
    }
    if (event.isLast) {
        session.m_pending.remove_if([&](const SPendingRequest& each) { return &each == &request; });
    }
    return SSNMPCallback::kHandled;
}

int SSNMPSession::deliver(const SPendingRequest& request, SSNMPResult result, snmp_pdu* pdu) {
    if (request.callback == nullptr) {
        return SSNMPCallback::kHandled;
    }
    int heard = SSNMPCallback::kHandled;
    {
        // Every step that lets the library raise events holds the lock, which the callback doesn't get.
        const SNetSnmpUnlock unlocked;
        try {
            SSNMPPdu response(pdu);
            heard = (*request.callback)(result, this, request.requestId, response);
        } catch (...) {
            // It can't pass through the library.
            m_callbackException = std::current_exception();
        }
    }
    // The step goes on with the session's other requests, and meanwhile another thread may have put its own key in
    // the user record that they share.
    Inner::UseOwnKey(m_handle);
    return heard;
}

void SSNMPSession::rethrowCallbackException() {
    if (m_callbackException) {
        std::rethrow_exception(std::exchange(m_callbackException, nullptr));
    }
}

SEndpoint SSNMPSession::getLocalEndpoint() const {
    SEndpoint local(0, m_remote.getFamily());
    if (isOpen()) {
        const SNetSnmpLock lock;
        Inner::SBorrowedSocket(m_handle).getLocalEndpoint(local);
    }
    return local;
}

void SSNMPSession::setReceiveBufferSize(int bytes) {
    if (isOpen()) {
        Inner::SBorrowedSocket(m_handle).setSockOptRaw(SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
        m_receiveBufferBytes = bytes;
    }
}

}  // namespace QuorvelFramework::SNMPSDK2
