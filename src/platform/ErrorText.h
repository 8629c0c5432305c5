// The system's own words for a Win32 error, for logs and for messages to the user.
#pragma once

#include <string>

#include "platform/Windows.h"

namespace platform {

// Without the line end that the system puts after each message; empty when the system has none for the error. The
// language 0 lets the system choose, as it does for the user interface.
std::wstring SystemMessage(DWORD error, LANGID language = 0);

}  // namespace platform
