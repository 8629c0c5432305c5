#include "crypto/kmm/KeyWrap.h"

namespace crypto {
namespace {

constexpr std::size_t kPasses = 6;

// The AES block that travels over the data: the integrity register A in front, one unit of the data behind it.
class WrapRegister {
public:
    explicit WrapRegister(ByteView a) { CopyBytes(m_block, a); }
    ~WrapRegister() { WipeObject(m_block); }

    ByteView A() const { return ByteView(m_block).first(kWrapUnit); }

    void MixIn(std::uint64_t step) {
        StoreBigEndian(m_block.data(), LoadBigEndian<std::uint64_t>(m_block.data()) ^ step);
    }

    // Steps are counted from 1.
    void Crypt(decltype(KVRT_AESEncrypt) cipher, const AesSchedule& key, MutableBytes data, std::size_t step) {
        const MutableBytes unit = data.subspan((step - 1) * kWrapUnit % data.size(), kWrapUnit);
        const MutableBytes back = MutableBytes(m_block).last(kWrapUnit);
        CopyBytes(back, unit);
        cipher(key, m_block, m_block);
        CopyBytes(unit, back);
    }

private:
    AesBlock m_block{};
};

}  // namespace

int KMM_wrapKeyRFC3394(const AesSchedule& encryptionKey, ByteView input, SecureBytes& output, const WrapIv& iv) {
    if (input.empty() || input.size() % kWrapUnit != 0) {
        return kWrapBadLength;
    }
    SecureBytes data = ToSecureBytes(input);
    WrapRegister state(iv);
    for (std::size_t step = 1; step <= kPasses * data.size() / kWrapUnit; ++step) {
        state.Crypt(KVRT_AESEncrypt, encryptionKey, data, step);
        state.MixIn(step);
    }
    output = ToSecureBytes(state.A());
    Append(output, data);
    return static_cast<int>(output.size());
}

int KMM_unwrapKeyRFC3394(const AesSchedule& decryptionKey, ByteView input, SecureBytes& output, const WrapIv& iv) {
    if (input.size() < 2 * kWrapUnit || input.size() % kWrapUnit != 0) {
        return kWrapBadLength;
    }
    WrapRegister state(input.first(kWrapUnit));
    output = ToSecureBytes(input.subspan(kWrapUnit));
    for (std::size_t step = kPasses * output.size() / kWrapUnit; step > 0; --step) {
        state.MixIn(step);
        state.Crypt(KVRT_AESDecrypt, decryptionKey, output, step);
    }
    if (!EqualBytes(state.A(), iv)) {
        Wipe(output.data(), output.size());
        return kWrapBadIntegrity;
    }
    return static_cast<int>(output.size());
}

AesSchedule KMM_setEncryptKeyAES(ByteView key) {
    AesSchedule schedule;
    KVRT_setEncryptKeyAES(schedule, key);
    return schedule;
}

AesSchedule KMM_setDecryptKeyAES(ByteView key) {
    AesSchedule schedule;
    KVRT_setDecryptKeyAES(schedule, key);
    return schedule;
}

}  // namespace crypto
