// One stub for each kind of type. Each reads the table of members in its type's record.
#pragma once

#include "smbport/rpc/NdrType.h"

namespace rpc {

bool BasicStub(Reference& value);
bool StructStub(Reference& value);
bool UnionStub(Reference& value);
bool OperationStub(Reference& call);
bool InterfaceStub(Reference& call);

// The reference to a member of a value, with the count or discriminant that the value holds for it now.
Reference ReferTo(Reference& container, const Member& member);

}  // namespace rpc
