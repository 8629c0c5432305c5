// I/O vector descriptors, which carry a caller's memory and the file position through reads and writes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace smb {

enum class UioDirection { IntoVectors = 0, OutOfVectors = 1 };

// A plain value: a copy remembers a position that can be gone back to.
struct Uio {
    std::vector<std::span<uint8_t>> vectors;
    size_t vectorsInUse = 0;
    size_t current = 0;
    uint64_t offset = 0;
    uint64_t residual = 0;
    UioDirection direction = UioDirection::IntoVectors;
};

Uio smbp_uio_create(size_t vectorCount, uint64_t offset, UioDirection direction);

// 0, or -1 when no slot is left.
int smbp_uio_addiov(Uio& uio, std::span<uint8_t> vector);

// Advances by `count`, but no further than the end of the current vector.
void smbp_uio_update(Uio& uio, size_t count);

inline uint64_t smbp_uio_resid(const Uio& uio) {
    return uio.residual;
}

inline void smbp_uio_setresid(Uio& uio, uint64_t residual) {
    uio.residual = residual;
}

inline uint64_t smbp_uio_offset(const Uio& uio) {
    return uio.offset;
}

inline void smbp_uio_setoffset(Uio& uio, uint64_t offset) {
    uio.offset = offset;
}

size_t smbp_uio_curriovlen(const Uio& uio);

// Moves bytes between the buffer and the vectors, in the descriptor's direction, and answers how many.
size_t smbp_uiomove(std::span<uint8_t> buffer, Uio& uio);

}  // namespace smb
