// RSA and the operations of its containers. Ciphertexts, signatures and raw plaintexts come out without their leading
// zero bytes, so they can be shorter than the modulus; padded messages come back exactly.
#pragma once

#include "crypto/core/BigNumber.h"
#include "crypto/core/Ids.h"

namespace crypto {

struct KVRT_RSAContext {
    explicit KVRT_RSAContext(std::size_t modulusBytes) : size(modulusBytes) {}

    std::size_t size;
    KVRT_BN n;
    KVRT_BN e;
    KVRT_BN d;
    RsaScheme scheme{};
};

// An empty e or d leaves that number as it is. A number longer than the container's modulus is KVRT_ERR_TOO_LONG.
CoreResult KVRT_setRSAKey(KVRT_RSAContext& context, RsaScheme scheme, ByteView n, ByteView e, ByteView d);

// The numbers come out in the full length of the modulus. The first draws a random e almost that long.
CoreResult KVRT_generateRSAKey(KVRT_RSAContext& context, RsaScheme scheme, SecureBytes& n, SecureBytes& e,
                               SecureBytes& d);
CoreResult KVRT_generateRSAKeyWithE(KVRT_RSAContext& context, RsaScheme scheme, ByteView e, SecureBytes& n,
                                    SecureBytes& d);

// A value that is not below the modulus is KVRT_ERR_TOO_LONG; zero, which would have no bytes, KVRT_ERR_PARAMETER.
CoreResult KVRT_encryptRSA(KVRT_RSAContext& context, ByteView input, SecureBytes& output);
CoreResult KVRT_decryptRSA(KVRT_RSAContext& context, ByteView input, SecureBytes& output);
CoreResult KVRT_signRSA(KVRT_RSAContext& context, ByteView digest, SecureBytes& signature);

// The result only says whether the check ran. A wrong signature shows in the verdict.
CoreResult KVRT_verifyRSA(KVRT_RSAContext& context, ByteView digest, ByteView signature, CoreResult& verdict);

}  // namespace crypto
