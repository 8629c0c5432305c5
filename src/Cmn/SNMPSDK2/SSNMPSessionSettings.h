// The settings that an SNMP session is opened with, one class for each protocol version. They are plain values.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Cmn/Common/SString.h"

namespace QuorvelFramework::SNMPSDK2 {

struct SSNMPSessionSettings {
    virtual ~SSNMPSessionSettings() = default;

    std::uint32_t timeoutMs = 1000;  // of each attempt
    std::uint32_t retries = 5;
};

struct SSNMPv1SessionSettings : SSNMPSessionSettings {
    SSNMPv1SessionSettings() = default;
    SSNMPv1SessionSettings(SString communityName, std::uint32_t attemptMs, std::uint32_t retryCount)
        : community(std::move(communityName)) {
        timeoutMs = attemptMs;
        retries = retryCount;
    }

    SString community;
};

struct SSNMPv2cSessionSettings : SSNMPSessionSettings {
    SString community;
};

enum class SSNMPSecurityLevel : std::uint32_t { NoAuthNoPriv = 0, AuthNoPriv = 1, AuthPriv = 2 };
enum class SSNMPAuthProtocol : std::uint32_t { HmacMd5 = 0, HmacSha1 = 1 };
enum class SSNMPPrivacyProtocol : std::uint32_t { Des = 0, Aes = 1 };
enum class SSNMPKeyForm : std::uint32_t { PassPhrase = 0, MasterKey = 1, LocalizedKey = 2 };

// A session refuses HMAC-SHA1 and privacy, and never falls back on anything weaker.
struct SSNMPv3USMUser {
    SString securityName;
    SSNMPSecurityLevel securityLevel = SSNMPSecurityLevel::NoAuthNoPriv;
    SSNMPAuthProtocol authProtocol = SSNMPAuthProtocol::HmacMd5;
    SSNMPPrivacyProtocol privacyProtocol = SSNMPPrivacyProtocol::Des;
    SSNMPKeyForm authKeyForm = SSNMPKeyForm::PassPhrase;
    SSNMPKeyForm privacyKeyForm = SSNMPKeyForm::PassPhrase;
    SString authPassPhrase;
    SString privacyPassPhrase;
    std::vector<std::uint8_t> authKey;  // master or localized, at most 32 bytes
    std::vector<std::uint8_t> privacyKey;
};

struct SSNMPv3USMSessionSettings : SSNMPSessionSettings {
    std::uint32_t engineBoots = 0;
    std::uint32_t engineTime = 0;
    SString securityEngineId;  // learnt from the agent when empty
    SString contextEngineId;
    SString contextName;
    SSNMPv3USMUser user;
};

}  // namespace QuorvelFramework::SNMPSDK2
