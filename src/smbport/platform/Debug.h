// The hook that all diagnostic lines of the client go to.
#pragma once

namespace smb {

// Discards its line: the client has no log of its own. This is the place for a breakpoint or a vfprintf.
[[gnu::format(printf, 1, 2)]] inline void DebugPrint(const char* /*format*/, ...) {}

}  // namespace smb
