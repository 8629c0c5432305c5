// The SMB commands that the client builds and parses itself.
#pragma once

#include "smbport/netsmb/Session.h"
#include "smbport/platform/Uio.h"

namespace smb {

// These three run only on the session's I/O daemon, and answer kInvalid for any other context.
Error smb_smb_negotiate(Session& session, Context context, bool reconnecting);
Error smb_smb_ssnsetup(Session& session, Context context);
Error smb_smb_ssnclose(Session& session, Context context);

// kInvalid unless the context is that of the session's I/O daemon.
Error smb_smb_nomux(const Session& session, Context context, const char* command);

Error smb_smb_treeconnect(Share& share, Context context);
Error smb_smb_treedisconnect(Share& share, Context context);

// Stops early, without an error, at the end of the file, and at the end of a pipe's message that a chunk before said
// more of. kTooBig says that the last chunk was a pipe's message cut at the room that was asked for: the rest waits
// for the next read.
Error smb_share_read(Share& share, uint16_t fileId, Uio& uio, Context context);
// After a failure the descriptor is as it was before the call.
Error smb_share_write(Share& share, uint16_t fileId, Uio& uio, Context context, Duration firstTimeout);

Error smb_smb_echoreq(Session& session, Context context, Duration timeout);

}  // namespace smb
