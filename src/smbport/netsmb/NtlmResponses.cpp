#include "smbport/netsmb/NtlmResponses.h"

#include "crypto/core/Des.h"
#include "crypto/core/Hmac.h"
#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/Md4.h"

namespace smb {
namespace {

using HmacMd5 = crypto::Hmac<crypto::Md5>;

constexpr size_t kShortKeySize = 7;
constexpr size_t kLmPasswordSize = 2 * kShortKeySize;
constexpr Challenge kLmConstant = {'K', 'G', 'S', '!', '@', '#', '$', '%'};

constexpr uint16_t kBlobVersions = 0x0101;
constexpr std::chrono::seconds kFrom1601To1970(11'644'473'600);
constexpr uint64_t kTicksPerSecond = 10'000'000;

// Encrypts the block once with each seven bytes of the key, which is filled up with zeros to `keySize`.
Bytes EncryptWithShortKeys(ByteView key, size_t keySize, const Challenge& block) {
    crypto::SecureBytes keys = crypto::ToSecureBytes(key);
    keys.resize(keySize);
    keys.push_back(0);  // The last key is loaded as eight bytes too.
    Bytes output;
    for (size_t start = 0; start < keySize; start += kShortKeySize) {
        const auto bits = platform::LoadBigEndian<uint64_t>(&keys[start]);
        crypto::DesBlock spread;
        for (size_t i = 0; i < spread.size(); ++i) {
            spread[i] = static_cast<uint8_t>(bits >> (56 - 7 * i) & 0xFE);
        }
        crypto::DesSchedule schedule;
        crypto::KVRT_setKeyDES(schedule, spread, crypto::Direction::Encrypt);
        crypto::DesBlock encrypted;
        crypto::KVRT_DESCrypt(schedule, block, encrypted);
        output.insert(output.end(), encrypted.begin(), encrypted.end());
    }
    return output;
}

Bytes Respond(ByteView hash, const Challenge& challenge) {
    return EncryptWithShortKeys(hash, 3 * kShortKeySize, challenge);
}

Bytes HashInput(std::string_view text) {
    return utf8_to_utf16z(text, kPrecompose | kNoTerminator);
}

Bytes Join(ByteView first, ByteView second) {
    return Flatten(&ChainBuilder().mb_put_mem(first).mb_put_mem(second).Message());
}

}  // namespace

std::string AsciiUpperCase(std::string_view text) {
    std::string upper(text);
    for (char& character : upper) {
        if (character >= 'a' && character <= 'z') {
            character = static_cast<char>(character - 'a' + 'A');
        }
    }
    return upper;
}

Hash NtHash(std::string_view password) {
    return Md4::Of(HashInput(password));
}

Hash NtlmV2Hash(std::string_view password, std::string_view upperCaseUser, std::string_view domain) {
    return HmacMd5(NtHash(password)).Update(HashInput(upperCaseUser)).Update(HashInput(domain)).Final();
}

Bytes LmResponse(const Challenge& challenge, std::string_view password) {
    return Respond(EncryptWithShortKeys(platform::AsBytes(AsciiUpperCase(password)), kLmPasswordSize, kLmConstant),
                   challenge);
}

Bytes NtlmResponse(const Challenge& challenge, std::string_view password) {
    return Respond(NtHash(password), challenge);
}

Bytes LmV2Response(const Hash& v2Hash, const Challenge& server, const Challenge& client) {
    return Join(HmacMd5(v2Hash).Update(server).Update(client).Final(), client);
}

Bytes NtlmV2Response(const Hash& v2Hash, const Challenge& server, const Challenge& client, ByteView targetInfo,
                     std::chrono::seconds unixTime) {
    const uint64_t time = (unixTime + kFrom1601To1970).count() * kTicksPerSecond;
    ChainBuilder builder;
    builder.Put16(kBlobVersions).Put16(0).Put32(0);
    builder.Put32(time).Put32(time >> 32);
    builder.mb_put_mem(client).Put32(0);
    builder.mb_put_mem(targetInfo).Put32(0);
    const Bytes blob = Flatten(&builder.Message());
    return Join(HmacMd5(v2Hash).Update(server).Update(blob).Final(), blob);
}

Bytes NtlmMacKey(std::string_view password, ByteView extra) {
    return Join(Md4::Of(NtHash(password)), extra);
}

Bytes NtlmV2MacKey(const Hash& v2Hash, ByteView v2Response) {
    const Hash key = HmacMd5(v2Hash).Update(v2Response.first(sizeof(Hash))).Final();
    return {key.begin(), key.end()};
}

}  // namespace smb
