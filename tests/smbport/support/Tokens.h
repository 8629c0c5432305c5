// The security tokens that a server sends, put together by hand.
#pragma once

#include "smbport/support/ScriptedServer.h"

namespace smbtest {

Bytes Hex(std::string_view digits);

// An NTLMSSP challenge with kChallenge, from the Unicode domain "LAB".
Bytes ChallengeMessage(ByteView targetInfo);
Bytes ChallengeToken(ByteView message);

// The token of a negotiate reply that offers Kerberos.
Bytes KerberosHints(std::string_view name);

}  // namespace smbtest
