// A session of the CrAL layer, and the frame in which the C_ calls find one and keep exceptions in.
#pragma once

#include <exception>

#include "crypto/cral/ContainerHolder.h"
#include "crypto/cral/CrAL.h"
#include "crypto/cral/Mapping.h"

namespace crypto {

enum class Operation { Digest, Encrypt, Decrypt, Sign, Verify };
enum class Phase { Idle, Begun, InProgress, Finished };

struct CrALSession {
    std::uint32_t Field(MappingField field, CryptoMappingKind kind) const {
        return get_mapping_field(words, field, kind);
    }
    std::uint32_t Algorithm(CryptoMappingKind kind) const { return Field(MappingField::Algorithm, kind); }
    std::uint32_t KeyBits(CryptoMappingKind kind) const { return key_code_to_bits(Field(MappingField::KeyCode, kind)); }
    bool IsSymmetric() const { return encryptType == kEncryptTypeSymmetric; }

    SessionHandle handle = 0;
    KeyId currentKeyId = 0;
    CrALCipherParams cipherParams;
    CrALContainerHolder holder;
    Operation operation = Operation::Digest;
    std::uint32_t runningAlgorithm = 0;  // the one that the holder was set up for
    Phase phase = Phase::Idle;
    // The operation's last call did not succeed. Its caller may go on with it, but may as well have given up.
    bool stalled = false;
    MappingWords words = kDefaultMappingWords;
    std::int32_t encryptType = kEncryptTypeSymmetric;
};

// The key size of the cipher word; 0 for a code that names none.
inline std::uint32_t get_session_key_bits(const CrALSession& session) {
    return session.KeyBits(kMappingCipher);
}

bool IsInitialized();

// Null for an unknown handle.
CrALSession* FindSession(SessionHandle handle);

// No memory and no random bytes are the two things that throw; both become CRAL_FUNCTION_FAILED.
template <class Action>
CrALResult Guarded(const Action& action) noexcept {
    try {
        return action();
    } catch (const std::exception&) {
        return CRAL_FUNCTION_FAILED;
    }
}

// Refuses an uninitialised layer, then answers `argumentCheck` unless it is CRAL_OK, then refuses an unknown session.
template <class Action>
CrALResult WithSession(SessionHandle handle, CrALResult argumentCheck, const Action& action) noexcept {
    if (!IsInitialized()) {
        return CRAL_NOT_INITIALIZED;
    }
    if (argumentCheck != CRAL_OK) {
        return argumentCheck;
    }
    CrALSession* session = FindSession(handle);
    return session != nullptr ? Guarded([&] { return action(*session); }) : CRAL_SESSION_HANDLE_INVALID;
}

template <class Action>
CrALResult WithSession(SessionHandle handle, const Action& action) noexcept {
    return WithSession(handle, CRAL_OK, action);
}

}  // namespace crypto
