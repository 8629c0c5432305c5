// Collects the devices that network searches report. Another thread may read it while a search runs.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <vector>

#include "Cmn/DiscoverySDK/DiscoveryTypes.h"

namespace search {

using QuorvelFramework::Common::Net::SNetDeviceInfo;

class NetForEachFunctor : public QuorvelFramework::DiscoverySDK::ISNetForEachFunctor {
public:
    void operator()(const SNetDeviceInfo& device) override;

    // Every device so far, in the order of the reports. A sink is never emptied.
    std::vector<SNetDeviceInfo> GetDevices() const;

    // The devices after the first `taken`. Waits until there is one, so it is empty only when `stop` is requested and
    // nothing is left.
    std::vector<SNetDeviceInfo> WaitForDevices(size_t taken, const std::stop_token& stop) const;

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable_any m_reported;
    std::vector<SNetDeviceInfo> m_devices;
};

}  // namespace search
