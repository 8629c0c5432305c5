#include "smbport/netsmb/Logon.h"

#include "smbport/netsmb/Commands.h"
#include "smbport/netsmb/NtlmResponses.h"
#include "smbport/platform/Debug.h"

namespace smb {
namespace {

constexpr std::string_view kNativeOs = "Windows";
constexpr std::string_view kNativeLanManager = "Scoutwin";

struct Passwords {
    Bytes caseInsensitive;
    Bytes caseSensitive;
    Bytes macKey;
};

Passwords ChoosePasswords(Session& session) {
    const std::string& password = session.credentials.password;
    Passwords passwords;
    if (!session.Has(kUserLevelSecurity)) {
        passwords.caseInsensitive.push_back(0);
    } else if (session.Has(kEncryptedPasswords)) {
        const Challenge& challenge = session.server.challenge;
        passwords.caseInsensitive =
            session.Has(kOptionNoLmResponse) ? Bytes(kResponseSize) : LmResponse(challenge, password);
        passwords.caseSensitive = NtlmResponse(challenge, password);
        if (session.IsSigning()) {
            passwords.macKey = NtlmMacKey(password, passwords.caseSensitive);
        }
    } else {
        passwords.caseInsensitive.assign(password.begin(), password.end());
        session.flags2 &= ~kFlags2Unicode;
    }
    return session.Has(kOptionAnonymous) ? Passwords() : passwords;
}

Error BuildPasswordLogon(Request& request, const Session& session, const Passwords& passwords) {
    ChainBuilder& words = StartSessionSetupWords(request, session);
    words.Put16(passwords.caseInsensitive.size()).Put16(passwords.caseSensitive.size());
    words.Put32(0).Put32(ClientCapabilities(session));
    request.StartBytes().mb_put_mem(passwords.caseInsensitive).mb_put_mem(passwords.caseSensitive);
    if (const Error error = request.smb_put_dstring(session.credentials.userName)) {
        return error;
    }
    if (const Error error = request.smb_put_dstring(session.credentials.domain)) {
        return error;
    }
    return PutClientTexts(request);
}

Error LogOnWithPasswords(Session& session, Context context) {
    session.userId = kNoUserId;
    // Whatever this server would get, a weak response or the password itself, is less than the caller asked for.
    if (session.Has(kOptionRequireNtlmV2)) {
        DebugPrint("!ERROR! %s: NTLMv2 security required!\n", "smb_smb_ssnsetup");
        return kAuthentication;
    }
    Passwords passwords = ChoosePasswords(session);
    Request request(Command::SessionSetupAndX, session, context);
    if (const Error error = BuildPasswordLogon(request, session, passwords)) {
        return error;
    }
    // A reply that says more data follows is still the logon's answer, in either way of saying it.
    if (const Error error = request.SendAndWait(kSessionSetupTimeout); error != kOk && !request.HasMoreData()) {
        const uint16_t dosError = request.Header().errorClass == kErrorClassDos ? request.Header().errorCode : 0;
        return dosError == kDosErrorNoAccess ? kAuthentication : error;
    }
    SessionSetupReply reply;
    if (const Error error = ReadSessionSetupReply(request, session, reply)) {
        return error;
    }
    session.signing.Start(std::move(passwords.macKey));
    if (session.Has(kUserLevelSecurity) && !session.Has(kOptionGuest) && (reply.action & kActionGuest) != 0) {
        DebugPrint("%s: Got guess access, but wanted real access.\n", "smb_smb_ssnsetup");
        session.flags |= kOptionGuest;
    }
    return kOk;
}

}  // namespace

uint32_t ClientCapabilities(const Session& session) {
    constexpr uint32_t kMirrored = kCapUnicode | kCapNtCommands | kCapLargeRead | kCapLargeWrite | kCapUnix;
    return kCapLargeFiles | (session.server.capabilities & kMirrored) |
           ((session.flags2 & kFlags2NtStatus) != 0 ? kCapNtStatus : 0);
}

ChainBuilder& StartSessionSetupWords(Request& request, const Session& session) {
    ChainBuilder& words = request.StartAndXWords();
    words.Put16(session.server.maxBuffer).Put16(session.server.maxMultiplex);
    return words.Put16(session.connectionId).Put32(session.server.sessionKey);
}

Error PutClientTexts(Request& request) {
    const Error error = request.smb_put_dstring(kNativeOs);
    return error != kOk ? error : request.smb_put_dstring(kNativeLanManager);
}

Error ReadSessionSetupReply(Request& request, Session& session, SessionSetupReply& reply) {
    session.userId = request.Header().userId;
    const SessionSetupFormat format = {session.server.Has(kCapExtendedSecurity), session.IsUnicode(),
                                       session.limits.transmit};
    if (const Error error = ParseSessionSetupReply(request.Reply(), format, reply)) {
        return error;
    }
    if (reply.texts && !session.serverTexts) {
        if (session.IsUnicode() && reply.texts->nativeOs.starts_with("Windows 5.")) {
            session.flags |= kServerWindows5;
        }
        session.serverTexts = reply.texts;
    }
    return kOk;
}

Error smb_smb_ssnsetup(Session& session, Context context) {
    if (const Error error = smb_smb_nomux(session, context, "smb_smb_ssnsetup")) {
        return error;
    }
    const Error error = session.server.Has(kCapExtendedSecurity) ? smb_gss_ssnsetup(session, context)
                                                                 : LogOnWithPasswords(session, context);
    if (error != kOk) {
        session.signing.Reset();
        if (error != kAuthentication) {
            DebugPrint("%s: SetupAndX failed error = %d\n", "smb_smb_ssnsetup", error);
        }
    }
    return error;
}

Error smb_smb_ssnclose(Session& session, Context context) {
    if (const Error error = smb_smb_nomux(session, context, "smb_smb_ssnclose")) {
        return error;
    }
    if (session.userId == kNoUserId) {
        return kOk;
    }
    Request request(Command::LogoffAndX, session, context);
    request.StartAndXWords();
    request.StartBytes();
    return request.SendAndWait();
}

}  // namespace smb
