// The encrypt and decrypt calls of the session API.
#include "crypto/cral/KeyStoreBridge.h"
#include "crypto/cral/Operations.h"
#include "crypto/cral/Routes.h"

namespace crypto {
namespace {

Operation OperationOf(Direction direction) {
    return direction == Direction::Encrypt ? Operation::Encrypt : Operation::Decrypt;
}

CrALResult InitSymmetric(CrALSession& session, Direction direction, KeyId keyId) {
    // The same condition gives a different code for each direction, and it is tested before
    // currentKeyId changes.
    if (get_session_key_bits(session) == 0) {
        return direction == Direction::Encrypt ? CRAL_KEY_SIZE_INVALID : CRAL_FUNCTION_FAILED;
    }
    session.currentKeyId = keyId;
    SecureBytes key;
    const CrALResult result = get_symmetric_key(session, keyId, key);
    return result != CRAL_OK
               ? result
               : session_cipher_init(session.words, {session.cipherParams, session.holder, direction}, key);
}

CrALResult InitAsymmetric(CrALSession& session, Direction direction, KeyId keyId) {
    // Set before the fetch, because get_RSA_key receives the session but not the key's id.
    session.currentKeyId = keyId;
    KeyRecord key;
    // The fetched record only decides whether the init can go on. It is dropped on return, and
    // each Update fetches the key again.
    const CrALResult result = get_RSA_key(session, direction, key);
    return result != CRAL_OK ? result : session_asym_init(session.words, session.holder);
}

CrALResult Init(SessionHandle handle, Direction direction, KeyId keyId) {
    return BeginOperation(handle, OperationOf(direction), [=](CrALSession& session) {
        // Has to come before the branch, because InitSymmetric hands these parameters to the
        // cipher. They stay in the session, so that the later steps work with the same ones.
        session.cipherParams = fill_cipher_params(session.words);
        return session.IsSymmetric() ? InitSymmetric(session, direction, keyId)
                                     : InitAsymmetric(session, direction, keyId);
    });
}

CrALResult Update(CrALSession& session, Direction direction, ByteView input, MutableBytes output,
                  std::size_t& outputLength) {
    // This holds references into the session, so it must not be kept beyond the call.
    const CipherCall call{session.cipherParams, session.holder, direction};
    if (session.IsSymmetric()) {
        return session_cipher_update(session.words, call, input, output, outputLength);
    }
    KeyRecord key;
    SecureBytes data;
    CrALResult result = get_RSA_key(session, direction, key);
    if (result == CRAL_OK) {
        result = session_asym_cipher(session.words, call, key, input, data);
    }
    // The RSA result is built in a buffer of its own and copied only if it fits, so on failure
    // outputLength keeps its old value.
    return result != CRAL_OK ? result : CopyOut(data, output, outputLength);
}

CrALResult Final(CrALSession& session, Direction direction, MutableBytes output, std::size_t& outputLength) {
    if (session.IsSymmetric()) {
        return session_cipher_final(session.words, {session.cipherParams, session.holder, direction}, output,
                                    outputLength);
    }
    // RSA has no output left at this point, and outputLength stays as it is.
    return session_asym_final(session.words, session.holder);
}

// An RSA ciphertext has no least size, because it comes without its leading zeros.
std::size_t LeastInput(SessionHandle handle, Direction direction) {
    // This runs ahead of RunStep, so the handle may still be unknown. Such a handle gets the least
    // size of 1, and RunStep is left to deal with it.
    const CrALSession* session = FindSession(handle);
    const bool wholeBlock = direction == Direction::Decrypt && session != nullptr && session->IsSymmetric();
    return wholeBlock ? CipherBlockSize(session->words) : 1;
}

CrALResult Crypt(SessionHandle handle, Direction direction, StepKind kind, ByteView input, MutableBytes output,
                 std::size_t& outputLength) {
    // An encrypting update asks for its argument check first and the other steps ask for it last,
    // though the check itself is worked out here in either case.
    const bool checksFirst = direction == Direction::Encrypt && kind == StepKind::Update;
    const Step step{OperationOf(direction), kind, checksFirst ? ArgumentCheck::First : ArgumentCheck::Last};
    // A final step receives in outputLength the number of bytes already in output and writes
    // behind them, so that number must lie within the buffer. For the other kinds the incoming
    // value is not tested.
    const bool argumentsValid = input.size() >= LeastInput(handle, direction) && !output.empty() &&
                                (kind != StepKind::Final || outputLength <= output.size());
    return RunStep(handle, step, argumentsValid, [&](CrALSession& session) {
        const CrALResult result =
            kind == StepKind::Final ? CRAL_OK : Update(session, direction, input, output, outputLength);
        // A one-shot call goes on to Final only if Update succeeded, and Final then adds to the
        // length Update set. For 32 bytes of AES ciphertext that is 16 bytes from Update and at
        // most 16 from Final.
        return result != CRAL_OK || kind == StepKind::Update ? result : Final(session, direction, output, outputLength);
    });
}

}  // namespace

CrALResult C_EncryptInit(SessionHandle handle, KeyId keyId) {
    return Init(handle, Direction::Encrypt, keyId);
}

CrALResult C_Encrypt(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength) {
    return Crypt(handle, Direction::Encrypt, StepKind::OneShot, input, output, outputLength);
}

// Every call writes from the start of output, so the caller has to save the result or pass a later
// part of the buffer next time.
CrALResult C_EncryptUpdate(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength) {
    return Crypt(handle, Direction::Encrypt, StepKind::Update, input, output, outputLength);
}

// The input takes part only in the argument check, which wants at least one byte; Update is
// skipped and the contents are not processed. The output is the whole buffer from its start,
// including the bytes already written.
CrALResult C_EncryptFinal(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength) {
    return Crypt(handle, Direction::Encrypt, StepKind::Final, input, output, outputLength);
}

CrALResult C_DecryptInit(SessionHandle handle, KeyId keyId) {
    return Init(handle, Direction::Decrypt, keyId);
}

CrALResult C_Decrypt(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength) {
    return Crypt(handle, Direction::Decrypt, StepKind::OneShot, input, output, outputLength);
}

CrALResult C_DecryptUpdate(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength) {
    return Crypt(handle, Direction::Decrypt, StepKind::Update, input, output, outputLength);
}

// As with C_EncryptFinal the input is only measured, but for a symmetric session it must be at
// least CipherBlockSize long.
CrALResult C_DecryptFinal(SessionHandle handle, ByteView input, MutableBytes output, std::size_t& outputLength) {
    return Crypt(handle, Direction::Decrypt, StepKind::Final, input, output, outputLength);
}

}  // namespace crypto
