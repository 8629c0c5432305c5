#include <gtest/gtest.h>

#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/Md4.h"
#include "smbport/netsmb/NtlmMessages.h"
#include "smbport/netsmb/NtlmResponses.h"
#include "smbport/netsmb/Spnego.h"
#include "smbport/support/Tokens.h"

namespace smb {
namespace {

using namespace smbtest;

TEST(Md4, GivesTheDigestsOfRfc1320) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
    };
    for (const auto& [text, digest] : cases) {
        EXPECT_EQ(Join({Md4::Of(platform::AsBytes(text))}), Hex(digest));
    }
}

// MS-NLMP, section 4.2.2.
TEST(Ntlm, LmAndNtlmAgreeWithThePublishedVectors) {
    EXPECT_EQ(LmResponse(kChallenge, "Password"), Hex("98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13"));
    EXPECT_EQ(NtlmResponse(kChallenge, "Password"), Hex("67c43011f30298a2ad35ece64f16331c44bdbed927841f94"));
    EXPECT_EQ(NtlmMacKey("Password", {}), Hex("d87262b0cde4b1cb7499becccdf10784"));

    EXPECT_EQ(LmResponse(kChallenge, "fourteen bytes and more"), LmResponse(kChallenge, "FOURTEEN BYTES"));
    EXPECT_EQ(NtHash("cafe\u0301"), NtHash("caf\u00E9"));
}

// MS-NLMP, section 4.2.4.
TEST(Ntlm, NtlmV2AgreesWithThePublishedVectors) {
    constexpr std::chrono::seconds kYear1601(-11'644'473'600);
    Challenge client;
    client.fill(0xAA);
    const Bytes targetInfo = Join({Words({2, 12}), utf8_to_utf16z("Domain", kNoTerminator), Words({1, 12}),
                                   utf8_to_utf16z("Server", kNoTerminator), Words({0, 0})});
    const Hash hash = NtlmV2Hash("Password", "USER", "Domain");
    EXPECT_EQ(Join({hash}), Hex("0c868a403bfd7a93a3001ef22ef02e3f"));
    EXPECT_EQ(LmV2Response(hash, kChallenge, client), Hex("86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa"));
    const Bytes response = NtlmV2Response(hash, kChallenge, client, targetInfo, kYear1601);
    EXPECT_EQ(response,
              Join({Hex("68cd0ab851e51c96aabc927bebef6a1c0101"), Bytes(14), client, Bytes(4), targetInfo, Bytes(4)}));
    EXPECT_EQ(NtlmV2MacKey(hash, response), Hex("8de40ccadbc14a82f15cb0ad0de95ca3"));
}

TEST(Ntlm, TheFirstTokenAndAnAnonymousAnswerHaveTheseBytes) {
    EXPECT_EQ(create_ntlmssp_negotiate_message({.signing = true}),
              Join({Hex("604006062b0601050502a0363034a00e300c060a2b06010401823702020aa2220420"
                        "4e544c4d5353500001000000158208a0"),
                    Bytes(16)}));
    NtlmAuthentication answer;
    ASSERT_EQ(create_ntlmssp_negotiate_auth({NtlmLevel::Anonymous, true, false, "W"}, {}, {}, answer), kOk);
    EXPECT_EQ(answer.token, Join({Hex("a1493047a24504434e544c4d5353500003000000"), Words({1, 1, 64, 0, 0, 0, 65, 0}),
                                  Words({0, 0, 65, 0, 0, 0, 65, 0, 2, 2, 65, 0, 0, 0, 67, 0}), Hex("050a08a0005700")}));
}

TEST(Ntlm, RefusesAChallengeThatIsDamaged) {
    const Bytes good = ChallengeMessage(Words({0, 0}));
    NtlmChallenge challenge;
    ASSERT_EQ(parse_ntlmssp_negotiate_challenge(ChallengeToken(good), true, challenge), kOk);
    EXPECT_EQ(challenge.challenge, kChallenge);
    EXPECT_EQ(challenge.targetName, "LAB");
    EXPECT_EQ(parse_ntlmssp_negotiate_challenge(ChallengeToken(good), false, challenge), kBadMessage);

    // The signature, the type, the target name's length and its offset, and the Unicode flag.
    for (const auto& [place, flip] : {std::pair(0, 1), {8, 1}, {13, 1}, {19, 0xFF}, {20, 1}}) {
        Bytes damaged = good;
        damaged[place] ^= flip;
        EXPECT_EQ(parse_ntlmssp_negotiate_challenge(ChallengeToken(damaged), true, challenge), kBadMessage) << place;
    }
    for (Bytes token = ChallengeToken(good); !token.empty();) {
        token.pop_back();
        EXPECT_EQ(parse_ntlmssp_negotiate_challenge(token, true, challenge), kBadMessage);
    }
}

TEST(Ntlm, OnlyAProperFlagsPairForcesGuestAccess) {
    EXPECT_TRUE(CheckIfServerForcesAllAuthenticationToGuest(Words({1, 2, 'A', 6, 4, 1, 0, 0, 0})));
    for (const Bytes& pairs : {Words({6, 4, 0, 0}), Words({0, 0, 6, 4, 1, 0}), Words({6, 2, 1, 0}), Words({6, 4, 1})}) {
        EXPECT_FALSE(CheckIfServerForcesAllAuthenticationToGuest(pairs));
    }
}

TEST(Spnego, FormsTheServicePrincipalFromTheHint) {
    EXPECT_EQ(smb_asn1_blob2principal(KerberosHints("nas$@LAB.TEST")).principal, "cifs/nas@LAB.TEST");
    EXPECT_EQ(smb_asn1_blob2principal(KerberosHints("host/n$s@LAB")).principal, "host/n$s@LAB");
    EXPECT_EQ(smb_asn1_blob2principal(KerberosHints("")).principal, "");
    const NegotiateHints onlyNtlmssp = smb_asn1_blob2principal(create_ntlmssp_negotiate_message({}));
    EXPECT_TRUE(onlyNtlmssp.offersNtlmssp);
    EXPECT_FALSE(onlyNtlmssp.offersKerberos);
}

}  // namespace
}  // namespace smb
