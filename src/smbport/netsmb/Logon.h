// The two ways to log on: one request with the passwords in it, or an NTLMSSP exchange under extended security.
#pragma once

#include "smbport/netsmb/Request.h"

namespace smb {

constexpr std::chrono::seconds kSessionSetupTimeout(60);

// Takes the hints from the blob of the first negotiate reply. kBrokenPipe without extended security.
Error ProcessNegotiateBlob(Session& session, ByteView blob);

// The whole logon under extended security.
Error smb_gss_ssnsetup(Session& session, Context context);

// What the Session Setup AndX messages of both ways have in common.
uint32_t ClientCapabilities(const Session& session);
ChainBuilder& StartSessionSetupWords(Request& request, const Session& session);
Error PutClientTexts(Request& request);
// Takes the user id and the server's texts into the session.
Error ReadSessionSetupReply(Request& request, Session& session, SessionSetupReply& reply);

}  // namespace smb
