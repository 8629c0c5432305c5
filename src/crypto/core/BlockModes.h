// The block ciphers behind one face, and the five modes of NIST SP 800-38A over it, one block at a time and in place.
#pragma once

#include "crypto/core/Aes.h"
#include "crypto/core/Des.h"

namespace crypto {

// SetKey answers whether the key has a size that the cipher takes. Encrypt and Decrypt need a key set for their
// own direction.
struct AesCipher {
    using Block = AesBlock;
    static constexpr bool kCounterStartsFromIv = true;

    explicit AesCipher(std::size_t keyBytes = 0) : keySize(keyBytes) {}

    bool SetKey(ByteView key, Direction direction);
    void Encrypt(Block& block) const { KVRT_AESEncrypt(schedule, block, block); }
    void Decrypt(Block& block) const { KVRT_AESDecrypt(schedule, block, block); }

    std::size_t keySize;
    AesSchedule schedule;
};

struct DesCipher {
    using Block = DesBlock;
    static constexpr bool kCounterStartsFromIv = false;

    bool SetKey(ByteView key, Direction direction);
    void Encrypt(Block& block) const { KVRT_DESCrypt(schedule, block, block); }
    void Decrypt(Block& block) const { Encrypt(block); }

    DesSchedule schedule;
};

struct TdesCipher {
    using Block = DesBlock;
    static constexpr bool kCounterStartsFromIv = false;

    bool SetKey(ByteView key, Direction direction);
    void Encrypt(Block& block) const { KVRT_TDESCrypt(schedules, block, block); }
    void Decrypt(Block& block) const { Encrypt(block); }

    TdesSchedule schedules;
};

// A word at a time: this is on the path of every block.
template <std::size_t Size>
void XorBlock(ByteArray<Size>& block, const ByteArray<Size>& mask) {
#pragma GCC unroll 4
    for (std::size_t i = 0; i < Size; i += sizeof(std::uint32_t)) {
        StoreLittleEndian(&block[i],
                          LoadLittleEndian<std::uint32_t>(&block[i]) ^ LoadLittleEndian<std::uint32_t>(&mask[i]));
    }
}

template <class Cipher, class Block>
void KVRT_encryptECB(const Cipher& cipher, Block& block) {
    cipher.Encrypt(block);
}

template <class Cipher, class Block>
void KVRT_decryptECB(const Cipher& cipher, Block& block) {
    cipher.Decrypt(block);
}

template <class Cipher, class Block>
void KVRT_encryptCBC(const Cipher& cipher, Block& block, Block& chain) {
    XorBlock(block, chain);
    cipher.Encrypt(block);
    chain = block;
}

template <class Cipher, class Block>
void KVRT_decryptCBC(const Cipher& cipher, Block& block, Block& chain) {
    const Block previous = std::exchange(chain, block);
    cipher.Decrypt(block);
    XorBlock(block, previous);
}

template <class Cipher, class Block>
void KVRT_cryptOFB(const Cipher& cipher, Block& block, Block& chain) {
    cipher.Encrypt(chain);
    XorBlock(block, chain);
}

template <class Cipher, class Block>
void KVRT_encryptCFB(const Cipher& cipher, Block& block, Block& chain) {
    KVRT_cryptOFB(cipher, block, chain);
    chain = block;
}

template <class Cipher, class Block>
void KVRT_decryptCFB(const Cipher& cipher, Block& block, Block& chain) {
    Block keystream = std::exchange(chain, block);
    KVRT_cryptOFB(cipher, block, keystream);
}

// Only the last four bytes count; they wrap without a carry into the rest.
template <class Cipher, class Block>
void KVRT_cryptCTR(const Cipher& cipher, Block& block, Block& chain, std::uint32_t counter) {
    StoreBigEndian(&chain[chain.size() - sizeof(counter)], counter);
    Block keystream = chain;
    KVRT_cryptOFB(cipher, block, keystream);
}

}  // namespace crypto
