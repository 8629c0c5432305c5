#include "smbport/netsmb/NtlmMessages.h"

#include <algorithm>
#include <optional>

#include "smbport/netsmb/ChainBuilder.h"
#include "smbport/netsmb/Charset.h"
#include "smbport/netsmb/NtlmResponses.h"
#include "smbport/netsmb/Spnego.h"
#include "smbport/platform/Clock.h"
#include "smbport/platform/Debug.h"
#include "smbport/platform/Platform.h"

namespace smb {
namespace {

using platform::LoadLittleEndian;

constexpr uint8_t kSignature[] = "NTLMSSP";
constexpr uint32_t kNegotiateMessage = 1;
constexpr uint32_t kChallengeMessage = 2;
constexpr uint32_t kAuthenticateMessage = 3;

constexpr uint8_t kStateCompleted = 0;
constexpr uint8_t kStateIncomplete = 1;

constexpr uint32_t kNegotiateUnicode = 0x1;
constexpr uint32_t kNegotiateOem = 0x2;
constexpr uint32_t kRequestTarget = 0x4;
constexpr uint32_t kNegotiateSign = 0x10;
constexpr uint32_t kNegotiateNtlm = 0x200;
constexpr uint32_t kNegotiateAnonymous = 0x800;
constexpr uint32_t kNegotiateAlwaysSign = 0x8000;
constexpr uint32_t kNegotiateExtendedSessionSecurity = 0x80000;
constexpr uint32_t kNegotiate128 = 0x20000000;
constexpr uint32_t kNegotiate56 = 0x80000000;

// A field is described by its length, its maximum length and its offset.
constexpr size_t kDescriptorSize = 8;
constexpr size_t kDescriptorOffsetAt = 4;

// The challenge message.
constexpr size_t kTypeAt = 8;
constexpr size_t kTargetNameAt = 12;
constexpr size_t kFlagsAt = 20;
constexpr size_t kChallengeAt = 24;
constexpr size_t kTargetInfoAt = 40;

constexpr size_t kAuthenticateHeaderSize = 64;

constexpr size_t kPairHeaderSize = 4;
constexpr uint16_t kPairEnd = 0;
constexpr uint16_t kPairFlags = 6;

uint32_t ClientFlags(const NtlmSettings& settings) {
    uint32_t flags = kNegotiate56 | kNegotiate128 | kNegotiateNtlm | kRequestTarget;
    flags |= settings.unicode ? kNegotiateUnicode : kNegotiateOem;
    // With this flag a server would expect a different kind of 24-byte response.
    if (settings.level != NtlmLevel::V1 && settings.level != NtlmLevel::V1WithoutLm) {
        flags |= kNegotiateExtendedSessionSecurity;
    }
    if (settings.signing) {
        flags |= kNegotiateSign | kNegotiateAlwaysSign;
    }
    return flags;
}

std::optional<ByteView> ReadField(ByteView message, size_t descriptorAt) {
    const size_t length = LoadLittleEndian<uint16_t>(&message[descriptorAt]);
    const size_t offset = LoadLittleEndian<uint32_t>(&message[descriptorAt + kDescriptorOffsetAt]);
    if (length == 0) {
        return ByteView();
    }
    if (offset > message.size() || length > message.size() - offset) {
        return std::nullopt;
    }
    return message.subspan(offset, length);
}

Error CheckCharacterSet(uint32_t flags, bool unicode) {
    if (unicode && (flags & kNegotiateUnicode) == 0) {
        DebugPrint("!ERROR! %s: Virtual Circuit is doing unicode, but ntlmssp doesn't support it!\n",
                   "parse_ntlmssp_negotiate_challenge");
        return kBadMessage;
    }
    if (!unicode && (flags & kNegotiateOem) == 0) {
        DebugPrint("!ERROR! %s: Virtual Circuit is not doing unicode, but ntlmssp doesn't support OEM!\n",
                   "parse_ntlmssp_negotiate_challenge");
        return kBadMessage;
    }
    return kOk;
}

// Composed like the input of the NTLMv2 hash, which the server works out again from these bytes.
Bytes EncodeName(std::string_view name, bool unicode) {
    Bytes encoded(name.size() * sizeof(char16_t));
    std::span<uint8_t> unused = encoded;
    smb_string_to_wire(name, unused, 0, unicode);
    encoded.resize(encoded.size() - unused.size());
    return encoded;
}

struct Responses {
    Bytes lm;
    Bytes nt;
    Bytes macKey;
};

Error RespondWithV2(const Credentials& credentials, const NtlmChallenge& challenge, Responses& responses) {
    Challenge client;
    if (!smbp_read_random(client)) {
        return kAuthentication;
    }
    const Hash hash = NtlmV2Hash(credentials.password, credentials.upperCaseUserName, credentials.domain);
    responses.lm = LmV2Response(hash, challenge.challenge, client);
    responses.nt = NtlmV2Response(hash, challenge.challenge, client, challenge.targetInfo,
                                  std::chrono::duration_cast<std::chrono::seconds>(smbp_nanotime()));
    responses.macKey = NtlmV2MacKey(hash, responses.nt);
    return responses.nt.size() <= UINT16_MAX ? kOk : kBadMessage;
}

Error Respond(NtlmLevel level, const Credentials& credentials, const NtlmChallenge& challenge, Responses& responses) {
    if (level == NtlmLevel::V2) {
        return RespondWithV2(credentials, challenge, responses);
    }
    if (level == NtlmLevel::Anonymous) {
        responses.lm.push_back(0);
        return kOk;
    }
    if (level == NtlmLevel::V1) {
        responses.lm = LmResponse(challenge.challenge, credentials.password);
    }
    responses.nt = NtlmResponse(challenge.challenge, credentials.password);
    responses.macKey = NtlmMacKey(credentials.password, {});
    return kOk;
}

}  // namespace

Bytes create_ntlmssp_negotiate_message(const NtlmSettings& settings) {
    ChainBuilder message;
    message.mb_put_mem(kSignature).Put32(kNegotiateMessage).Put32(ClientFlags(settings));
    message.PutZeros(2 * kDescriptorSize);  // no domain, no workstation
    return WrapInitialToken(Flatten(&message.Message()));
}

Error parse_ntlmssp_negotiate_challenge(ByteView token, bool unicode, NtlmChallenge& challenge) {
    const std::optional<ServerToken> unwrapped = UnwrapServerToken(token);
    if (!unwrapped || unwrapped->negotiationState != kStateIncomplete || !unwrapped->message) {
        return kBadMessage;
    }
    const ByteView message = *unwrapped->message;
    if (message.size() < kChallengeAt + sizeof(Challenge)) {
        return kBadMessage;
    }
    if (!std::ranges::equal(message.first(sizeof(kSignature)), kSignature)) {
        DebugPrint("!ERROR! %s: The NTLMSSP_Signature messages is wrong!\n", "parse_ntlmssp_negotiate_challenge");
        return kBadMessage;
    }
    const std::optional<ByteView> targetName = ReadField(message, kTargetNameAt);
    if (LoadLittleEndian<uint32_t>(&message[kTypeAt]) != kChallengeMessage || !targetName) {
        return kBadMessage;
    }
    challenge.flags = LoadLittleEndian<uint32_t>(&message[kFlagsAt]);
    std::copy_n(&message[kChallengeAt], sizeof(Challenge), challenge.challenge.begin());
    challenge.targetName = TakeServerString(*targetName, (challenge.flags & kNegotiateUnicode) != 0);
    // Old servers end the message earlier, or have their target name in this place.
    if (message.size() >= kTargetInfoAt + kDescriptorSize) {
        const ByteView targetInfo = ReadField(message, kTargetInfoAt).value_or(ByteView());
        challenge.targetInfo.assign(targetInfo.begin(), targetInfo.end());
    }
    return CheckCharacterSet(challenge.flags, unicode);
}

bool CheckIfServerForcesAllAuthenticationToGuest(ByteView targetInfo) {
    while (targetInfo.size() >= kPairHeaderSize) {
        const auto id = LoadLittleEndian<uint16_t>(targetInfo.data());
        const size_t length = LoadLittleEndian<uint16_t>(&targetInfo[sizeof(id)]);
        targetInfo = targetInfo.subspan(kPairHeaderSize);
        if (id == kPairEnd || length > targetInfo.size()) {
            break;
        }
        if (id == kPairFlags && length == sizeof(uint32_t) && LoadLittleEndian<uint32_t>(targetInfo.data()) != 0) {
            return true;
        }
        targetInfo = targetInfo.subspan(length);
    }
    return false;
}

Error create_ntlmssp_negotiate_auth(const NtlmSettings& settings, const Credentials& credentials,
                                    const NtlmChallenge& challenge, NtlmAuthentication& authentication) {
    Responses responses;
    if (const Error error = Respond(settings.level, credentials, challenge, responses)) {
        return error;
    }
    const Bytes sessionKey;
    const Bytes fields[] = {responses.lm,
                            responses.nt,
                            EncodeName(credentials.domain, settings.unicode),
                            EncodeName(credentials.userName, settings.unicode),
                            EncodeName(settings.workstation, settings.unicode),
                            sessionKey};
    ChainBuilder message;
    message.mb_put_mem(kSignature).Put32(kAuthenticateMessage);
    size_t offset = kAuthenticateHeaderSize;
    for (const Bytes& field : fields) {
        message.Put16(field.size()).Put16(field.size()).Put32(offset);
        offset += field.size();
    }
    message.Put32(ClientFlags(settings) | (settings.level == NtlmLevel::Anonymous ? kNegotiateAnonymous : 0));
    for (const Bytes& field : fields) {
        message.mb_put_mem(field);
    }
    authentication.token = WrapResponseToken(Flatten(&message.Message()));
    authentication.macKey = settings.signing ? std::move(responses.macKey) : Bytes();
    return kOk;
}

Error parse_ntlmssp_negotiate_auth_response(ByteView token) {
    const std::optional<ServerToken> unwrapped = UnwrapServerToken(token);
    return unwrapped && unwrapped->negotiationState == kStateCompleted ? kOk : kBadMessage;
}

}  // namespace smb
