// The digest, sign and verify calls of the session API. All three hash their data; they differ in what they do with
// the digest.
#include "crypto/cral/KeyStoreBridge.h"
#include "crypto/cral/Operations.h"
#include "crypto/cral/Routes.h"

namespace crypto {
namespace {

CrALResult InitSignature(SessionHandle handle, Operation operation, CryptoMappingKind kind, KeyId keyId) {
    return BeginOperation(handle, operation, [=](CrALSession& session) {
        const std::uint32_t algorithm = session.Algorithm(kind);
        const bool usesCurve = algorithm == kAlgorithmEcdsa || algorithm == kAlgorithmEcdh;
        if (usesCurve && session.Algorithm(kMappingDigest) == kAlgorithmMd5) {
            return CRAL_ALGORITHM_INVALID;
        }
        session.currentKeyId = keyId;
        return session_digest_init(session.words, session.holder);
    });
}

CrALResult Update(SessionHandle handle, const Step& step, ByteView data) {
    return RunStep(handle, step, !data.empty() || step.kind == StepKind::FirstUpdate,
                   [data](CrALSession& session) { return session_digest_update(session.words, session.holder, data); });
}

// Hashes the data of a one-shot call, ends the digest and hands it to `use`. `other` is the call's other buffer.
template <class Use>
CrALResult Finish(SessionHandle handle, const Step& step, ByteView data, ByteView other, const Use& use) {
    const bool oneShot = step.kind == StepKind::OneShot;
    return RunStep(handle, step, !other.empty() && !(oneShot && data.empty()), [&](CrALSession& session) {
        SecureBytes digest;
        CrALResult result = oneShot ? session_digest_update(session.words, session.holder, data) : CRAL_OK;
        if (result == CRAL_OK) {
            result = session_digest_final(session.words, session.holder, digest);
        }
        return result != CRAL_OK ? result : use(session, digest);
    });
}

CrALResult FinishDigest(SessionHandle handle, StepKind kind, ByteView data, MutableBytes output,
                        std::size_t& outputLength) {
    return Finish(handle, {Operation::Digest, kind}, data, output,
                  [&](CrALSession& /*session*/, ByteView digest) { return CopyOut(digest, output, outputLength); });
}

CrALResult FinishSign(SessionHandle handle, StepKind kind, ByteView data, MutableBytes output,
                      std::size_t& outputLength) {
    return Finish(handle, {Operation::Sign, kind}, data, output, [&](CrALSession& session, ByteView digest) {
        KeyRecord key;
        SecureBytes signature;
        CrALResult result =
            ReadAsymmetricKey(session.Algorithm(kMappingSign), session.currentKeyId, KeyPart::Private, key);
        if (result == CRAL_OK) {
            result = session_sign_init(session.words, session.holder);
        }
        if (result == CRAL_OK) {
            result = session_sign(session.words, session.holder, key, digest, signature);
        }
        if (result == CRAL_OK) {
            result = session_sign_final(session.words, session.holder);
        }
        return result != CRAL_OK ? result : CopyOut(signature, output, outputLength);
    });
}

CrALResult FinishVerify(SessionHandle handle, StepKind kind, ByteView data, ByteView signature) {
    return Finish(handle, {Operation::Verify, kind}, data, signature, [&](CrALSession& session, ByteView digest) {
        KeyRecord key;
        CrALResult result =
            ReadAsymmetricKey(session.Algorithm(kMappingVerify), session.currentKeyId, KeyPart::Public, key);
        if (result == CRAL_OK) {
            result = session_verify_init(session.words, session.holder);
        }
        if (result == CRAL_OK) {
            result = session_verify(session.words, session.holder, key, digest, signature);
        }
        return result != CRAL_OK ? result : session_verify_final(session.words, session.holder);
    });
}

}  // namespace

CrALResult C_DigestInit(SessionHandle handle) {
    return BeginOperation(handle, Operation::Digest,
                          [](CrALSession& session) { return session_digest_init(session.words, session.holder); });
}

CrALResult C_Digest(SessionHandle handle, ByteView data, MutableBytes digest, std::size_t& digestLength) {
    return FinishDigest(handle, StepKind::OneShot, data, digest, digestLength);
}

CrALResult C_DigestUpdate(SessionHandle handle, ByteView data) {
    return Update(handle, {Operation::Digest, StepKind::Update}, data);
}

CrALResult C_DigestUpdateEmpty(SessionHandle handle) {
    return Update(handle, {Operation::Digest, StepKind::FirstUpdate}, {});
}

CrALResult C_DigestFinal(SessionHandle handle, MutableBytes digest, std::size_t& digestLength) {
    return FinishDigest(handle, StepKind::Final, {}, digest, digestLength);
}

CrALResult C_SignInit(SessionHandle handle, KeyId keyId) {
    return InitSignature(handle, Operation::Sign, kMappingSign, keyId);
}

CrALResult C_Sign(SessionHandle handle, ByteView data, MutableBytes signature, std::size_t& signatureLength) {
    return FinishSign(handle, StepKind::OneShot, data, signature, signatureLength);
}

CrALResult C_SignUpdate(SessionHandle handle, ByteView data) {
    return Update(handle, {Operation::Sign, StepKind::Update}, data);
}

CrALResult C_SignFinal(SessionHandle handle, MutableBytes signature, std::size_t& signatureLength) {
    return FinishSign(handle, StepKind::Final, {}, signature, signatureLength);
}

CrALResult C_VerifyInit(SessionHandle handle, KeyId keyId) {
    return InitSignature(handle, Operation::Verify, kMappingVerify, keyId);
}

CrALResult C_Verify(SessionHandle handle, ByteView data, ByteView signature) {
    return FinishVerify(handle, StepKind::OneShot, data, signature);
}

CrALResult C_VerifyUpdate(SessionHandle handle, ByteView data) {
    return Update(handle, {Operation::Verify, StepKind::Update}, data);
}

CrALResult C_VerifyFinal(SessionHandle handle, ByteView signature) {
    return FinishVerify(handle, StepKind::Final, {}, signature);
}

}  // namespace crypto
