// The NDR engine: walks a value through its type's records, to or from the stub data of DCE-RPC.
//
//     NdrHeap heap;
//     NdrStream stream(Operation::Marshal, Direction::In, &heap);
//     mslm_NetServerGetInfo call{.level = 101};
//     if (ProcessCall(stream, kType<srvsvc_interface>, 21, &call)) { Send(stream.Data()); }
//
// Every function gives false on failure, and leaves the error in the stream.
#pragma once

#include "smbport/rpc/NdrStream.h"

namespace rpc {

// One operation of an interface, or one PDU header. `block` must be of the type that the switch value selects.
bool ProcessCall(NdrStream& stream, const TypeInfo& interfaceType, uint32_t switchValue, void* block);

// The steps that stubs are made of.

// A member at its wire offset; the referents of its pointers are queued.
bool MemberStep(Reference& member);

// A parameter at the end of the stub data, and then all that it points to.
bool TopLevelStep(const Reference& parameter);

// An operation's parameters; any other type as one parameter.
bool OperationStep(Reference& reference);

// One element of an array or string, as `type`.
bool ElementStep(Reference& array, const TypeInfo& type, uint32_t index, std::byte* local);

}  // namespace rpc
