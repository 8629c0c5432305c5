// The adapters between a session's asymmetric, sign and verify steps and the RSA and ECDSA containers.
#pragma once

#include "crypto/cral/CipherAdapters.h"
#include "crypto/kmm/KeyRecord.h"

namespace crypto {

using PublicKeyInit = CrALResult(CrALContainerHolder& holder, std::uint32_t keyCode);
using SignStep = CrALResult(CrALContainerHolder& holder, const KeyRecord& key, ByteView digest, SecureBytes& signature);
using VerifyStep = CrALResult(CrALContainerHolder& holder, const KeyRecord& key, ByteView digest, ByteView signature);

// Encrypts with the public part of the key, or decrypts with the private part.
PublicKeyInit CryptoCore_RSA_CipherInit;
CrALResult CryptoCore_RSA_Cipher(const CipherCall& call, const KeyRecord& key, ByteView input, SecureBytes& output);

// RSA signatures are PSS, whatever the word's scheme.
PublicKeyInit CryptoCore_RSA_SignInit;
PublicKeyInit CryptoCore_RSA_VerifyInit;
SignStep CryptoCore_RSA_Sign;
VerifyStep CryptoCore_RSA_Verify;

PublicKeyInit CryptoCore_ECDSA_SignInit;
PublicKeyInit CryptoCore_ECDSA_VerifyInit;
SignStep CryptoCore_ECDSA_Sign;
VerifyStep CryptoCore_ECDSA_Verify;

// Refuses a curve whose numbers are not of the one size that the EC containers exchange.
CoreResult LoadCurve(const CryptoCoreContainer& container, const CurveParameters& curve);

}  // namespace crypto
