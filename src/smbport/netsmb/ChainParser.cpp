/*
 * Reads the current record from front to back through `Advance`, which hands out one contiguous
 * piece at a time, so a field may straddle buffers. Callers of `Advance` ask `Require` first, and
 * a failed check sticks in `m_status` until `Rewind` starts another record. Records wait in a list
 * linked by `nextPacket`, whose head is the current one.
 */
#include "smbport/netsmb/ChainParser.h"

#include <algorithm>

#include "smbport/platform/Debug.h"

namespace smb {

void ChainParser::AppendRecord(Chain record) {
    Chain* end = &m_record;
    while (*end) {
        end = &(*end)->nextPacket;
    }
    *end = std::move(record);
    // Only the first record starts the reading; one added behind it must not disturb the position
    // in the current one.
    if (end == &m_record) {
        Rewind();
    }
}

Error ChainParser::NextRecord() {
    if (!m_record || !m_record->nextPacket) {
        return kNoEntry;
    }
    // An error in the old record ends with it, as `Rewind` clears the status.
    m_record = std::move(m_record->nextPacket);
    Rewind();
    return kOk;
}

Error ChainParser::Skip(size_t size) {
    if (Require(size)) {
        while (size > 0) {
            size -= Advance(size).size();
        }
    }
    return m_status;
}

Error ChainParser::md_get_mem(std::span<uint8_t> destination) {
    if (Require(destination.size())) {
        while (!destination.empty()) {
            const ByteView piece = Advance(destination.size());
            std::ranges::copy(piece, destination.begin());
            destination = destination.subspan(piece.size());
        }
    }
    return m_status;
}

Bytes ChainParser::GetBytes(size_t size) {
    // The check comes before the allocation, so a huge length in a message reserves no memory.
    Bytes bytes(Require(size) ? size : 0);
    md_get_mem(bytes);
    return bytes;
}

Chain ChainParser::GetChain(size_t size) {
    // Kept from before `Skip`, which moves the offset to the end of the piece.
    const auto start = static_cast<int>(m_offset);
    return Skip(size) == kOk ? mbuf_copym_internal(m_record.get(), start, static_cast<int>(size)) : nullptr;
}

Error ChainParser::md_get_uio(Uio& uio, size_t size) {
    // Both sides are checked before the first byte moves, so a failure copies nothing. Too little
    // room in `uio` spoils the status as well.
    if (size > uio.residual || !Require(size)) {
        DebugPrint("!ERROR! %s: UIO incomplete copy\n", "md_get_uio");
        m_status = kBadMessage;
        return m_status;
    }
    while (size > 0) {
        const std::span<uint8_t> piece = Advance(size);
        smbp_uiomove(piece, uio);
        size -= piece.size();
    }
    return kOk;
}

void ChainParser::Rewind() {
    m_nextBuffer = m_record.get();
    m_unread = {};
    m_offset = 0;
    m_size = ChainLength(m_record.get());
    m_status = kOk;
}

bool ChainParser::Require(size_t size) {
    if (size > Remaining()) {
        DebugPrint("%s: WARNING: Incomplete copy original size = %ld size = %ld\n", "md_get_mem",
                   static_cast<long>(size), static_cast<long>(size - Remaining()));
        m_status = kBadMessage;
    }
    // False after an earlier failure too, even when this read would fit: with 3 bytes left,
    // `Get32` fails, and a `Get8` after it also gives 0. Neither moves the offset.
    return m_status == kOk;
}

std::span<uint8_t> ChainParser::Advance(size_t wanted) {
    // Passes over empty buffers. There is no test for the end of the chain, so this must be called
    // only with bytes remaining, and not for 0 bytes.
    while (m_unread.empty()) {
        m_unread = m_nextBuffer->Data();
        m_nextBuffer = m_nextBuffer->next.get();
    }
    const std::span<uint8_t> piece = m_unread.first(std::min(wanted, m_unread.size()));
    m_unread = m_unread.subspan(piece.size());
    m_offset += piece.size();
    return piece;
}

}  // namespace smb
