#include "Cmn/SNMPSDK2/Inner/SessionTransport.h"

#include <optional>
#include <string>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/TextConversion.h"
#include "Cmn/SNMPSDK2/Inner/HeardMessages.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "Cmn/SNMPSDK2/SSNMPSession.h"
#include "platform/UniqueResource.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

using NetSDK::SEndpoint;
using NetSDK::SNetResult;

std::string Narrow(std::wstring_view addressText) {
    std::string narrow;
    WideToMultiByte(narrow, addressText);
    return narrow;
}

// Sees each message that the library has parsed before the library acts on it. 0 drops it as though it didn't parse.
int AfterParse(snmp_session* session, snmp_pdu* message, int parsed) {
    if (parsed != SNMPERR_SUCCESS || message == nullptr || session->myvoid == nullptr) {
        return 1;
    }
    const auto& owner = *static_cast<const SSNMPSession*>(session->myvoid);
    const NetSDK::SIPAddress& target = owner.getRemoteEndpoint().getAddress();
    SEndpoint sender;
    // Any host may answer a broadcast, or a multicast such as IPv6's to all nodes.
    const bool isFromTarget =
        owner.isBroadcast() || target.isMulticast() ||
        (SSNMPPdu(message).getRemoteEndpoint(sender) && NetSDK::IsAddressAsked(target, sender.getAddress()));
    if (IsHeard(*session, *message, isFromTarget)) {
        return 1;
    }
    if (kSnmpLog.isEnabledFor(SLogLevel::Trace)) {
        kSnmpLog.trace(L"SSNMPSession: ignoring a message from %ts", sender.getAddress().toString());
    }
    return 0;
}

void CloseTransport(netsnmp_transport* transport) {
    transport->f_close(transport);
    netsnmp_transport_free(transport);
}

// The library's own open, but with the hook above. The library would bind every session without a local name to its
// process-wide client address.
void* OpenWithHook(snmp_session& parameters, bool broadcast) {
    parameters.s_snmp_errno = SNMPERR_SUCCESS;
    parameters.s_errno = 0;
    const char* const current = netsnmp_ds_get_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CLIENT_ADDR);
    const auto saved = current != nullptr ? std::optional<std::string>(current) : std::nullopt;
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CLIENT_ADDR, parameters.localname);
    netsnmp_transport* const transport =
        netsnmp_tdomain_transport_full("snmp", parameters.peername, parameters.local_port, "udp,udp6", nullptr);
    netsnmp_ds_set_string(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_CLIENT_ADDR, saved ? saved->c_str() : nullptr);
    if (transport == nullptr) {
        parameters.s_snmp_errno = SNMPERR_BAD_ADDRESS;
        return nullptr;
    }
    if (netsnmp_sess_config_and_open_transport(&parameters, transport) != SNMPERR_SUCCESS) {
        CloseTransport(transport);
        return nullptr;
    }
    const BOOL on = TRUE;
    if (broadcast && setsockopt(static_cast<SOCKET>(transport->sock), SOL_SOCKET, SO_BROADCAST,
                                reinterpret_cast<const char*>(&on), sizeof(on)) != 0) {
        parameters.s_snmp_errno = SNMPERR_BAD_ADDRESS;
        CloseTransport(transport);
        return nullptr;
    }
    return snmp_sess_add_ex(&parameters, transport, nullptr, nullptr, AfterParse, nullptr, nullptr, nullptr, nullptr);
}

// Some versions of the library bind an IPv6 socket themselves, and a socket can be bound only once.
SSNMPResult SessionBind(void* handle, const SEndpoint& local) {
    SBorrowedSocket socket(handle);
    SEndpoint bound;
    if (socket.getLocalEndpoint(bound) == SNetResult::Success && bound.getPort() != 0) {
        return SSNMPResult::Success;
    }
    const SNetResult result = socket.bindSocket(local, false);
    if (result != SNetResult::Success) {
        kSnmpLog.trace(L"[ERROR] SessionBind error '%ts", NetResultToString(result));
        return SSNMPResult::AddressError;
    }
    return SSNMPResult::Success;
}

