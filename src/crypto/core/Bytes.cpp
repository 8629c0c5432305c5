/*
 * Overwrites, extends and compares byte strings for the rest of the crypto core.
 */
#include "crypto/core/Bytes.h"

#include <cstring>

namespace crypto {

void Wipe(void* memory, std::size_t size, std::uint8_t value) {
    std::memset(memory, value, size);
    // This empty statement claims to read the memory, so the compiler must keep the memset even
    // when nothing reads the buffer afterwards.
    asm volatile("" : : "r"(memory) : "memory");
}

// The bytes must not lie inside the destination, because resize may move its storage before they
// are copied.
void Append(SecureBytes& destination, ByteView bytes) {
    destination.resize(destination.size() + bytes.size());
    CopyBytes(MutableBytes(destination).last(bytes.size()), bytes);
}

bool EqualBytes(ByteView left, ByteView right) {
    if (left.size() != right.size()) {
        return false;
    }
    unsigned difference = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        difference |= left[i] ^ right[i];
    }
    return difference == 0;
}

}  // namespace crypto
