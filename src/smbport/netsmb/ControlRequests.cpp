#include "smbport/netsmb/ControlRequests.h"

#include <algorithm>

#include "smbport/netsmb/IoDaemon.h"
#include "smbport/netsmb/PassThrough.h"
#include "smbport/netsmb/SessionManager.h"
#include "smbport/platform/Platform.h"

namespace smb {
namespace {

// Requests that block work on references of their own, because another thread may unbind the device meanwhile.

void DescribeSession(const Session& session, NegotiateRecord& record) {
    record.capabilities = session.server.capabilities;
    record.sessionFlags = session.flags;
    if ((record.flags & kNegotiateReused) != 0) {
        const std::string_view principal = session.credentials.clientPrincipal;
        smbp_strlcpy(record.userName, session.credentials.userName);
        smbp_strlcpy(record.principalUser, principal.substr(0, principal.find('@')));
    }
    if (session.Has(kKerberosOffered) && session.serverPrincipal.size() < sizeof(record.serverPrincipal)) {
        smbp_strlcpy(record.serverPrincipal, session.serverPrincipal);
    }
}

Error Negotiate(DeviceRecord& device, NegotiateRecord& record) {
    if (device.session || device.share) {
        return kIsConnected;
    }
    device.connectControl.tryPort139 = (record.flags & kNegotiateTryPort139) != 0;
    Ref<Session> session;
    const Error error = smb_sm_negotiate_vc(record, device.connectControl, session);
    device.connectControl.tryPort139 = false;
    if (error != kOk) {
        return error;
    }
    DescribeSession(*session, record);
    device.session = std::move(session);
    return kOk;
}

Error SetUpSession(DeviceRecord& device, SessionSetupRecord& record) {
    const Ref<Session> session = device.session;
    return device.share ? kIsConnected : smb_sm_ssnsetup(record, *session);
}

Error ConnectTree(DeviceRecord& device, ShareRecord& record) {
    const Ref<Session> session = device.session;
    return device.share ? kIsConnected : smb_sm_tcon(*session, record, device.share);
}

Error DisconnectTree(DeviceRecord& device, ShareRecord& /*record*/) {
    device.share = {};
    return kOk;
}

template <typename Record, Error (*kOperation)(Share&, Record&)>
Error OnShare(DeviceRecord& device, Record& record) {
    const Ref<Share> share = device.share;
    return kOperation(*share, record);
}

Error GetFlags2(DeviceRecord& device, uint16_t& flags2) {
    flags2 = device.session->flags2;
    return kOk;
}

Error GetState(DeviceRecord& device, uint16_t& state) {
    const bool connected = device.session && device.session->transport && !device.session->transport->IsFatal(kOk);
    state = connected ? kIsConnected : kNotConnected;
    return kOk;
}

Error StopConnecting(DeviceRecord& device, uint16_t& /*unused*/) {
    device.connectControl.stop = true;
    return kOk;
}

Error GetSessionFlags(DeviceRecord& device, uint32_t& flags) {
    flags = device.session->flags;
    return kOk;
}

Error GetServerTexts(DeviceRecord& device, ServerTextsRecord& record) {
    const ServerTexts texts = device.session->serverTexts.value_or(ServerTexts());
    smbp_strlcpy(record.nativeOs, texts.nativeOs);
    smbp_strlcpy(record.nativeLanManager, texts.nativeLanManager);
    return kOk;
}

Error Cancel(DeviceRecord& device, uint16_t& /*unused*/) {
    if (!std::exchange(device.cancelled, true)) {
        device.connectControl.stop = true;
        if (device.session) {
            device.session->daemon->Cancel();
        }
    }
    return kOk;
}

Error Release(DeviceRecord& device, uint16_t& /*unused*/) {
    const Ref<Session> session = std::move(device.session);
    device.share = {};
    return kOk;
}

// What a request requires of the device.
constexpr unsigned kNothing = 0;
constexpr unsigned kNotCancelled = 1;
constexpr unsigned kSession = 2;
constexpr unsigned kShare = 4;

template <ControlCode kCode, unsigned kRequired, typename Record>
Error Run(Error (*handler)(DeviceRecord&, Record&), DeviceRecord& device, void* argument) {
    static_assert(sizeof(Record) == RecordSize(kCode));
    if (argument == nullptr) {
        return kInvalid;
    }
    Record& record = *static_cast<Record*>(argument);
    if constexpr (requires { record.version; }) {
        if (record.version != kRecordVersion) {
            return kInvalid;
        }
    }
    if ((kRequired & kNotCancelled) != 0 && device.cancelled) {
        return kCancelled;
    }
    if (((kRequired & kSession) != 0 && !device.session) || ((kRequired & kShare) != 0 && !device.share)) {
        return kNotConnected;
    }
    return handler(device, record);
}

struct Row {
    ControlCode code;
    Error (*run)(DeviceRecord&, void*);
};

template <ControlCode kCode, unsigned kRequired, auto kHandler>
constexpr Row kRow = {
    kCode, [](DeviceRecord& device, void* argument) { return Run<kCode, kRequired>(kHandler, device, argument); }};

constexpr Row kRequests[] = {
    kRow<ControlCode::Negotiate, kNotCancelled, Negotiate>,
    kRow<ControlCode::SessionSetup, kNotCancelled | kSession, SetUpSession>,
    kRow<ControlCode::TreeConnect, kNotCancelled | kSession, ConnectTree>,
    kRow<ControlCode::TreeDisconnect, kNotCancelled | kShare, DisconnectTree>,
    kRow<ControlCode::Request, kNotCancelled | kShare, OnShare<RequestRecord, PassRequest>>,
    kRow<ControlCode::Transaction, kNotCancelled | kShare, OnShare<TransactionRecord, PassTransaction>>,
    kRow<ControlCode::Read, kNotCancelled | kShare, OnShare<ReadWriteRecord, PassRead>>,
    kRow<ControlCode::Write, kNotCancelled | kShare, OnShare<ReadWriteRecord, PassWrite>>,
    kRow<ControlCode::GetFlags2, kSession, GetFlags2>,
    kRow<ControlCode::GetState, kNothing, GetState>,
    kRow<ControlCode::StopConnecting, kNotCancelled, StopConnecting>,
    kRow<ControlCode::GetSessionFlags, kSession, GetSessionFlags>,
    kRow<ControlCode::GetServerTexts, kSession, GetServerTexts>,
    kRow<ControlCode::Cancel, kNothing, Cancel>,
    kRow<ControlCode::Release, kNotCancelled | kSession, Release>,
};

}  // namespace

Error RunControlRequest(DeviceRecord& device, ControlCode code, void* argument) {
    const Row* row = std::ranges::find(kRequests, code, &Row::code);
    return row != std::end(kRequests) ? row->run(device, argument) : kNoDevice;
}

}  // namespace smb
