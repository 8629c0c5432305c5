// The control requests that carry a caller's own messages and data to a share and back.
// All answer kBadAddress when a record gives a size without an address.
#pragma once

#include "smbport/netsmb/Session.h"

namespace smb {

// kNotPermitted for the commands that would change the connection behind the client's back.
Error PassRequest(Share& share, RequestRecord& record);

// With kTooBig for "more data", the part that did come is handed over too.
Error PassTransaction(Share& share, TransactionRecord& record);

Error PassRead(Share& share, ReadWriteRecord& record);
Error PassWrite(Share& share, ReadWriteRecord& record);

}  // namespace smb
