/*
 * Appends to the last buffer of a chain and adds another buffer when that one is full. `m_current`
 * is that last buffer, `m_room` the bytes that may still be written behind its data, and the first
 * buffer's `packetLength` the size of the whole message. Bytes are added through `Extend`, which
 * keeps the three in step; `PutChain` updates them itself. After `Take` the builder has no chain
 * and must not be used.
 */
#include "smbport/netsmb/ChainBuilder.h"

#include <algorithm>

#include "smbport/platform/Debug.h"

namespace smb {

ChainBuilder::ChainBuilder()
    : m_chain(smbp_mbuf_alloc_hdr()), m_current(m_chain.get()), m_room(smbp_mbuf_trailingspace(*m_chain)) {}

ChainBuilder& ChainBuilder::PutZeros(size_t count) {
    while (count > 0) {
        const std::span<uint8_t> space = Extend(count);
        std::ranges::fill(space, 0);
        count -= space.size();
    }
    return *this;
}

ChainBuilder& ChainBuilder::mb_put_mem(ByteView bytes) {
    while (!bytes.empty()) {
        const std::span<uint8_t> space = Extend(bytes.size());
        std::ranges::copy(bytes.first(space.size()), space.begin());
        bytes = bytes.subspan(space.size());
    }
    return *this;
}

ChainBuilder& ChainBuilder::PutChain(Chain chain) {
    if (chain) {
        m_chain->packetLength += ChainLength(chain.get());
        // Only the head of the message stays a packet header; the length was added above, while
        // `chain` still owned its buffers.
        chain->hasPacketHeader = false;
        m_current->next = std::move(chain);
        m_current = &LastBuffer(*m_current);
        // What follows in a shared cluster is another chain's data.
        m_room = m_current->cluster.use_count() > 1 ? 0 : smbp_mbuf_trailingspace(*m_current);
    }
    return *this;
}

ChainBuilder& ChainBuilder::PutFromUio(Uio& uio, size_t size) {
    // Ends when `size`, the current vector or the whole `uio` has nothing left.
    while (const size_t step = std::min<uint64_t>({size, smbp_uio_curriovlen(uio), uio.residual})) {
        size -= smbp_uiomove(Extend(step), uio);
    }
    return *this;
}

ChainBuilder& ChainBuilder::PadToMultipleOf(size_t alignment) {
    // With an alignment of 8, a size of 13 gets (8 - 5) % 8 = 3 zeros and a size of 16 none,
    // thanks to the outer remainder. The alignment must not be 0.
    return PutZeros((alignment - Size() % alignment) % alignment);
}

uint8_t* ChainBuilder::mb_reserve(size_t size) {
    if (size > m_room) {
        if (size > kMbufCapacity) {
            DebugPrint("mb_reserve: size = %ld\n", static_cast<long>(size));
            return nullptr;
        }
        AppendBuffer(size);
    }
    // Taken before `PutZeros` moves the length. The bytes fit in this buffer, so they are
    // contiguous, and later writes only go behind them.
    uint8_t* place = m_current->data + m_current->length;
    PutZeros(size);
    return place;
}

ChainBuilder& ChainBuilder::PutNumber(uint64_t value, size_t size) {
    std::array<uint8_t, sizeof(value)> bytes{};
    platform::StoreLittleEndian(bytes.data(), value);
    // The low bytes come first, so `Put16(0x12345)` writes 45 23.
    return mb_put_mem(ByteView(bytes).first(size));
}

std::span<uint8_t> ChainBuilder::Extend(size_t wanted) {
    if (m_room == 0) {
        AppendBuffer(wanted);
    }
    const size_t size = std::min(wanted, m_room);
    m_room -= size;
    m_current->length += size;
    m_chain->packetLength += size;
    // The length has grown already, so the last `size` bytes are the new ones.
    return m_current->Data().last(size);
}

void ChainBuilder::AppendBuffer(size_t wanted) {
    m_current->next = AllocateBufferFor(wanted);
    m_current = m_current->next.get();
    m_room = smbp_mbuf_trailingspace(*m_current);
}

}  // namespace smb
