// The fifteen steps of a session's operations. Each reads the algorithm and engine of its mapping word and runs that
// algorithm's adapter: CRAL_ALGORITHM_INVALID when there is none, CRAL_ENGINE_INVALID when the engine cannot run it.
#pragma once

#include "crypto/cral/PublicKeyAdapters.h"

namespace crypto {

CrALResult session_digest_init(const MappingWords& words, CrALContainerHolder& holder);
CrALResult session_digest_update(const MappingWords& words, CrALContainerHolder& holder, ByteView data);
CrALResult session_digest_final(const MappingWords& words, CrALContainerHolder& holder, SecureBytes& digest);

CrALResult session_cipher_init(const MappingWords& words, const CipherCall& call, ByteView key);
CrALResult session_cipher_update(const MappingWords& words, const CipherCall& call, ByteView input, MutableBytes output,
                                 std::size_t& outputLength);
CrALResult session_cipher_final(const MappingWords& words, const CipherCall& call, MutableBytes output,
                                std::size_t& outputLength);

CrALResult session_asym_init(const MappingWords& words, CrALContainerHolder& holder);
CrALResult session_asym_cipher(const MappingWords& words, const CipherCall& call, const KeyRecord& key, ByteView input,
                               SecureBytes& output);
CrALResult session_asym_final(const MappingWords& words, CrALContainerHolder& holder);

CrALResult session_sign_init(const MappingWords& words, CrALContainerHolder& holder);
CrALResult session_sign(const MappingWords& words, CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                        SecureBytes& signature);
CrALResult session_sign_final(const MappingWords& words, CrALContainerHolder& holder);

CrALResult session_verify_init(const MappingWords& words, CrALContainerHolder& holder);
CrALResult session_verify(const MappingWords& words, CrALContainerHolder& holder, const KeyRecord& key, ByteView digest,
                          ByteView signature);
CrALResult session_verify_final(const MappingWords& words, CrALContainerHolder& holder);

// The block of the cipher word's algorithm; 1 for a stream cipher.
std::size_t CipherBlockSize(const MappingWords& words);

}  // namespace crypto
