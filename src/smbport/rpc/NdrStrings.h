// Strings in stub data. The wide string is UTF-8 locally and 16-bit units on the wire.
#pragma once

#include "smbport/rpc/NdrType.h"

namespace rpc {

// The most elements of a string, its terminator included.
constexpr uint32_t kMaxStringCount = 256;

bool StringStub(Reference& text);
bool WideStringStub(Reference& text);

bool IsWideString(const TypeInfo& type);

// The elements of the local string that an item points to, its terminator included.
bool CountLocalString(const Reference& item, uint32_t& count);

// The bytes that a received string of so many elements can need, with a terminator that the peer may have left out.
size_t LocalStringSize(const TypeInfo& type, uint32_t count);

}  // namespace rpc
