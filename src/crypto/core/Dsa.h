// DSA with a 160-bit subgroup, in the manner of FIPS 186-2, and the operations of its container.
#pragma once

#include "crypto/core/BigNumber.h"

namespace crypto {

struct KVRT_DSAContext {
    KVRT_BN p;
    KVRT_BN q;
    KVRT_BN g;
    KVRT_BN y;
    KVRT_BN x;
};

// p has 512 + 64 * sizeIndex bits, up to 1024. The generators write g, y and x in whole 32-bit words.
CoreResult KVRT_generateDSAParams(KVRT_DSAContext& context, unsigned sizeIndex, SecureBytes& p, SecureBytes& q,
                                  SecureBytes& g);
CoreResult KVRT_setDSAParams(KVRT_DSAContext& context, ByteView p, ByteView q, ByteView g);
CoreResult KVRT_generateDSAKey(KVRT_DSAContext& context, SecureBytes& y, SecureBytes& x);

// An empty y or x leaves that number as it is.
CoreResult KVRT_setDSAKey(KVRT_DSAContext& context, ByteView y, ByteView x);

CoreResult KVRT_signDSA(KVRT_DSAContext& context, ByteView digest, SecureBytes& signature);

// A signature that does not match shows only in the verdict; r or s out of range is KVRT_ERR_ARITHMETIC.
CoreResult KVRT_verifyDSA(KVRT_DSAContext& context, ByteView digest, ByteView signature, CoreResult& verdict);

}  // namespace crypto
