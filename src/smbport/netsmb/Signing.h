// SMB message signing (MS-CIFS, section 3.1.4.1).
#pragma once

#include "smbport/netsmb/Protocol.h"
#include "smbport/platform/Mbuf.h"

namespace smb {

// What signs one request and verifies its replies. It has its own copy of the key, so that a reconnect between a
// reply's arrival and its check changes nothing.
struct SigningTicket {
    // Empty: the exchange is not signed.
    Bytes macKey;
    // The replies carry the next number.
    uint32_t sequence = 0;
};

// The key and the sequence counter of a session.
class SessionSigning {
public:
    // For the logon request that derived the key, which servers count as number 0 whatever came before.
    void Start(Bytes macKey);
    void Reset() { m_macKey.clear(); }

    SigningTicket TakeTicket(Command command);

private:
    Bytes m_macKey;
    uint32_t m_next = 0;
};

// The header of the message is contiguous.
void SignMessage(const Mbuf& message, const SigningTicket& ticket);

// kAuthentication when the signature of the reply, whose header is contiguous, is not the expected one.
Error smb_rq_verify(const Mbuf& reply, const SigningTicket& ticket);

}  // namespace smb
