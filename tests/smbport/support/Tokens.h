// The security tokens that a server sends, put together by hand.
#pragma once

#include "lab/Hex.h"
#include "smbport/support/ScriptedServer.h"

namespace smbtest {

using lab::Hex;

// An NTLMSSP challenge with kChallenge, from the Unicode domain "LAB".
Bytes ChallengeMessage(ByteView targetInfo);
Bytes ChallengeToken(ByteView message);

// The token of a negotiate reply that offers Kerberos.
Bytes KerberosHints(std::string_view name);

}  // namespace smbtest
