// The root of the connection objects, and the rules by which sessions and shares are found, reused and made.
#pragma once

#include "smbport/netsmb/Session.h"

namespace smb {

void smb_sm_start();
// kBusy while there are sessions.
Error smb_sm_done();

// What a session must have to be reused.
struct SessionKey {
    ByteView serverAddress;
    uint32_t owner = 0;
    // Empty: any user.
    std::string_view userName;
    uint32_t options = 0;
};

// kNoEntry when no session that is logged on fits.
Error smb_sm_findvc(const SessionKey& key, Ref<Session>& found);

// Sets kNegotiateReused in the record when it answers an existing session.
Error smb_sm_negotiate_vc(NegotiateRecord& record, const ConnectControl& control, Ref<Session>& session);

Error smb_sm_ssnsetup(const SessionSetupRecord& record, Session& session);

Error smb_sm_tcon(Session& session, const ShareRecord& record, Ref<Share>& share);

}  // namespace smb
