// Whatever token a server sends is refused or can be answered.
#include <cstdlib>

#include "smbport/netsmb/NtlmMessages.h"
#include "smbport/netsmb/Spnego.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace smb;
    const ByteView token(data, size);
    smb_asn1_blob2principal(token);
    parse_ntlmssp_negotiate_auth_response(token);
    for (const bool unicode : {false, true}) {
        NtlmChallenge challenge;
        if (parse_ntlmssp_negotiate_challenge(token, unicode, challenge) != kOk) {
            continue;
        }
        CheckIfServerForcesAllAuthenticationToGuest(challenge.targetInfo);
        NtlmAuthentication answer;
        const Credentials credentials = {"user", "USER", "password", challenge.targetName};
        if (create_ntlmssp_negotiate_auth({NtlmLevel::V2, unicode, true}, credentials, challenge, answer) == kOk &&
            answer.token.size() < challenge.targetInfo.size()) {
            std::abort();
        }
    }
    return 0;
}
