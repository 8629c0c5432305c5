// The crypto core's diagnostics. They go to standard output, with no prefix and no logger.
#pragma once

#include "crypto/core/Bytes.h"

namespace crypto {

// The text may hold one %d or %x, which receives the code.
void PrintMessage(const char* text, int code = 0);

// For debugging: hexadecimal digits in groups of four bytes.
void PrintBytes(ByteView bytes);

}  // namespace crypto
