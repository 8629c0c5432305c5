#include "crypto/cral/Operations.h"

namespace crypto {
namespace {

bool Allows(const CrALSession& session, const Step& step) {
    if (session.operation != step.operation) {
        return false;
    }
    if (session.phase == Phase::Begun) {
        return step.kind != StepKind::Final;
    }
    return session.phase == Phase::InProgress && (step.kind == StepKind::Update || step.kind == StepKind::Final);
}

}  // namespace

std::uint32_t DataAlgorithm(const CrALSession& session) {
    if (session.operation != Operation::Encrypt && session.operation != Operation::Decrypt) {
        return session.Algorithm(kMappingDigest);
    }
    return session.Algorithm(session.IsSymmetric() ? kMappingCipher : kMappingAsymmetric);
}

CrALResult AdmitStep(SessionHandle handle, const Step& step, bool argumentsValid, CrALSession*& session) {
    if (!IsInitialized()) {
        return CRAL_NOT_INITIALIZED;
    }
    session = FindSession(handle);
    if (session != nullptr && Allows(*session, step)) {
        // A stored value that was cut short is refused here, and must not lock the session for all later ones.
        session->stalled = !argumentsValid;
        return argumentsValid ? CRAL_OK : CRAL_INVALID_PARAMETER;
    }
    if (!argumentsValid && step.argumentCheck == ArgumentCheck::First) {
        return CRAL_INVALID_PARAMETER;
    }
    return session == nullptr ? CRAL_SESSION_HANDLE_INVALID : CRAL_OPERATION_NOT_INITIALIZED;
}

CrALResult CompleteStep(CrALSession& session, StepKind kind, CrALResult result) {
    if (kind == StepKind::OneShot || kind == StepKind::Final) {
        session.holder = {};
        session.phase = result == CRAL_OK ? Phase::Finished : Phase::Idle;
    } else if (result == CRAL_OK) {
        session.phase = Phase::InProgress;
    } else {
        session.stalled = true;
    }
    return result;
}

}  // namespace crypto
