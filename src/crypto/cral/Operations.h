// The state machine that all five operations of a session follow: init, then one call or updates and a final call.
#pragma once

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

// Runs the action with an empty holder, unless another operation is under way.
template <class Action>
CrALResult BeginOperation(SessionHandle handle, Operation operation, const Action& action) {
    return WithSession(handle, [&](CrALSession& session) {
        if ((session.phase == Phase::Begun || session.phase == Phase::InProgress) && !session.stalled) {
            return CRAL_OPERATION_ACTIVE;
        }
        session.phase = Phase::Idle;
        session.stalled = false;
        session.holder = {};
        const CrALResult result = action(session);
        if (result == CRAL_OK) {
            session.operation = operation;
            session.runningAlgorithm = DataAlgorithm(session);
            session.phase = Phase::Begun;
        }
        return result;
    });
}

}  // namespace crypto
