// The numbers by which callers name an algorithm, a cipher mode or a padding to the algorithm library.
#pragma once

#include <cstdint>

namespace crypto {

enum class AlgorithmId : std::uint32_t {
    Random = 1011,
    Md5 = 1021,
    Sha1 = 1022,
    Sha256 = 1023,
    Sha384 = 1024,
    Sha512 = 1025,
    AesCmac = 1031,
    HmacMd5 = 1032,
    HmacSha1 = 1033,
    HmacSha256 = 1034,
    HmacSha384 = 1035,
    HmacSha512 = 1036,
    Aes128 = 1041,
    Des = 1042,
    Tdes = 1043,
    Rc4 = 1045,
    Snow2 = 1046,
    Aes192 = 1047,
    Aes256 = 1048,
    Rsa = 1051,
    Rsa1024 = 1054,
    Rsa2048 = 1055,
    Rsa3072 = 1056,
    Rsa512 = 1057,
    Dsa = 1061,
    Ecdsa = 1062,
    Ecdh = 1072,
};

enum class ModeId : std::uint32_t {
    None = 0,
    EncryptEcb = 1111,
    EncryptCbc = 1112,
    EncryptCfb = 1113,
    EncryptOfb = 1114,
    EncryptCtr = 1115,
    DecryptEcb = 1121,
    DecryptCbc = 1122,
    DecryptCfb = 1123,
    DecryptOfb = 1124,
    DecryptCtr = 1125,
};

enum class PaddingId : std::uint32_t {
    Default = 0,  // the same as Pkcs7
    Pkcs7 = 1201,
    CountLessOne = 1202,  // n bytes of the value n - 1
    Zeros = 1203,
    None = 1204,
};

enum class RsaScheme : std::uint32_t {
    Pkcs1v15 = 1131,
    Oaep = 1132,
    Pkcs1v15Sign = 1133,
    Pss = 1138,
    None = 1204,
};

}  // namespace crypto
