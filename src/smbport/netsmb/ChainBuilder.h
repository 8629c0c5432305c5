// Writes a message at the end of a buffer chain. Numbers go out little-endian.
#pragma once

#include "smbport/platform/Mbuf.h"
#include "smbport/platform/Uio.h"

namespace smb {

class ChainBuilder {
public:
    ChainBuilder();

    // The numbers are cut to the width of their field.
    ChainBuilder& Put8(uint64_t value) { return PutNumber(value, sizeof(uint8_t)); }
    ChainBuilder& Put16(uint64_t value) { return PutNumber(value, sizeof(uint16_t)); }
    ChainBuilder& Put32(uint64_t value) { return PutNumber(value, sizeof(uint32_t)); }
    ChainBuilder& PutZeros(size_t count);
    ChainBuilder& mb_put_mem(ByteView bytes);
    ChainBuilder& PutChain(Chain chain);
    // At most `size` bytes, as long as the vectors have any.
    ChainBuilder& PutFromUio(Uio& uio, size_t size);

    // Counted from the start of the message, as the peer does.
    ChainBuilder& PadToMultipleOf(size_t alignment);

    // Contiguous zero bytes to be filled later; they stay where they are. Null when no buffer can hold them.
    uint8_t* mb_reserve(size_t size);

    size_t Size() const { return m_chain->packetLength; }
    const Mbuf& Message() const { return *m_chain; }
    Chain Take() && { return std::move(m_chain); }

private:
    ChainBuilder& PutNumber(uint64_t value, size_t size);
    // Adds between 1 and `wanted` bytes to the message, for the caller to fill.
    std::span<uint8_t> Extend(size_t wanted);
    void AppendBuffer(size_t wanted);

    Chain m_chain;
    Mbuf* m_current;
    size_t m_room;
};

}  // namespace smb
