// The SPNEGO tokens (RFC 4178) that carry the NTLMSSP messages, and the hints in a server's negotiate reply.
#pragma once

#include <optional>
#include <string>

#include "smbport/platform/Mbuf.h"

namespace smb {

struct NegotiateHints {
    bool offersKerberos = false;
    bool offersNtlmssp = false;
    // As service/host@realm; empty when the server names none.
    std::string principal;
};

// Reads as far as the token is well formed.
NegotiateHints smb_asn1_blob2principal(ByteView token);

Bytes WrapInitialToken(ByteView message);
Bytes WrapResponseToken(ByteView message);

struct ServerToken {
    uint8_t negotiationState = 0;
    // Present only when the token names NTLMSSP and carries a message. It points into the token.
    std::optional<ByteView> message;
};

// Nothing when not even the state can be read.
std::optional<ServerToken> UnwrapServerToken(ByteView token);

}  // namespace smb
