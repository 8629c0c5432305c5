// The adapters between a session's cipher steps and the symmetric containers, and the ARIA engine.
#pragma once

#include "crypto/core/Direction.h"
#include "crypto/cral/ContainerHolder.h"
#include "crypto/cral/Mapping.h"

namespace crypto {

struct CipherCall {
    const CrALCipherParams& params;
    CrALContainerHolder& holder;
    Direction direction;
};

// An update writes from the start of the output and sets the length. A final writes behind that length and adds to it.
using CipherInit = CrALResult(const CipherCall& call, ByteView key);
using CipherUpdate = CrALResult(const CipherCall& call, ByteView input, MutableBytes output, std::size_t& outputLength);
using CipherFinal = CrALResult(const CipherCall& call, MutableBytes output, std::size_t& outputLength);

CipherInit CryptoCore_AES_Init;
CipherUpdate CryptoCore_AES_Update;
CipherFinal CryptoCore_AES_Final;

CipherInit CryptoCore_DES_Init;
CipherUpdate CryptoCore_DES_Update;
CipherFinal CryptoCore_DES_Final;

CipherInit CryptoCore_TDES_Init;
CipherUpdate CryptoCore_TDES_Update;
CipherFinal CryptoCore_TDES_Final;

CipherInit CryptoCore_RC4_Init;
CipherUpdate CryptoCore_RC4_Update;
CipherFinal CryptoCore_RC4_Final;

// ARIA is for texts: always ECB, and each update's data ends at its first zero byte. Encryption appends that byte.
CipherInit aria_cipher_init;
CipherUpdate aria_cipher_update;
CipherFinal aria_cipher_final;

}  // namespace crypto
