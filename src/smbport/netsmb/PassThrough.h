// The control requests that carry a caller's own messages and data to a share and back.
// All answer kBadAddress when a record gives a size without an address. Where the server has more than the caller's
// room took, they answer kTooBig and hand over the part that came; the caller reads the rest.
#pragma once

#include "smbport/netsmb/Session.h"

namespace smb {

// kNotPermitted for the commands that would change the connection behind the client's back.
Error PassRequest(Share& share, RequestRecord& record);

Error PassTransaction(Share& share, TransactionRecord& record);

// Reads of a pipe's message stop with "more data" once the caller's room is full.
Error PassRead(Share& share, ReadWriteRecord& record);
Error PassWrite(Share& share, ReadWriteRecord& record);

}  // namespace smb
