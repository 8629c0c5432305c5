// The single queries for callers that need no search: the identity check of a saved printer and the login probe.
#pragma once

#include "search/DeviceQueries.h"

namespace search {

class NetworkInfoReader : public DeviceQueries {
public:
    explicit NetworkInfoReader(std::wstring vendor, std::stop_token stop = {}, std::wstring community = {});

    // Clears `out` first, and asks twice. It does not know `DataKind::SystemDeviceName`.
    bool GetNetworkInfo(std::wstring_view address, std::wstring& out, DataKind kind);
};

struct MacProbe {
    std::wstring ip;
    std::wstring mac;
    bool sameDevice = false;
};

// Sets `sameDevice` when the device at the address has the stored MAC address; with none stored, when it has any.
void CheckDeviceMacAddress(MacProbe& probe, NetworkInfoReader& reader);

}  // namespace search