bool Succeeded(SNetResult result, const SLogFormat& failure) {
    if (result != SNetResult::Success) {
        kSnmpLog.trace(failure, result, NetResultToString(result));
    }
    return result == SNetResult::Success;
}

// The library can't be given a local port, so it is given a socket that has one.
SSNMPResult ReplaceSocket(void* handle, const SEndpoint& local) {
    SBorrowedSocket old(handle);
    bool broadcast = false;
    bool reuseAddress = false;
    old.getBroadcast(broadcast);
    old.getReuseAddress(reuseAddress);

    NetSDK::SDatagramSocket socket;
    if (!Succeeded(socket.open(local.getFamily()), L"[ERROR] SDatagramSocket.open error: %d, '%s'") ||
        !Succeeded(socket.bindSocket(local, reuseAddress), L"[ERROR] SDatagramSocket.bind error: %d, '%s'") ||
        !Succeeded(socket.setBroadcast(broadcast), L"[ERROR] SDatagramSocket.setBroadcast error: %d, '%s'")) {
        return SSNMPResult::IoError;
    }
    old.close();
    snmp_sess_transport(handle)->sock = static_cast<int>(socket.detach());
    return SSNMPResult::Success;
}

// A session's socket is read until the library finds it empty, where a blocking one would wait for ever.
SSNMPResult StopBlocking(void* handle) {
    u_long doesntBlock = 1;
    if (ioctlsocket(static_cast<SOCKET>(snmp_sess_transport(handle)->sock), FIONBIO, &doesntBlock) != 0) {
        kSnmpLog.trace(L"[ERROR] SessionOpen error: the socket blocks: %d", WSAGetLastError());
        return SSNMPResult::IoError;
    }
    return SSNMPResult::Success;
}

SSNMPResult BindTransport(void* handle, const SEndpoint& remote, const SEndpoint& local) {
    if (snmp_sess_transport(handle) == nullptr) {
        return SSNMPResult::Unknown;
    }
    const bool isAnyAddress = local.getAddress().isUnspecified();
    if (local.getPort() != 0) {
        return ReplaceSocket(handle, isAnyAddress ? SEndpoint(local.getPort(), remote.getFamily()) : local);
    }
    return isAnyAddress && local.isIPv6() ? SessionBind(handle, local) : SSNMPResult::Success;
}

}  // namespace

SSNMPResult SessionOpen(snmp_session parameters, const SEndpoint& remote, const SEndpoint& local, bool broadcast,
                        void*& handle) {
    std::string peerName = (remote.isIPv6() ? "udp6:" : "udp:") + Narrow(remote.toString());
    parameters.peername = peerName.data();
    std::string localName;
    if (!local.getAddress().isUnspecified()) {
        localName = Narrow(SEndpoint(local.getAddress(), 0).toString());
        parameters.localname = localName.data();
    }
    parameters.flags |= SNMP_FLAGS_DONT_PROBE | (broadcast ? SNMP_FLAGS_UDP_BROADCAST : 0);

    const SNetSnmpLock lock;
    platform::Unique<void*, snmp_sess_close> opened(OpenWithHook(parameters, broadcast));
    if (!opened) {
        const int error = parameters.s_snmp_errno != SNMPERR_SUCCESS ? parameters.s_snmp_errno : SNMPERR_GENERR;
        kSnmpLog.trace(L"[ERROR] SessionOpen error: %d, '%s'", error, snmp_api_errstring(error));
        return MapSnmpError(error);
    }
    // Binding may replace the socket.
    SSNMPResult result = BindTransport(opened.Get(), remote, local);
    if (result == SSNMPResult::Success) {
        result = StopBlocking(opened.Get());
    }
    if (result == SSNMPResult::Success) {
        handle = opened.Release();
    }
    return result;
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
