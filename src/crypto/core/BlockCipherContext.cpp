/*
 * Turns a message that arrives in pieces of any length into whole cipher blocks, chains them as
 * the mode asks, and adds or removes the padding at the end. Init comes first, since Update
 * refuses a context without a mode. Update gathers input in the pending block and hands each full
 * one to Process, which picks the mode function; the chaining block and the counter carry the
 * state from one block to the next. Final sends its input, and on encryption the padding, through
 * the same Update. It does not reset the chain, so another message needs a new Init.
 */
#include "crypto/core/BlockCipherContext.h"

#include <cstring>
#include <optional>

namespace crypto {
namespace {

// Both range tests rest on the order of ModeId: the encryption modes must stay together from
// EncryptEcb to EncryptCtr, and the decryption modes from DecryptEcb to DecryptCtr.
bool IsEncryption(ModeId mode) {
    return mode >= ModeId::EncryptEcb && mode <= ModeId::EncryptCtr;
}

bool IsDecryption(ModeId mode) {
    return mode >= ModeId::DecryptEcb && mode <= ModeId::DecryptCtr;
}

bool IsKnown(PaddingId padding) {
    return padding == PaddingId::Default || (padding >= PaddingId::Pkcs7 && padding <= PaddingId::None);
}

// The value of each of `count` padding bytes.
std::uint8_t PaddingByte(PaddingId padding, std::size_t count) {
    if (padding == PaddingId::Zeros) {
        return 0;
    }
    // With five bytes to add, CountLessOne writes 4 and the other counting paddings write 5. The
    // count is at least 1, so the subtraction cannot wrap.
    return static_cast<std::uint8_t>(padding == PaddingId::CountLessOne ? count - 1 : count);
}

// How many bytes of the last block to report as data; nothing when the padding is wrong.
std::optional<std::size_t> UnpaddedLength(PaddingId padding, ByteView block) {
    if (padding == PaddingId::None) {
        return 0;
    }
    const std::uint8_t value = padding == PaddingId::Zeros ? 0 : block.back();
    // Counts how many equal bytes end the block. For a last byte of 4, Pkcs7 needs a run of at
    // least four and CountLessOne one of at least five.
    const auto runStart = std::find_if(block.rbegin(), block.rend(), [value](auto byte) { return byte != value; });
    const auto run = static_cast<std::size_t>(runStart - block.rbegin());
    // Zeros stores no count, so the whole run is dropped, including zeros that ended the data
    // itself.
    if (padding == PaddingId::Zeros) {
        return block.size() - run;
    }
    const std::size_t count = value + (padding == PaddingId::CountLessOne ? 1U : 0U);
    // A count within the run is also within the block, so the subtraction below cannot wrap. A
    // last byte of 0 is refused here, except under CountLessOne, where it means one byte of
    // padding.
    if (count == 0 || count > run) {
        return std::nullopt;
    }
    return block.size() - count;
}

}  // namespace

// The mode, chain and pending count change only after every check has passed. An absent key gives
// KVRT_ERR_NULL, while a wrong mode, padding, IV length or key gives KVRT_ERR_PARAMETER.
template <class Cipher>
CoreResult BlockCipherContext<Cipher>::Init(ModeId mode, PaddingId padding, KeyView key, IvView givenIv) {
    if (!key) {
        return KVRT_ERR_NULL;
    }
    // No IV, and an empty one, start from a chaining block of zeros.
    const ByteView iv = givenIv.value_or(ByteView());
    // Only ECB and CBC run the cipher backwards to decrypt. CFB, OFB and CTR encrypt a chaining
    // block in both directions, so they need the encryption schedule.
    const bool inverse = mode == ModeId::DecryptEcb || mode == ModeId::DecryptCbc;
    if ((!IsEncryption(mode) && !IsDecryption(mode)) || !IsKnown(padding) || (!iv.empty() && iv.size() < kBlockSize) ||
        !m_cipher.SetKey(*key, inverse ? Direction::Decrypt : Direction::Encrypt)) {
        return KVRT_ERR_PARAMETER;
    }
    m_mode = mode;
    m_padding = padding;
    m_chain = {};
    if (!iv.empty()) {
        CopyBytes(m_chain, iv.first(kBlockSize));
    }
    m_pendingCount = 0;
    // Read from the chain after the IV is in place. Ciphers that do not start from the IV count
    // from 0, and CTR then overwrites the last four bytes of their IV.
    m_counter =
        Cipher::kCounterStartsFromIv ? LoadBigEndian<std::uint32_t>(&m_chain[kBlockSize - sizeof(m_counter)]) : 0;
    return KVRT_OK;
}

template <class Cipher>
CoreResult BlockCipherContext<Cipher>::Update(ByteView input, MutableBytes output, std::size_t& outputLength) {
    outputLength = 0;
    if (m_mode == ModeId::None) {
        return KVRT_ERR_PARAMETER;
    }
    // With 16-byte blocks, 5 bytes pending and 30 new ones give 35, so 32 are written and 3 stay
    // pending. The room is checked before any state changes.
    const std::size_t total = (m_pendingCount + input.size()) / kBlockSize * kBlockSize;
    if (const CoreResult room = CheckRoom(output, total); room != KVRT_OK) {
        return room;
    }
    for (std::size_t written = 0; written < total; written += kBlockSize) {
        if (m_pendingCount == 0) {
            std::memcpy(m_pending.data(), input.data(), kBlockSize);
        } else {
            CopyBytes(MutableBytes(m_pending).subspan(m_pendingCount), input.first(kBlockSize - m_pendingCount));
        }
        // The first round takes only what the pending bytes lacked, 11 after 5 pending, and the
        // exchange makes later rounds take a full block. Writing 16 bytes after reading 11 is why
        // working in place needs an empty pending block.
        input = input.subspan(kBlockSize - std::exchange(m_pendingCount, 0));
        Process(m_pending);
        std::memcpy(&output[written], m_pending.data(), kBlockSize);
    }
    // Less than a block is left here, so between calls the pending count stays below kBlockSize.
    CopyBytes(MutableBytes(m_pending).subspan(m_pendingCount), input);
    m_pendingCount += input.size();
    outputLength = total;
    return KVRT_OK;
}

template <class Cipher>
CoreResult BlockCipherContext<Cipher>::Final(ByteView input, MutableBytes output, std::size_t& outputLength) {
    outputLength = 0;
    return IsDecryption(m_mode) ? FinishDecryption(input, output, outputLength)
                                : FinishEncryption(input, output, outputLength);
}

template <class Cipher>
CoreResult BlockCipherContext<Cipher>::FinishEncryption(ByteView input, MutableBytes output,
                                                        std::size_t& outputLength) {
    if (const CoreResult result = Update(input, output, outputLength); result != KVRT_OK) {
        return result;
    }
    if (m_padding == PaddingId::None) {
        return m_pendingCount == 0 ? KVRT_OK : KVRT_ERR_PARAMETER;
    }
    // Runs from 1 to kBlockSize: a message that already ends on a block boundary gets a whole
    // extra block of padding.
    const std::size_t count = kBlockSize - m_pendingCount;
    Block padding;
    padding.fill(PaddingByte(m_padding, count));
    std::size_t lastLength = 0;
    const CoreResult result = Update(ByteView(padding).first(count), output.subspan(outputLength), lastLength);
    outputLength += lastLength;
    return result;
}

template <class Cipher>
CoreResult BlockCipherContext<Cipher>::FinishDecryption(ByteView input, MutableBytes output,
                                                        std::size_t& outputLength) {
    if (m_padding == PaddingId::None && input.empty()) {
        return KVRT_OK;
    }
    // Update keeps no full block back, so the caller must hold some of the last one for this call.
    // Of 48 bytes in 16-byte blocks, Update may take 32 and Final 16, or 37 and 11.
    if (m_pendingCount + input.size() != kBlockSize) {
        return KVRT_ERR_PARAMETER;
    }
    std::size_t written = 0;
    if (const CoreResult result = Update(input, output, written); result != KVRT_OK) {
        return result;
    }
    const auto length = UnpaddedLength(m_padding, output.first(kBlockSize));
    outputLength = length.value_or(0);
    return length ? KVRT_OK : KVRT_ERR_PARAMETER;
}

template <class Cipher>
void BlockCipherContext<Cipher>::Process(Block& block) {
    switch (m_mode) {
        case ModeId::EncryptEcb:
            return KVRT_encryptECB(m_cipher, block);
        case ModeId::DecryptEcb:
            return KVRT_decryptECB(m_cipher, block);
        case ModeId::EncryptCbc:
            return KVRT_encryptCBC(m_cipher, block, m_chain);
        case ModeId::DecryptCbc:
            return KVRT_decryptCBC(m_cipher, block, m_chain);
        case ModeId::EncryptCfb:
            return KVRT_encryptCFB(m_cipher, block, m_chain);
        case ModeId::DecryptCfb:
            return KVRT_decryptCFB(m_cipher, block, m_chain);
        case ModeId::EncryptOfb:
        case ModeId::DecryptOfb:
            return KVRT_cryptOFB(m_cipher, block, m_chain);
        case ModeId::EncryptCtr:
        case ModeId::DecryptCtr:
            // The counter is passed as it stands and then advanced, so the first block uses the
            // value set by Init.
            return KVRT_cryptCTR(m_cipher, block, m_chain, m_counter++);
        case ModeId::None:
            return;
    }
}

// The member functions are defined here and the header declares these instantiations extern, so a
// new cipher needs a line in both places.
template class BlockCipherContext<AesCipher>;
template class BlockCipherContext<DesCipher>;
template class BlockCipherContext<TdesCipher>;

}  // namespace crypto
