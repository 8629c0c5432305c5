// The buffering, padding and length counting that MD5, SHA-1 and SHA-2 have in common.
#pragma once

#include <bit>

#include "crypto/core/Bytes.h"

namespace crypto {

// A Core gives: State (an array of words), kDigestSize, kByteOrder, InitialState() and Compress(state, block),
// where a block is sixteen words.
template <class Core>
class BlockHash {
    using Word = typename Core::State::value_type;

public:
    static constexpr std::size_t kBlockSize = 16 * sizeof(Word);
    static constexpr std::size_t kDigestSize = Core::kDigestSize;
    using Digest = ByteArray<kDigestSize>;

    static Digest Of(ByteView data) { return BlockHash().Update(data).Final(); }

    BlockHash& Update(ByteView data) {
        while (!data.empty()) {
            const auto pending = static_cast<std::size_t>(m_length % kBlockSize);
            const ByteView piece = data.first(std::min(kBlockSize - pending, data.size()));
            data = data.subspan(piece.size());
            m_length += piece.size();
            if (piece.size() == kBlockSize) {
                Core::Compress(m_state, piece.data());
                continue;
            }
            CopyBytes(MutableBytes(m_block).subspan(pending), piece);
            if (pending + piece.size() == kBlockSize) {
                Core::Compress(m_state, m_block.data());
            }
        }
        return *this;
    }

    // Ends the message and clears the object; assign a new one to hash another message.
    Digest Final() {
        constexpr std::size_t kLengthFieldSize = 2 * sizeof(Word);
        const std::size_t tail = (m_length + 1 + kLengthFieldSize) % kBlockSize;
        const std::size_t paddingSize = 1 + (kBlockSize - tail) % kBlockSize + kLengthFieldSize;
        ByteArray<2 * kBlockSize> padding = {0x80};
        Store(&padding[paddingSize - sizeof(m_length)], m_length * 8);
        Update(ByteView(padding).first(paddingSize));

        Digest digest;
        for (std::size_t i = 0; i < kDigestSize / sizeof(Word); ++i) {
            Store(&digest[i * sizeof(Word)], m_state[i]);
        }
        WipeObject(*this, 0);
        return digest;
    }

private:
    template <class Value>
    static void Store(std::uint8_t* bytes, Value value) {
        if constexpr (Core::kByteOrder == std::endian::big) {
            StoreBigEndian(bytes, value);
        } else {
            StoreLittleEndian(bytes, value);
        }
    }

    std::uint64_t m_length = 0;
    typename Core::State m_state = Core::InitialState();
    ByteArray<kBlockSize> m_block{};
};

}  // namespace crypto
