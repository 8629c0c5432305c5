// The engines of the exports that follow a network device, known by its MAC address, from one address to the next.
// `appName` names the registry key of the switch that turns this off.
#pragma once

#include <string>

#include "devicelist/AddressCache.h"
#include "devicelist/Session.h"
#include "scoutwin.h"

namespace devicelist {

struct DeviceAddress {
    std::wstring ip;
    std::wstring mac;
};

// Calls back exactly once. The query runs on a worker, which owns copies of all that it uses; with `wait` the calling
// thread makes the report once the worker is done, else a reporter does. At once when tracking is off.
void QueryDeviceAddress(const Session& session, const std::wstring& appName, const DeviceAddress& asked,
                        AddressCallback callback, bool wait);

// Leaves the cached address, if there is one, in `ipOut`, and gives SCOUTWIN_CACHE_CONFIRMED or _UNCONFIRMED.
int GetIPAddressFromCache(const Session& session, const std::wstring& appName, const std::wstring& macAddress,
                          const ResultVariable& ipOut);

void UpdateCache(Session& session, const CachedDevice& device);

}  // namespace devicelist
