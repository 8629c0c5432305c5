// The state machine that all five operations of a session follow: init, then one call or updates and a final call.
#pragma once

#include <utility>

#include "crypto/cral/Session.h"

namespace crypto {

enum class StepKind { OneShot, FirstUpdate, Update, Final };

// Bad arguments are refused either before the session is looked at, or only once its state allows the call.
enum class ArgumentCheck { First, Last };

struct Step {
    Operation operation;
    StepKind kind;
    ArgumentCheck argumentCheck = ArgumentCheck::First;
};

// The algorithm that the words now name for the data of the session's operation.
std::uint32_t DataAlgorithm(const CrALSession& session);

// Whether a step may run. If so, `session` is its session.
CrALResult AdmitStep(SessionHandle handle, const Step& step, bool argumentsValid, CrALSession*& session);

// Moves the state on after a step that ran, and releases the working objects of an operation that is over.
CrALResult CompleteStep(CrALSession& session, StepKind kind, CrALResult result);

template <class Action>
CrALResult RunStep(SessionHandle handle, const Step& step, bool argumentsValid, const Action& action) {
    CrALSession* session = nullptr;
    if (const CrALResult refusal = AdmitStep(handle, step, argumentsValid, session); refusal != CRAL_OK) {
        return refusal;
    }
    // A word may change in mid-operation. One algorithm's steps would lose or invent bytes in another's container.
    if (DataAlgorithm(*session) != session->runningAlgorithm) {
        return CompleteStep(*session, step.kind, CRAL_FUNCTION_FAILED);
    }
    return CompleteStep(*session, step.kind, Guarded([&] { return action(*session); }));
}

// What an init changes before it knows whether it succeeds. A stalled or finished operation is given up only for
// one that has begun: until then its key, its parameters and its container stay.
class OperationBackup {
public:
    explicit OperationBackup(CrALSession& session)
        : m_keyId(session.currentKeyId),
          m_cipherParams(session.cipherParams),
          m_holder(std::exchange(session.holder, {})) {}

    void Restore(CrALSession& session) {
        session.currentKeyId = m_keyId;
        session.cipherParams = m_cipherParams;
        session.holder = std::move(m_holder);
    }

private:
    KeyId m_keyId;
    CrALCipherParams m_cipherParams;
    CrALContainerHolder m_holder;
};

// Runs the action with an empty holder, unless another operation is under way.
template <class Action>
CrALResult BeginOperation(SessionHandle handle, Operation operation, const Action& action) {
    return WithSession(handle, [&](CrALSession& session) {
        if ((session.phase == Phase::Begun || session.phase == Phase::InProgress) && !session.stalled) {
            return CRAL_OPERATION_ACTIVE;
        }
        OperationBackup backup(session);
        const CrALResult result = Guarded([&] { return action(session); });
        if (result != CRAL_OK) {
            backup.Restore(session);
            return result;
        }
        session.operation = operation;
        session.runningAlgorithm = DataAlgorithm(session);
        session.phase = Phase::Begun;
        session.stalled = false;
        return result;
    });
}

}  // namespace crypto
