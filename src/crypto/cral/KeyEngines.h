// The engine entries that make key material: for the key store while it generates a key, and for ECDH derivation.
#pragma once

#include "crypto/core/Container.h"
#include "crypto/cral/CrAL.h"
#include "crypto/kmm/KeyRecord.h"

namespace crypto {

CrALResult generate_random_key_bytes(SessionHandle handle, std::uint32_t bits, MutableBytes output);

// 1024 or 2048 bits.
CrALResult generate_RSA_keypair(SessionHandle handle, CrALRSAKey& key, std::uint32_t bits);

// These fill in the numbers only. The engine that counts is that of the session's sign word.
CrALResult generate_EC_keypair(SessionHandle handle, std::uint32_t curveId, CrALECKey& key);
CrALResult generate_ECDH_keypair(SessionHandle handle, std::uint32_t curveId, CrALECKey& key);
CrALResult CryptoCore_gen_EC_keypair(std::uint32_t curveId, CrALECKey& key);
CrALResult CryptoCore_gen_ECDH_keypair(std::uint32_t curveId, CrALECKey& key);

// A container of the algorithm with the curve set.
CrALResult OpenCurve(AlgorithmId algorithm, std::uint32_t curveId, ContainerPtr& container);

CrALResult generate_DH_key(std::uint32_t engine, const CryptoCoreContainer* container, ByteView peerPoint,
                           ByteView privateKey, MutableBytes secret);

}  // namespace crypto
