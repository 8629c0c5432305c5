// What the tests of network searches share: a search that collects its devices, and a count of open sockets.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Cmn/Common/SInit.h"
#include "Cmn/DiscoverySDK/SNetDiscovery.h"
#include "lab/Printer.h"

namespace QuorvelFramework::DiscoverySDK {

// Hosts 10 and up, on the first link.
inline std::vector<lab::Printer> StartPrinters(int count, const std::string& script = {}) {
    std::vector<lab::PrinterDescription> descriptions;
    for (int index = 0; index < count; ++index) {
        descriptions.push_back({.host = 10 + index, .script = script});
    }
    return lab::Printer::StartAll(descriptions);
}

class SearchFixture : public testing::Test, public ISNetForEachFunctor, public Common::ISCallback {
protected:
    using Addresses = std::multiset<std::wstring>;

    void SetUp() override { ASSERT_TRUE(m_framework.initialize()); }

    void operator()(const SNetDeviceInfo& device) override { devices.push_back(device); }
    bool shouldContinue(const Common::SCallbackProgress& /*progress*/) override { return onPoll(); }

    Addresses broadcast(SNetDiscovery& search, std::uint32_t infoMask = kInfoEverything) {
        devices.clear();
        EXPECT_FALSE(search.forEachDevice(*this, 1, infoMask));
        return addresses();
    }

    Addresses sweep(const wchar_t* first, const wchar_t* last) {
        devices.clear();
        const NetSDK::SIPAddressRange range(NetSDK::SIPAddress::FromString(first).value(),
                                            NetSDK::SIPAddress::FromString(last).value());
        EXPECT_FALSE(discovery.forEachDeviceByRange(*this, range, 1, kInfoEverything));
        return addresses();
    }

    Addresses addresses() const {
        Addresses all;
        for (const SNetDeviceInfo& device : devices) {
            all.insert(device.address);
        }
        return all;
    }

    const SNetDeviceInfo& deviceAt(const std::wstring& address) const {
        return devices.at(std::ranges::find(devices, SString(address), &SNetDeviceInfo::address) - devices.begin());
    }

    // The UDP sockets of this machine, as the kernel has them. The printers' are in namespaces of their own.
    static std::ptrdiff_t CountSockets() { return std::ranges::count(lab::Output({"ss", "-Huan"}), '\n'); }

    SNetDiscovery discovery{Common::kDeviceKindAny, L"public", SIPProtocol::Both};
    std::vector<SNetDeviceInfo> devices;
    std::function<bool()> onPoll;

private:
    SInitGuard m_framework;
};

}  // namespace QuorvelFramework::DiscoverySDK
