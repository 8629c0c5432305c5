// The crypto session API: the one door to the crypto core. Keys are handed in once and named by id afterwards.
//
// No call throws. Each answers CRAL_NOT_INITIALIZED outside C_Initialize and C_Finalize, CRAL_INVALID_PARAMETER for an
// empty input or output, and CRAL_FUNCTION_FAILED for an output without room for the result. A refused call leaves its
// operation able to go on; a failed one-shot or final call ends it; after either, a new init is accepted, and one that
// fails leaves the operation before it as it was.
// Only opening, closing and the random calls may run side by side: callers serialise the rest.
#pragma once

#include <filesystem>

#include "crypto/core/Bytes.h"
#include "crypto/cral/CrALResult.h"
#include "crypto/cral/MappingCodes.h"

namespace crypto {

using SessionHandle = std::uint32_t;
using KeyId = std::uint32_t;

// C_Finalize closes the sessions still open and destroys every key.
CrALResult C_Initialize();
CrALResult C_Finalize();

CrALResult C_OpenSession(SessionHandle& handle);
// Closing releases everything that the session holds, also the container of an operation that it left unfinished:
// nothing could reach that container afterwards, and its release wipes the key schedule in it.
CrALResult C_CloseSession(SessionHandle handle);
CrALResult C_CloseAllSessions();

CrALResult C_ChangeEncryptType(SessionHandle handle, std::int32_t type);
CrALResult C_ChangeCryptoMapping(SessionHandle handle, std::uint32_t kind, std::uint32_t algorithm, std::uint32_t mode,
                                 std::uint32_t scheme, std::uint32_t keyCode, std::uint32_t engine);

// An output of the input's size plus one block always suffices; for a one-shot decryption the input's size does.
// The final calls write behind the `outputLength` bytes that the last update left in `output`, and add their count.
// Their input is only checked: pass that of the last update.
CrALResult C_EncryptInit(SessionHandle handle, KeyId keyId);
CrALResult C_Encrypt(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength);
CrALResult C_EncryptUpdate(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength);
CrALResult C_EncryptFinal(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength);
CrALResult C_DecryptInit(SessionHandle handle, KeyId keyId);
CrALResult C_Decrypt(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength);
CrALResult C_DecryptUpdate(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength);
CrALResult C_DecryptFinal(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength);

CrALResult C_DigestInit(SessionHandle handle);
CrALResult C_Digest(SessionHandle handle, ByteView data, MutableBytes digest, std::size_t& digestLength);
CrALResult C_DigestUpdate(SessionHandle handle, ByteView data);
CrALResult C_DigestUpdateEmpty(SessionHandle handle);
CrALResult C_DigestFinal(SessionHandle handle, MutableBytes digest, std::size_t& digestLength);

// The digest word chooses the hash. A signature that does not match gives CRAL_FUNCTION_FAILED.
CrALResult C_SignInit(SessionHandle handle, KeyId keyId);
CrALResult C_Sign(SessionHandle handle, ByteView data, MutableBytes signature, std::size_t& signatureLength);
CrALResult C_SignUpdate(SessionHandle handle, ByteView data);
CrALResult C_SignFinal(SessionHandle handle, MutableBytes signature, std::size_t& signatureLength);
CrALResult C_VerifyInit(SessionHandle handle, KeyId keyId);
CrALResult C_Verify(SessionHandle handle, ByteView data, ByteView signature);
CrALResult C_VerifyUpdate(SessionHandle handle, ByteView data);
CrALResult C_VerifyFinal(SessionHandle handle, ByteView signature);

// With kNoWrappingKey, C_UnwrapKey imports raw key bytes or a key blob and C_WrapKey exports a public key's blob.
// With the id of an RSA key they unwrap and wrap a symmetric key.
constexpr KeyId kNoWrappingKey = 0;
CrALResult C_UnwrapKey(SessionHandle handle, KeyId unwrappingKeyId, ByteView blob, KeyId& newKeyId);
CrALResult C_WrapKey(SessionHandle handle, KeyId wrappingKeyId, KeyId keyId, MutableBytes blob,
                     std::size_t& blobLength);

CrALResult C_GenerateKey(SessionHandle handle, KeyId& newKeyId);
CrALResult C_GenerateKeyPair(SessionHandle handle, KeyId& newKeyId);
CrALResult C_DeleteKey(SessionHandle handle, KeyId keyId);

// Both store an AES key made from an ECDH secret: of 128 bits, or of the size that the code names.
CrALResult C_DeriveKey(SessionHandle handle, KeyId ownKeyId, KeyId peerKeyId, KeyId& newKeyId);
CrALResult derive_ECDH_key(SessionHandle handle, KeyId ownKeyId, KeyId peerKeyId, std::uint32_t keyCode,
                           KeyId& newKeyId);

// The store belongs to the process, so the handle is not looked at. Loading replaces every key.
CrALResult C_SaveKeyStore(SessionHandle handle, const std::filesystem::path& path);
CrALResult C_LoadKeyStore(SessionHandle handle, const std::filesystem::path& path);

CrALResult C_SeedRandom(ByteView seed);
CrALResult C_GenerateRandom(MutableBytes output);

}  // namespace crypto
