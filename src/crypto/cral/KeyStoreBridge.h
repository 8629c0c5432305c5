// The session API's way to the one key store of the process: it turns a mapping word's algorithm into a key type and
// the store's answers into CrAL results. Everything but open_key_store needs the store to be open.
#pragma once

#include "crypto/core/Direction.h"
#include "crypto/cral/Session.h"
#include "crypto/kmm/KeyRecord.h"

namespace crypto {

void open_key_store();
void close_key_store();

CrALResult kmm_generate_symmetric_key(SessionHandle session, std::uint32_t algorithm, std::uint32_t bits, KeyId& keyId);
CrALResult kmm_generate_key_pair(SessionHandle session, std::uint32_t algorithm, std::uint32_t bits, KeyId& keyId);

CrALResult kmm_read_symmetric_key(std::uint32_t algorithm, KeyId keyId, SecureBytes& key);

// Each adds one part of the key, and its id, to the record. A key without its private part is CRAL_KMM_INVALID when
// that part is asked for. Only the ECDSA read also fills in the type code and the curve.
enum class KeyPart { Public = 1, Private = 2 };
CrALResult kmm_read_RSA_key(KeyRecord& record, KeyId keyId, KeyPart part);
CrALResult kmm_read_ECDH_key(KeyRecord& record, KeyId keyId, KeyPart part);
CrALResult kmm_read_ECDSA_key(KeyRecord& record, KeyId keyId, KeyPart part);

// Replaces the record with the key of an asymmetric algorithm: its public part, and for Private that part as well.
CrALResult ReadAsymmetricKey(std::uint32_t algorithm, KeyId keyId, KeyPart part, KeyRecord& record);

// A key of the algorithm of the session's cipher word.
CrALResult get_symmetric_key(const CrALSession& session, KeyId keyId, SecureBytes& key);

// The session's current key, with the parts that the direction needs. Its asymmetric word must name RSA.
CrALResult get_RSA_key(const CrALSession& session, Direction direction, KeyRecord& record);

// Stores the bytes of a symmetric key, or the blob of an asymmetric one.
CrALResult kmm_store_key(std::uint32_t algorithm, ByteView key, KeyId& keyId);
CrALResult kmm_remove_key(KeyId keyId);

// A failed save leaves an existing file as it was. A file that cannot be opened leaves the store as it was.
CrALResult kmm_save_file(const std::filesystem::path& path);
CrALResult kmm_load_file(const std::filesystem::path& path);

}  // namespace crypto
