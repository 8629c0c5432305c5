// The three NTLMSSP messages (MS-NLMP, section 2.2), each inside its SPNEGO token.
#pragma once

#include <string>

#include "smbport/netsmb/Protocol.h"
#include "smbport/platform/Mbuf.h"

namespace smb {

struct Credentials {
    std::string userName;
    std::string upperCaseUserName;
    std::string password;
    std::string domain;
    std::string clientPrincipal;
};

enum class NtlmLevel { Anonymous, V1, V1WithoutLm, V2 };

struct NtlmSettings {
    NtlmLevel level = NtlmLevel::V2;
    bool unicode = true;
    bool signing = false;
    std::string workstation;
};

struct NtlmChallenge {
    uint32_t flags = 0;
    Challenge challenge = {};
    std::string targetName;
    Bytes targetInfo;
};

struct NtlmAuthentication {
    Bytes token;
    // Empty unless the session is to be signed.
    Bytes macKey;
};

Bytes create_ntlmssp_negotiate_message(const NtlmSettings& settings);

Error parse_ntlmssp_negotiate_challenge(ByteView token, bool unicode, NtlmChallenge& challenge);

bool CheckIfServerForcesAllAuthenticationToGuest(ByteView targetInfo);

Error create_ntlmssp_negotiate_auth(const NtlmSettings& settings, const Credentials& credentials,
                                    const NtlmChallenge& challenge, NtlmAuthentication& authentication);

// kBadMessage unless the token says that the exchange is complete.
Error parse_ntlmssp_negotiate_auth_response(ByteView token);

}  // namespace smb
