// The logon under extended security: NTLMSSP tokens go to and fro in Session Setup AndX messages.
#include <algorithm>

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/Logon.h"
#include "smbport/netsmb/Spnego.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr size_t kServerGuidSize = 16;
// The room that a request needs besides its piece of the token.
constexpr size_t kRequestOverhead = 312;
constexpr size_t kMaxDomainLength = 16;
// The error that smb_maperr32 gives for status code 0x016. In this exchange it is no failure: the
// server wants the next token, or the next piece of one.
constexpr Error kMoreProcessingRequired = kWouldBlock;

enum class Step { Start = 0, NegotiateSent = 1, AuthenticateSent = 2, Done = 3 };

struct Exchange {
    Step step = Step::Start;
    // The token to send next, or the last one received.
    Bytes token;
    Bytes macKey;
    Error lastError = kOk;
    uint16_t action = 0;
};

// V2 is the default. Anonymous wins over the V1 option, and kOptionNoLmResponse counts only
// together with kOptionNtlmV1.
NtlmSettings SettingsOf(const Session& session) {
    NtlmSettings settings = {NtlmLevel::V2, session.server.Has(kCapUnicode), session.IsSigning(), session.localName};
    if (session.Has(kOptionAnonymous)) {
        settings.level = NtlmLevel::Anonymous;
    } else if (session.Has(kOptionNtlmV1)) {
        settings.level = session.Has(kOptionNoLmResponse) ? NtlmLevel::V1WithoutLm : NtlmLevel::V1;
    }
    return settings;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
    // Only a byte that starts a character counts down, so the cut never splits one. With "aéb" and
    // 2, a and é bring the count to 0, the second byte of é is passed over, and b stops the
    // search. A shorter text comes back whole.
    const auto end = std::ranges::find_if(text, [&](char byte) { return (byte & 0xC0) != 0x80 && count-- == 0; });
    return {text.begin(), end};
}

Error AnswerChallenge(Session& session, Exchange& exchange) {
    const NtlmSettings settings = SettingsOf(session);
    NtlmChallenge challenge;
    if (const Error error = parse_ntlmssp_negotiate_challenge(exchange.token, settings.unicode, challenge)) {
        return error;
    }
    if (session.credentials.domain.empty() && session.Has(kOptionServerDomain)) {
        session.credentials.domain = FirstCharacters(challenge.targetName, kMaxDomainLength);
    }
    if (CheckIfServerForcesAllAuthenticationToGuest(challenge.targetInfo)) {
        // Lets ApplyGuestRule accept the guest logon later, even when a password was given.
        session.flags |= kOptionGuest;
    }
    NtlmAuthentication answer;
    const Error error = create_ntlmssp_negotiate_auth(settings, session.credentials, challenge, answer);
    exchange.token = std::move(answer.token);
    exchange.macKey = std::move(answer.macKey);
    return error;
}

// Called once per round, and moves one step each time: the first call makes the negotiate token,
// the second answers the challenge, and the third makes no token but judges the last reply.
Error smb_gss_init_ntlmssp(Session& session, Exchange& exchange) {
    if (exchange.step == Step::Start) {
        exchange.step = Step::NegotiateSent;
        exchange.token = create_ntlmssp_negotiate_message(SettingsOf(session));
        return kOk;
    }
    if (exchange.step == Step::NegotiateSent) {
        exchange.step = Step::AuthenticateSent;
        return AnswerChallenge(session, exchange);
    }
    exchange.step = Step::Done;
    // The status of the reply decides: servers differ in what they put into the last token.
    if (!exchange.token.empty() && parse_ntlmssp_negotiate_auth_response(exchange.token) != kOk) {
        DebugPrint("%s: the last token does not complete the exchange\n", "smb_gss_init_ntlmssp");
    }
    // After the authenticate token there is nothing left to send, so a server that still asks for
    // more has not accepted the logon.
    return exchange.lastError == kMoreProcessingRequired ? kAuthentication : kOk;
}

Error SendTokenPiece(Request& request, const Session& session, ByteView piece) {
    ChainBuilder& words = StartSessionSetupWords(request, session);
    words.Put16(piece.size()).Put32(0).Put32(ClientCapabilities(session) | kCapExtendedSecurity);
    request.StartBytes().mb_put_mem(piece);
    const Error error = PutClientTexts(request);
    return error != kOk ? error : request.SendAndWait(kSessionSetupTimeout);
}

