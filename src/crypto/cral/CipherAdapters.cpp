/*
 * Drives the AES, DES, TDES and RC4 containers through a session's init, update and final steps.
 * The block ciphers share Init, Update and Final, with a BlockAdapter for what differs, while RC4
 * calls the container's slots directly. Init puts a new container into the holder, the updates
 * feed it, and a successful final destroys it. While decrypting, the holder also carries the
 * newest ciphertext block from one step to the next.
 */
#include "crypto/cral/CipherAdapters.h"

#include "crypto/core/Des.h"
#include "crypto/core/Messages.h"
#include "crypto/core/Table.h"

namespace crypto {
namespace {

// The tables below fill this by position, so the encrypting value has to stay the first member.
template <class Value>
struct ByDirection {
    Value operator[](Direction direction) const { return direction == Direction::Encrypt ? encrypt : decrypt; }

    Value encrypt;
    Value decrypt;
};

// CheckSlot passes the result code to the init, update and final messages, which have one
// conversion each. lengthMessage is printed without an argument and must have none.
struct BlockAdapter {
    std::size_t blockSize;
    ByDirection<const char*> initMessage;
    const char* lengthMessage;
    const char* updateMessage;
    ByDirection<const char*> finalMessage;
};

constexpr BlockAdapter kAes = {
    kAesBlockSize,
    {"CRYPTO CORE AES Encrypt Init fail!! check error code[%d]\n",
     "CRYPTO CORE AES Decrypt Init fail!! check error code[%d]\n"},
    "Invalid input length. Check Padding. \n ",
    "CRYPTO CORE AES Update fail!! check error code[%d]\n",
    {"CRYPTO CORE AES Encrypt Final fail!! check error code[%d]\n",
     "CRYPTO CORE AES Decrypt Final fail!! check error code[%d]\n"},
};

constexpr BlockAdapter kDes = {
    kDesBlockSize,
    {"CRYPTO CORE DES Encrypt Init fail!! check error code[%x]\n",
     "CRYPTO CORE DES Decrypt Init fail!! check error code[%d]\n"},
    "Invalid input length. Check Padding. \n",
    "CRYPTO CORE DES Update fail!! check error code[%x]\n",
    {"CRYPTO CORE DES Encrypt Final fail!! check error code[%x]\n",
     "CRYPTO CORE DES Decrypt Final fail!! check error code[%x]\n"},
};

constexpr BlockAdapter kTdes = {
    kDesBlockSize,
    {"CRYPTO CORE TDES Encrypt Init fail!! check error code[%d]\n",
     "CRYPTO CORE TDES Decrypt Init fail!! check error code[%d]\n"},
    "Invalid input length. Check Padding.\n ",
    "CRYPTO CORE TDES Update fail!! check error code[%d]\n",
    {"CRYPTO CORE TDES Encrypt Final fail!! check error code[%d]\n",
     "CRYPTO CORE TDES Decrypt Final fail!! check error code[%d]\n"},
};

struct Mode {
    std::uint32_t code;
    ByDirection<ModeId> id;
};

// Init refuses a code that has no row here, so a new mode needs one with an id for each direction.
constexpr Mode kModes[] = {
    {kModeEcb, {ModeId::EncryptEcb, ModeId::DecryptEcb}}, {kModeCbc, {ModeId::EncryptCbc, ModeId::DecryptCbc}},
    {kModeCfb, {ModeId::EncryptCfb, ModeId::DecryptCfb}}, {kModeOfb, {ModeId::EncryptOfb, ModeId::DecryptOfb}},
    {kModeCtr, {ModeId::EncryptCtr, ModeId::DecryptCtr}},
};

// An unknown scheme is no error here; it becomes PaddingId::Default.
PaddingId PaddingOf(std::uint32_t scheme) {
    if (scheme == kSchemeNoPadding) {
        return PaddingId::None;
    }
    return scheme == kSchemePkcs7 ? PaddingId::Pkcs7 : PaddingId::Default;
}

// Any code but the two tested selects AES-128, and the length of the key itself plays no part in
// the choice.
AlgorithmId AesContainerFor(std::uint32_t keyCode) {
    if (keyCode == kKeyCode256) {
        return AlgorithmId::Aes256;
    }
    return keyCode == kKeyCode192 ? AlgorithmId::Aes192 : AlgorithmId::Aes128;
}

CrALResult Init(const BlockAdapter& adapter, AlgorithmId algorithm, const CipherCall& call, ByteView key) {
    // Looked up before Create, so that an unknown mode does not replace the container already in
    // the holder.
    const Mode* mode = FindRow(kModes, &Mode::code, call.params.mode);
    if (mode == nullptr) {
        return CRAL_SYMMETRIC_MODE_INVALID;
    }
    if (const CrALResult result = call.holder.Create(algorithm); result != CRAL_OK) {
        return result;
    }
    const CoreResult result =
        call.holder.Slots().cipherInit(mode->id[call.direction], PaddingOf(call.params.scheme), key, call.params.iv);
    return CheckSlot(result, adapter.initMessage[call.direction]);
}

CrALResult Update(const BlockAdapter& adapter, const CipherCall& call, ByteView input, MutableBytes output,
                  std::size_t& outputLength) {
    // Without padding every single update has to bring whole blocks, not just their sum: for AES
    // 32 bytes pass, while 20 are refused before the container sees them.
    if (call.params.scheme == kSchemeNoPadding && input.size() % adapter.blockSize != 0) {
        PrintMessage(adapter.lengthMessage);
        return CRAL_PADDING_INVALID;
    }
    const auto& update = call.holder.Slots().cipherUpdate;
    if (call.direction == Direction::Encrypt) {
        return CheckSlot(update(input, output, outputLength), adapter.updateMessage);
    }
    // Each decrypting update must be able to supply a new block to withhold, even if one is
    // already waiting.
    if (input.size() < adapter.blockSize) {
        return CRAL_FUNCTION_FAILED;
    }
    // The last block waits for the final step, or for the next update to show that it was not the last.
    SecureBytes ready = call.holder.withheldBlock;
    Append(ready, input.first(input.size() - adapter.blockSize));
    // With AES updates of 32 and then 16 bytes, the first call decrypts block 1 and withholds
    // block 2, and the second decrypts block 2 and withholds block 3. Both pieces are copies made
    // before the container writes, so the output may overlap the input.
    SecureBytes withheld = ToSecureBytes(input.last(adapter.blockSize));
    const CrALResult result = CheckSlot(update(ready, output, outputLength), adapter.updateMessage);
    // A failed update leaves the earlier withheld block in its place.
    if (result == CRAL_OK) {
        call.holder.withheldBlock = std::move(withheld);
    }
    return result;
}

CrALResult Final(const BlockAdapter& adapter, const CipherCall& call, MutableBytes output, std::size_t& outputLength) {
    const SecureBytes& lastBlock = call.holder.withheldBlock;
    std::size_t count = 0;
    // The final output goes behind what the updates wrote, so outputLength must not exceed the
    // size of output, or the subspan is out of range.
    const CrALResult result = CheckSlot(call.holder.Slots().cipherFinal(lastBlock, output.subspan(outputLength), count),
                                        adapter.finalMessage[call.direction]);
    // For 32 bytes of AES ciphertext the update has delivered 16. The final step adds 16 if there
    // is no padding, or 11 if five bytes of PKCS#7 padding are removed. After a failure both the
    // length and the container stay.
    if (result == CRAL_OK) {
        // The container writes an unpadded last block without counting it.
        outputLength += call.params.scheme == kSchemeNoPadding ? lastBlock.size() : count;
        destroy_CryptoCoreContainer(call.holder.container);
    }
    return result;
}

}  // namespace

CrALResult CryptoCore_AES_Init(const CipherCall& call, ByteView key) {
    return Init(kAes, AesContainerFor(call.params.keyCode), call, key);
}

CrALResult CryptoCore_AES_Update(const CipherCall& call, ByteView input, MutableBytes output,
                                 std::size_t& outputLength) {
    return Update(kAes, call, input, output, outputLength);
}

CrALResult CryptoCore_AES_Final(const CipherCall& call, MutableBytes output, std::size_t& outputLength) {
    return Final(kAes, call, output, outputLength);
}

// DES and TDES share the block size and differ in their container and messages.
CrALResult CryptoCore_DES_Init(const CipherCall& call, ByteView key) {
    return Init(kDes, AlgorithmId::Des, call, key);
}

CrALResult CryptoCore_DES_Update(const CipherCall& call, ByteView input, MutableBytes output,
                                 std::size_t& outputLength) {
    return Update(kDes, call, input, output, outputLength);
}

CrALResult CryptoCore_DES_Final(const CipherCall& call, MutableBytes output, std::size_t& outputLength) {
    return Final(kDes, call, output, outputLength);
}

CrALResult CryptoCore_TDES_Init(const CipherCall& call, ByteView key) {
    return Init(kTdes, AlgorithmId::Tdes, call, key);
}

CrALResult CryptoCore_TDES_Update(const CipherCall& call, ByteView input, MutableBytes output,
                                  std::size_t& outputLength) {
    return Update(kTdes, call, input, output, outputLength);
}

CrALResult CryptoCore_TDES_Final(const CipherCall& call, MutableBytes output, std::size_t& outputLength) {
    return Final(kTdes, call, output, outputLength);
}

CrALResult CryptoCore_RC4_Init(const CipherCall& call, ByteView key) {
    if (const CrALResult result = call.holder.Create(AlgorithmId::Rc4); result != CRAL_OK) {
        return result;
    }
    // RC4 has neither a mode nor an IV, so nothing is taken from call.params.
    return CheckSlot(call.holder.Slots().cipherInit(ModeId::None, PaddingId::Default, key, {}),
                     "CRYPTO CORE RC4 Init fail!! check error code[%d]\n");
}

// A stream cipher has no padded last block, so nothing is withheld and the input may have any
// length, in both directions.
CrALResult CryptoCore_RC4_Update(const CipherCall& call, ByteView input, MutableBytes output,
                                 std::size_t& outputLength) {
    return CheckSlot(call.holder.Slots().cipherUpdate(input, output, outputLength),
                     "CRYPTO CORE RC4 Update fail!! check error code[%d]\n");
}

CrALResult CryptoCore_RC4_Final(const CipherCall& call, MutableBytes /*output*/, std::size_t& /*outputLength*/) {
    // The updates have already delivered everything, so outputLength stays unchanged.
    destroy_CryptoCoreContainer(call.holder.container);
    return CRAL_OK;
}

}  // namespace crypto
