// The fixed, zero-initialised global blocks in which results are handed to the host.
#pragma once

#include <string_view>

#include "platform/Bytes.h"
#include "platform/UniqueResource.h"
#include "platform/Windows.h"

namespace platform {

using GlobalBlock = Unique<HGLOBAL, GlobalFree>;

// Both give an empty owner only when memory ran out; no bytes still make a block that can be freed.
GlobalBlock CopyToGlobal(ByteView bytes);
GlobalBlock CopyToGlobal(std::wstring_view text);  // With a terminator.

}  // namespace platform