// Sends the token, in pieces if it is long, and replaces it by the server's.
Error smb_gss_ssandx(Session& session, Context context, Exchange& exchange) {
    // Without this check the subtraction below could wrap, or leave empty pieces that never use up
    // the token. With a maxBuffer of 1000 a piece holds 688 bytes, so a token of 1500 goes out as
    // 688, 688 and 124.
    if (session.server.maxBuffer <= kRequestOverhead) {
        return kBadMessage;
    }
    // A view into exchange.token, which therefore must stay unchanged until the last piece is
    // sent.
    for (ByteView rest = exchange.token;;) {
        const ByteView piece = rest.first(std::min(rest.size(), session.server.maxBuffer - kRequestOverhead));
        rest = rest.subspan(piece.size());
        Request request(Command::SessionSetupAndX, session, context);
        exchange.lastError = SendTokenPiece(request, session, piece);
        if (exchange.lastError != kOk && exchange.lastError != kMoreProcessingRequired) {
            return exchange.lastError;
        }
        if (exchange.lastError == kMoreProcessingRequired && !rest.empty()) {
            // The remaining pieces belong to the logon that the server has just numbered, so its
            // user id is kept before the next request is built.
            session.userId = request.Header().userId;
            continue;
        }
        SessionSetupReply reply;
        if (const Error error = ReadSessionSetupReply(request, session, reply)) {
            return error;
        }
        exchange.action = reply.action;
        exchange.token = std::move(reply.securityBlob);
        return exchange.lastError;
    }
}

// A guest logon that was not asked for passes only if there was no password to try; with a
// password, the session is logged off again and the logon fails.
Error ApplyGuestRule(Session& session, Context context, uint16_t action) {
    if ((action & kActionGuest) == 0 || session.Has(kOptionGuest)) {
        return kOk;
    }
    if (session.credentials.password.empty()) {
        DebugPrint("%s: Wanted real access, but got guest access because we had no password.\n", "smb_gss_ssnsetup");
        return kOk;
    }
    DebugPrint("%s: Got guest access, but wanted real access, logging off.\n", "smb_gss_ssnsetup");
    smb_smb_ssnclose(session, context);
    return kAuthentication;
}

}  // namespace

Error ProcessNegotiateBlob(Session& session, ByteView blob) {
    if (session.hasNegotiateBlob) {
        return kOk;
    }
    if (!session.server.Has(kCapExtendedSecurity)) {
        return kBrokenPipe;
    }
    // Skips the GUID in front of the token; the minimum turns a blob shorter than 16 bytes into an
    // empty one instead of reaching past its end.
    const NegotiateHints hints = smb_asn1_blob2principal(blob.subspan(std::min(blob.size(), kServerGuidSize)));
    session.flags |=
        (hints.offersKerberos ? kKerberosOffered : 0) | (hints.principal.empty() ? kNoKerberosPrincipal : 0);
    session.serverPrincipal = hints.principal;
    session.hasNegotiateBlob = true;
    return kOk;
}

Error smb_gss_ssnsetup(Session& session, Context context) {
    if (!session.hasNegotiateBlob) {
        return kInvalid;
    }
    session.userId = 0;
    if (session.Has(kOptionKerberos)) {
        DebugPrint("!ERROR! %s: %s extended security error\n", "smb_gss_ssnsetup", "Kerberos");
        return kAuthentication;
    }
    Exchange exchange;
    // Each round makes a token, sends it and takes the server's token back into the exchange. A
    // normal logon sends twice and leaves the loop in the third round.
    while (true) {
        if (smb_gss_init_ntlmssp(session, exchange) != kOk) {
            return kAuthentication;
        }
        if (exchange.step == Step::Done) {
            break;
        }
        if (const Error error = smb_gss_ssandx(session, context, exchange);
            error != kOk && error != kMoreProcessingRequired) {
            return error;
        }
    }
    // Signing starts only after the exchange has succeeded, and before ApplyGuestRule, which may
    // still send a log-off.
    session.signing.Start(std::move(exchange.macKey));
    return ApplyGuestRule(session, context, exchange.action);
}

}  // namespace smb
