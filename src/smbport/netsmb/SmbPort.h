// Start and stop of the whole SMB client, which is all that the framework knows of it. The caller serialises them.
#pragma once

namespace smb {

// 0, also when the client is started already; else an Error, and nothing is left started.
int smbport_init();

// Waits until every session has been closed. Does nothing when the client is not started.
void smbport_cleanup();

}  // namespace smb
