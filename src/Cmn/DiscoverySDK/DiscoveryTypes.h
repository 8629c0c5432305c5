// What a network search is configured with, and the functors through which it reports its devices.
#pragma once

#include <cstdint>
#include <utility>

#include "Cmn/Common/ISCallback.h"
#include "Cmn/Common/SNetDeviceInfo.h"
#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SUSBDeviceFilter.h"
#include "Cmn/SNMPSDK2/SSNMPSessionSettings.h"

namespace QuorvelFramework::DiscoverySDK {

using Common::Net::SNetDeviceInfo;
using Common::Net::SObjectRead;

// The bits of an information mask: the items that a search asks each printer for.
inline constexpr std::uint32_t kInfoDeviceId = 0x1;     // with model and manufacturer; a printer without one is dropped
inline constexpr std::uint32_t kInfoDescription = 0x2;  // a search for every kind drops a printer without one
inline constexpr std::uint32_t kInfoSerialNumber = 0x8;
inline constexpr std::uint32_t kInfoName = 0x10;
inline constexpr std::uint32_t kInfoLocation = 0x20;
inline constexpr std::uint32_t kInfoInterfaceCount = 0x40;
inline constexpr std::uint32_t kInfoMacAddress = 0x80;
inline constexpr std::uint32_t kInfoExtDeviceId = 0x100;
inline constexpr std::uint32_t kInfoEverything = kInfoDeviceId | kInfoDescription | kInfoSerialNumber | kInfoName |
                                                 kInfoLocation | kInfoInterfaceCount | kInfoMacAddress |
                                                 kInfoExtDeviceId;
// The maker's status and system device name, which only whoever makes records of the devices reads: asked in the same
// PDUs as the items above, they cost no session and no round trip of their own.
inline constexpr std::uint32_t kInfoStatus = 0x200;
inline constexpr std::uint32_t kInfoSystemDeviceName = 0x400;

struct SSNMPv3Credentials {
    SSNMPv3Credentials() = default;
    SSNMPv3Credentials(SString user, SNMPSDK2::SSNMPAuthProtocol auth, SNMPSDK2::SSNMPPrivacyProtocol privacy,
                       SString authPhrase, SString privacyPhrase)
        : state(SNMPSDK2::SSNMPSecurityLevel::AuthPriv),
          authProtocol(auth),
          privacyProtocol(privacy),
          userName(std::move(user)),
          privacyPassPhrase(std::move(privacyPhrase)),
          authPassPhrase(std::move(authPhrase)) {}

    SNMPSDK2::SSNMPSecurityLevel state = SNMPSDK2::SSNMPSecurityLevel::NoAuthNoPriv;
    SNMPSDK2::SSNMPAuthProtocol authProtocol = SNMPSDK2::SSNMPAuthProtocol::HmacMd5;
    SNMPSDK2::SSNMPPrivacyProtocol privacyProtocol = SNMPSDK2::SSNMPPrivacyProtocol::Des;
    SString userName;
    SString privacyPassPhrase;
    SString authPassPhrase;
};

// Called once for each device found.
class ISNetForEachFunctor {
public:
    virtual ~ISNetForEachFunctor() = default;
    virtual void operator()(const SNetDeviceInfo& device) = 0;
};

// The same, but an answer of true asks the search to stop.
class ISNetSearchFunctor {
public:
    virtual ~ISNetSearchFunctor() = default;
    virtual bool operator()(const SNetDeviceInfo& device) = 0;
};

class DelegatingNetSearchFunctor : public ISNetSearchFunctor, SNoncopyable {
public:
    explicit DelegatingNetSearchFunctor(ISNetForEachFunctor& target) : m_target(target) {}

    bool operator()(const SNetDeviceInfo& device) override {
        m_target(device);
        return false;
    }

private:
    ISNetForEachFunctor& m_target;
};

class AssigningNetSearchFunctor : public ISNetSearchFunctor, SNoncopyable {
public:
    explicit AssigningNetSearchFunctor(SNetDeviceInfo& target) : m_target(target) {}

    bool operator()(const SNetDeviceInfo& device) override {
        m_target = device;
        return true;
    }

private:
    SNetDeviceInfo& m_target;
};

}  // namespace QuorvelFramework::DiscoverySDK
