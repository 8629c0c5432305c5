#include "Cmn/SNMPSDK2/Inner/SessionSecurity.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/TextConversion.h"
#include "Cmn/SNMPSDK2/Inner/SyncExchange.h"
#include "Cmn/SNMPSDK2/NetSnmpLibrary.h"
#include "platform/Bytes.h"

namespace QuorvelFramework::SNMPSDK2::Inner {
namespace {

constexpr std::size_t kShortestEngineId = 5;
constexpr std::size_t kLongestEngineId = 32;
constexpr std::size_t kShortestPassPhrase = 8;
constexpr std::size_t kLongestKey = 32;

// An empty text leaves the field unset.
template <class Char>
bool SetText(const SString& text, std::string& storage, Char*& field, std::size_t& length) {
    if (text.empty()) {
        return true;
    }
    if (!WideToMultiByte(storage, text)) {
        return false;
    }
    field = reinterpret_cast<Char*>(storage.data());
    length = storage.size();
    return true;
}

bool CheckEngineId(const SString& engineId, const wchar_t* role) {
    if (engineId.empty() || (engineId.size() >= kShortestEngineId && engineId.size() <= kLongestEngineId)) {
        return true;
    }
    kSnmpLog.trace(L"[ERROR] SSNMPSession::open: %ts engine id must be between 5 and 32 characters long", role);
    return false;
}

SSNMPResult SetKeyFromPassPhrase(const SString& passPhrase, snmp_session& parameters) {
    if (passPhrase.empty()) {
        kSnmpLog.trace(L"[ERROR] SessionOpen: security auth passphrase must be specified");
        return SSNMPResult::Misuse;
    }
    std::string narrow;
    if (passPhrase.size() >= kShortestPassPhrase && !WideToMultiByte(narrow, passPhrase)) {
        return SSNMPResult::Misuse;
    }
    // A character that the code page lacks can leave fewer bytes than characters, which the library would refuse
    // with words of its own in what all threads share.
    if (passPhrase.size() < kShortestPassPhrase || narrow.size() < kShortestPassPhrase) {
        kSnmpLog.trace(L"[ERROR] SessionOpen: security auth passphrase must be at least %d characters long",
                       kShortestPassPhrase);
        return SSNMPResult::SecurityError;
    }
    parameters.securityAuthKeyLen = sizeof(parameters.securityAuthKey);
    // A megabyte of hashing, which touches nothing that sessions share as long as it succeeds: under the lock it
    // would hold up every other thread's SNMP work.
    const int error =
        generate_Ku(parameters.securityAuthProto, parameters.securityAuthProtoLen, platform::AsBytes(narrow).data(),
                    narrow.size(), parameters.securityAuthKey, &parameters.securityAuthKeyLen);
    if (error != SNMPERR_SUCCESS) {
        const SNetSnmpLock lock;  // The library builds its error texts in one shared buffer.
        kSnmpLog.trace(L"[ERROR] SessionOpen auth generate_Ku error: %d, '%s'", error, snmp_api_errstring(error));
        return SSNMPResult::SecurityError;
    }
    return SSNMPResult::Success;
}

SSNMPResult SetKey(platform::ByteView key, const wchar_t* form, snmp_session& parameters) {
    if (key.empty()) {
        kSnmpLog.trace(L"[ERROR] SessionOpen: security auth %ts must be specified", form);
        return SSNMPResult::Misuse;
    }
    if (key.size() > kLongestKey) {
        kSnmpLog.trace(L"[ERROR] SessionOpen: security auth %ts cannot exceed %d bytes", form, kLongestKey);
        return SSNMPResult::SecurityError;
    }
    std::ranges::copy(key, parameters.securityAuthKey);
    parameters.securityAuthKeyLen = key.size();
    return SSNMPResult::Success;
}

SSNMPResult setSessionAuthKey(const SSNMPv3USMUser& user, snmp_session& parameters) {
    switch (user.authKeyForm) {
        case SSNMPKeyForm::PassPhrase:
            return SetKeyFromPassPhrase(user.authPassPhrase, parameters);
        case SSNMPKeyForm::MasterKey:
            return SetKey(user.authKey, L"master key", parameters);
        case SSNMPKeyForm::LocalizedKey:
            parameters.securityAuthLocalKey = parameters.securityAuthKey;
            parameters.securityAuthLocalKeyLen = user.authKey.size();
            return SetKey(user.authKey, L"localized key", parameters);
    }
    return SSNMPResult::Unknown;
}

SSNMPResult SetSecurityLevel(const SSNMPv3USMUser& user, snmp_session& parameters) {
    if (user.securityLevel == SSNMPSecurityLevel::NoAuthNoPriv) {
        parameters.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
        return SSNMPResult::Success;
    }
    if (user.securityLevel > SSNMPSecurityLevel::AuthPriv || user.authProtocol > SSNMPAuthProtocol::HmacSha1) {
        return SSNMPResult::Unknown;
    }
    const bool wantsSha1 = user.authProtocol == SSNMPAuthProtocol::HmacSha1;
    if (wantsSha1 || user.securityLevel == SSNMPSecurityLevel::AuthPriv) {
        kSnmpLog.trace(L"[ERROR] SessionOpen: you need to have advanced cryptography support in order to use %ts",
                       wantsSha1 ? L"HMACSHA1" : L"privacy");
        return SSNMPResult::SecurityError;
    }
    parameters.securityLevel = SNMP_SEC_LEVEL_AUTHNOPRIV;
    parameters.securityAuthProto = usmHMACMD5AuthProtocol;
    parameters.securityAuthProtoLen = std::size(usmHMACMD5AuthProtocol);
    return setSessionAuthKey(user, parameters);
}

// Replaces an array that the library owns, unless it holds these values already.
template <class T>
bool Replace(T*& array, std::size_t& count, std::span<const T> values) {
    if (std::ranges::equal(std::span(array, count), values)) {
        return true;
    }
    auto* const copy = static_cast<T*>(netsnmp_memdup(values.data(), values.size_bytes()));
    if (copy == nullptr) {
        return false;
    }
    netsnmp_free(std::exchange(array, copy));
    count = values.size();
    return true;
}

// The library signs with a process-wide record of each engine's user, which keeps the first key that it ever got.
// Left alone, a wrong password would work after the right one, and the right one would fail after a wrong one.
bool InstallOwnKey(const snmp_session& session) {
    if (session.securityName == nullptr) {
        return false;
    }
    usmUser* const user = usm_get_user(session.securityEngineID, session.securityEngineIDLen, session.securityName);
    std::array<u_char, USM_AUTH_KU_LEN> localized{};
    std::size_t length = localized.size();
    platform::ByteView key(session.securityAuthKey, session.securityAuthKeyLen);
    if (session.securityAuthLocalKeyLen == 0) {
        if (generate_kul(session.securityAuthProto, session.securityAuthProtoLen, session.securityEngineID,
                         session.securityEngineIDLen, key.data(), key.size(), localized.data(),
                         &length) != SNMPERR_SUCCESS) {
            return false;
        }
        key = {localized.data(), length};
    }
    return user != nullptr && Replace(user->authKey, user->authKeyLen, key) &&
           Replace<oid>(user->authProtocol, user->authProtocolLen,
                        {session.securityAuthProto, session.securityAuthProtoLen});
}

// The library's own probe touches what all sessions share and waits for the agent in one call, so it could run only
// with the lock held all the while. This request is the one that it sends: a Get without variables from the empty
// user (whom the library's start adds), which the agent answers with a report that bears its engine id.
snmp_pdu* MakeProbe() {
    static constexpr char kEmptyUser[] = "";
    snmp_pdu* const probe = snmp_pdu_create(SNMP_MSG_GET);
    if (probe != nullptr) {
        probe->version = SNMP_VERSION_3;
        probe->securityName = _strdup(kEmptyUser);
        probe->securityNameLen = 0;
        probe->securityLevel = SNMP_SEC_LEVEL_NOAUTH;
        probe->securityModel = SNMP_SEC_MODEL_USM;
    }
    return probe;
}

}  // namespace

SSNMPResult SetSessionSecurity(const SSNMPv3USMSessionSettings& settings, SSecurityTexts& texts,
                               snmp_session& parameters) {
    parameters.engineBoots = settings.engineBoots;
    parameters.engineTime = settings.engineTime;
    const bool textsAreSet =
        CheckEngineId(settings.securityEngineId, L"security") && CheckEngineId(settings.contextEngineId, L"context") &&
        SetText(settings.securityEngineId, texts.securityEngineId, parameters.securityEngineID,
                parameters.securityEngineIDLen) &&
        SetText(settings.contextEngineId, texts.contextEngineId, parameters.contextEngineID,
                parameters.contextEngineIDLen) &&
        SetText(settings.contextName, texts.contextName, parameters.contextName, parameters.contextNameLen) &&
        SetText(settings.user.securityName, texts.securityName, parameters.securityName, parameters.securityNameLen);
    return textsAreSet ? SetSecurityLevel(settings.user, parameters) : SSNMPResult::Misuse;
}

bool LearnEngineId(void* handle) {
    snmp_session& session = *snmp_sess_session(handle);
    if (session.version != SNMP_VERSION_3 || session.securityEngineIDLen != 0) {
        return true;
    }
    // Nor may the library probe by itself, inside a send, while it holds the lock: it waits there for the answer.
    session.flags |= SNMP_FLAGS_DONT_PROBE;
    LibraryPdu probe;
    {
        const SNetSnmpLock lock;
        probe.Reset(MakeProbe());
    }
    if (!probe) {
        session.s_snmp_errno = SNMPERR_MALLOC;
        return false;
    }
    // The library takes the engine id from the agent's report as it reads it.
    LibraryPdu answer;
    const int outcome = ExchangeSynchronously(handle, std::move(probe), answer);
    if (session.securityEngineIDLen == 0) {
        session.s_snmp_errno = outcome == SNMPERR_SUCCESS ? SNMPERR_INVALID_MSG : outcome;
        return false;
    }
    session.s_snmp_errno = SNMPERR_SUCCESS;
    if (session.engineBoots != 0 || session.engineTime != 0) {
        const SNetSnmpLock lock;
        set_enginetime(session.securityEngineID, session.securityEngineIDLen, session.engineBoots, session.engineTime,
                       TRUE);
    }
    return true;
}

bool UseOwnKey(void* handle) {
    snmp_session& session = *snmp_sess_session(handle);
    if (session.version != SNMP_VERSION_3 || session.securityEngineIDLen == 0) {
        return true;
    }
    if (session.securityAuthLocalKeyLen != 0) {
        // Of a localized key the library copies only the pointer, which led into the parameters of the open.
        session.securityAuthLocalKey = session.securityAuthKey;
    }
    const snmp_secmod_def* const model = find_sec_mod(session.securityModel);
    if (model->post_probe_engineid(static_cast<session_list*>(handle), &session) != SNMPERR_SUCCESS ||
        (session.securityLevel != SNMP_SEC_LEVEL_NOAUTH && !InstallOwnKey(session))) {
        session.s_snmp_errno = SNMPERR_USM_UNKNOWNSECURITYNAME;
        return false;
    }
    return true;
}

}  // namespace QuorvelFramework::SNMPSDK2::Inner
