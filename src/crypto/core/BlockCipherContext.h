// The contexts and operations of the AES, DES and triple-DES containers: a message in any mode, with padding.
#pragma once

#include "crypto/core/BlockModes.h"
#include "crypto/core/CoreResult.h"
#include "crypto/core/Ids.h"

namespace crypto {

template <class Cipher>
class BlockCipherContext {
public:
    using Block = typename Cipher::Block;
    static constexpr std::size_t kBlockSize = sizeof(Block);

    explicit BlockCipherContext(const Cipher& cipher) : m_cipher(cipher) {}
    ~BlockCipherContext() { WipeObject(m_pending); }

    // An empty IV stands for zeros; a long one is cut to a block.
    CoreResult Init(ModeId mode, PaddingId padding, KeyView key, IvView iv);

    // Writes whole blocks and keeps the rest. Works in place while nothing is pending.
    CoreResult Update(ByteView input, MutableBytes output, std::size_t& outputLength);

    // Every mode is padded, also CFB, OFB and CTR. A decryption's input must complete the last block; without
    // padding that block is written but not counted.
    CoreResult Final(ByteView input, MutableBytes output, std::size_t& outputLength);

private:
    void Process(Block& block);
    CoreResult FinishEncryption(ByteView input, MutableBytes output, std::size_t& outputLength);
    CoreResult FinishDecryption(ByteView input, MutableBytes output, std::size_t& outputLength);

    Cipher m_cipher;
    ModeId m_mode = ModeId::None;
    PaddingId m_padding = PaddingId::Default;
    Block m_chain{};
    Block m_pending{};
    std::size_t m_pendingCount = 0;
    std::uint32_t m_counter = 0;
};

extern template class BlockCipherContext<AesCipher>;
extern template class BlockCipherContext<DesCipher>;
extern template class BlockCipherContext<TdesCipher>;

// One block under a key of exactly kKeySize bytes, with nothing kept.
template <class Cipher, std::size_t kKeySize, Direction kDirection>
CoreResult CryptOneBlock(MutableBytes output, ByteView input, ByteView key) {
    Cipher cipher;
    if constexpr (std::is_same_v<Cipher, AesCipher>) {
        cipher.keySize = kKeySize;
    }
    typename Cipher::Block block;
    if (input.size() != block.size() || key.size() != kKeySize || !cipher.SetKey(key, kDirection)) {
        return KVRT_ERR_PARAMETER;
    }
    CopyBytes(block, input);
    if constexpr (kDirection == Direction::Encrypt) {
        cipher.Encrypt(block);
    } else {
        cipher.Decrypt(block);
    }
    return Deliver(block, output);
}

constexpr auto KVRT_initAES = &BlockCipherContext<AesCipher>::Init;
constexpr auto KVRT_updateAES = &BlockCipherContext<AesCipher>::Update;
constexpr auto KVRT_finalAES = &BlockCipherContext<AesCipher>::Final;
constexpr auto KVRT_initDES = &BlockCipherContext<DesCipher>::Init;
constexpr auto KVRT_updateDES = &BlockCipherContext<DesCipher>::Update;
constexpr auto KVRT_finalDES = &BlockCipherContext<DesCipher>::Final;
constexpr auto KVRT_initTDES = &BlockCipherContext<TdesCipher>::Init;
constexpr auto KVRT_updateTDES = &BlockCipherContext<TdesCipher>::Update;
constexpr auto KVRT_finalTDES = &BlockCipherContext<TdesCipher>::Final;

constexpr auto KVRT_encryptBlockAES128 = &CryptOneBlock<AesCipher, 16, Direction::Encrypt>;
constexpr auto KVRT_decryptBlockAES128 = &CryptOneBlock<AesCipher, 16, Direction::Decrypt>;
constexpr auto KVRT_encryptBlockAES192 = &CryptOneBlock<AesCipher, 24, Direction::Encrypt>;
constexpr auto KVRT_decryptBlockAES192 = &CryptOneBlock<AesCipher, 24, Direction::Decrypt>;
constexpr auto KVRT_encryptBlockAES256 = &CryptOneBlock<AesCipher, 32, Direction::Encrypt>;
constexpr auto KVRT_decryptBlockAES256 = &CryptOneBlock<AesCipher, 32, Direction::Decrypt>;
constexpr auto KVRT_encryptBlockDES = &CryptOneBlock<DesCipher, 8, Direction::Encrypt>;
constexpr auto KVRT_decryptBlockDES = &CryptOneBlock<DesCipher, 8, Direction::Decrypt>;
constexpr auto KVRT_encryptBlockTDES = &CryptOneBlock<TdesCipher, 16, Direction::Encrypt>;
constexpr auto KVRT_decryptBlockTDES = &CryptOneBlock<TdesCipher, 16, Direction::Decrypt>;

}  // namespace crypto
