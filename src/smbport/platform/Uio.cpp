/*
 * Walks a list of memory vectors while bytes are copied in or out, keeping position, file offset
 * and remaining count in step. Adding and advancing both end by skipping empty vectors, so the
 * current one has room unless all are used up.
 */
#include "smbport/platform/Uio.h"

#include <algorithm>

namespace smb {
namespace {

void SkipExhaustedVectors(Uio& uio) {
    while (uio.current < uio.vectorsInUse && uio.vectors[uio.current].empty()) {
        ++uio.current;
    }
}

}  // namespace

Uio smbp_uio_create(size_t vectorCount, uint64_t offset, UioDirection direction) {
    Uio uio;
    uio.vectors.resize(vectorCount);
    uio.offset = offset;
    uio.direction = direction;
    return uio;
}

int smbp_uio_addiov(Uio& uio, std::span<uint8_t> vector) {
    if (uio.vectorsInUse == uio.vectors.size()) {
        return -1;
    }
    // The slots were made by smbp_uio_create; only those below vectorsInUse count.
    uio.vectors[uio.vectorsInUse++] = vector;
    uio.residual += vector.size();
    SkipExhaustedVectors(uio);
    return 0;
}

void smbp_uio_update(Uio& uio, size_t count) {
    const size_t step = std::min(count, smbp_uio_curriovlen(uio));
    if (step > 0) {
        uio.vectors[uio.current] = uio.vectors[uio.current].subspan(step);
        uio.offset += step;
        // The residual can be set separately and may be less than the vectors hold, so the
        // subtraction is capped to keep it from wrapping.
        uio.residual -= std::min<uint64_t>(step, uio.residual);
        SkipExhaustedVectors(uio);
    }
}

size_t smbp_uio_curriovlen(const Uio& uio) {
    return uio.current < uio.vectorsInUse ? uio.vectors[uio.current].size() : 0;
}

size_t smbp_uiomove(std::span<uint8_t> buffer, Uio& uio) {
    size_t moved = 0;
    // Ends when the buffer, the vectors or the residual is used up. A buffer of 10 over vectors of
    // 4 and 8 moves 4, then 6, and leaves 2 in the second.
    while (const size_t step = std::min<uint64_t>({buffer.size() - moved, smbp_uio_curriovlen(uio), uio.residual})) {
        uint8_t* vector = uio.vectors[uio.current].data();
        if (uio.direction == UioDirection::OutOfVectors) {
            std::copy_n(vector, step, buffer.data() + moved);
        } else {
            std::copy_n(buffer.data() + moved, step, vector);
        }
        smbp_uio_update(uio, step);
        moved += step;
    }
    return moved;
}

}  // namespace smb
