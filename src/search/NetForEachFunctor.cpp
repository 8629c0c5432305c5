#include "search/NetForEachFunctor.h"

#include "search/Diagnostics.h"

namespace search {

void NetForEachFunctor::operator()(const SNetDeviceInfo& device) {
    ReloadLoggingConfigurationNowAndThen();
    const std::lock_guard lock(m_lock);
    m_devices.push_back(device);
    m_reported.notify_all();
}

std::vector<SNetDeviceInfo> NetForEachFunctor::GetDevices() const {
    const std::lock_guard lock(m_lock);
    return m_devices;
}

std::vector<SNetDeviceInfo> NetForEachFunctor::WaitForDevices(size_t taken, const std::stop_token& stop) const {
    std::unique_lock lock(m_lock);
    if (!m_reported.wait(lock, stop, [&] { return m_devices.size() > taken; })) {
        return {};
    }
    return {m_devices.begin() + static_cast<std::ptrdiff_t>(taken), m_devices.end()};
}

}  // namespace search
