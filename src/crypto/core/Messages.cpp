/*
 * Writes diagnostics through printf; PrintBytes puts a space before bytes 4, 8 and so on.
 */
#include "crypto/core/Messages.h"

#include <cstdio>

namespace crypto {

void PrintMessage(const char* text, int code) {
    std::printf(text, code);
}

void PrintBytes(ByteView bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        PrintMessage(i != 0 && i % 4 == 0 ? " %02x" : "%02x", bytes[i]);
    }
}

}  // namespace crypto
