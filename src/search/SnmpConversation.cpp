/*
 * Sends one request at a time over a session kept between calls, and waits in short turns so that
 * a cancel ends the wait. The answer reaches the caller's PDU through a callback object that lives
 * on the stack of `Exchange`. A request without an answer closes the session, so the next one
 * opens it anew.
 */
#include "search/SnmpConversation.h"

#include "Cmn/SNMPSDK2/SSNMPReactor.h"
#include "platform/ScopeExit.h"

namespace search {
namespace {

class AnswerReceiver : public snmp::SSNMPCallback {
public:
    explicit AnswerReceiver(snmp::SSNMPPdu& target) : m_target(target) {}

    int operator()(snmp::SSNMPResult result, snmp::SSNMPSession* /*session*/, int32_t /*requestId*/,
                   snmp::SSNMPPdu& response) override {
        // Any other result leaves the caller's PDU as it was.
        m_answered = result == snmp::SSNMPResult::Success;
        if (m_answered) {
            m_target = response;
        }
        return kHandled;
    }

    bool IsAnswered() const { return m_answered; }

private:
    snmp::SSNMPPdu& m_target;
    bool m_answered = false;
};

}  // namespace

std::optional<snmp::SSNMPVarBind> FirstVariable(const snmp::SSNMPPdu& response) {
    const auto& variables = response.varBindList();
    // An answer with an error status still counts as `Answered`, so it is sorted out here.
    if (response.getErrorStatus() != snmp::SSNMPErrorStatus::NoError || variables.empty()) {
        return std::nullopt;
    }
    return *variables.begin();
}

SnmpConversation::Outcome SnmpConversation::Exchange(snmp::SSNMPPduType type, const snmp::SSNMPOid& oid,
                                                     uint32_t retries, snmp::SSNMPPdu& response) {
    if (m_client.IsCancelled() || !OpenSession(retries)) {
        return Outcome::NotSent;
    }
    snmp::SSNMPPdu request(type);
    request.addVarBind(oid);

    AnswerReceiver receiver(response);
    // Declared after `receiver`, so it runs before that is destroyed: a request still pending
    // would hold a pointer to it.
    const platform::ScopeExit dropPendingRequest([&] {
        if (!receiver.IsAnswered()) {
            m_session.close();
        }
    });
    // A synchronous exchange would send the same, but could not be given up.
    if (m_session.sendAsync(request, &receiver) == snmp::SSNMPResult::Success) {
        snmp::SSNMPReactor reactor;
        reactor.addSession(m_session);
        while (reactor.run(kCancelPollMs) && !m_client.IsCancelled()) {
        }
    }
    return receiver.IsAnswered() ? Outcome::Answered : Outcome::NoAnswer;
}

bool SnmpConversation::OpenSession(uint32_t retries) {
    // The retries are fixed when a session opens, so another count needs a new session.
    if (m_session.isOpen() && retries == m_retries) {
        return true;
    }
    m_session.close();
    m_retries = retries;
    return m_address && m_client.Open(m_session, *m_address, retries);
}

}  // namespace search
