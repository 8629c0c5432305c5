// Reads a received message from its buffer chain. It may hold further messages, the records, behind the current one.
#pragma once

#include "smbport/platform/Mbuf.h"
#include "smbport/platform/Uio.h"

namespace smb {

// A read beyond the end gives zeros and makes Status() kBadMessage, so a run of fields needs only one check.
class ChainParser {
public:
    ChainParser() = default;
    explicit ChainParser(Chain record) { AppendRecord(std::move(record)); }

    void AppendRecord(Chain record);
    // Frees the current record; kNoEntry when no other follows.
    Error NextRecord();
    // Null before the first record.
    const Mbuf* Record() const { return m_record.get(); }

    uint8_t Get8() { return GetNumber<uint8_t>(); }
    uint16_t Get16() { return GetNumber<uint16_t>(); }
    uint32_t Get32() { return GetNumber<uint32_t>(); }
    Error Skip(size_t size);
    Error md_get_mem(std::span<uint8_t> destination);
    // These two give nothing when fewer bytes are left.
    Bytes GetBytes(size_t size);
    Chain GetChain(size_t size);
    Error md_get_uio(Uio& uio, size_t size);

    Error Status() const { return m_status; }
    // From the start of the record.
    size_t Offset() const { return m_offset; }
    size_t Remaining() const { return m_size - m_offset; }

private:
    template <typename T>
    T GetNumber() {
        std::array<uint8_t, sizeof(T)> bytes{};
        md_get_mem(bytes);
        return platform::LoadLittleEndian<T>(bytes.data());
    }

    void Rewind();
    bool Require(size_t size);
    // Moves past between 1 and `wanted` contiguous bytes, which must be there.
    std::span<uint8_t> Advance(size_t wanted);

    Chain m_record;
    const Mbuf* m_nextBuffer = nullptr;
    std::span<uint8_t> m_unread;
    size_t m_offset = 0;
    size_t m_size = 0;
    Error m_status = kOk;
};

}  // namespace smb
