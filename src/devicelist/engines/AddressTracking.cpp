#include "devicelist/engines/AddressTracking.h"

#include <exception>
#include <optional>
#include <utility>

#include "devicelist/DeviceFinder.h"
#include "devicelist/QueryTurns.h"
#include "devicelist/SharedSearch.h"
#include "devicelist/UserSettings.h"
#include "platform/Com.h"
#include "platform/Text.h"
#include "search/StoredCommunity.h"

namespace devicelist {
namespace {

using platform::EqualsNoCase;
using search::PrinterInfo;

struct AddressReport {
    int code;
    int status;
    DeviceAddress address;
};

AddressReport Found(int status, const PrinterInfo& device) {
    return {SCOUTWIN_DEVICE_FOUND, status, {device.ipaddress, device.macaddress}};
}

AddressReport NotFound(const DeviceAddress& asked) {
    return {SCOUTWIN_DEVICE_NOT_FOUND, SCOUTWIN_ADDRESS_UNCHANGED, asked};
}

bool IsIPv6Literal(std::wstring_view address) {
    return address.find(L':') != std::wstring_view::npos;
}

SharedSearch& Searches() {
    static SharedSearch searches;
    return searches;
}

QueryTurns& Turns() {
    static QueryTurns turns({}, [] { Searches().Forget(); });
    return turns;
}

class AddressTracker {
public:
    // A network search that began after `askedAt` serves the query as well as one of its own.
    explicit AddressTracker(const Options& options, SharedSearch::Clock::time_point askedAt = {})
        : m_finder(options),
          m_cache(options.vendor),
          m_searchSettings(options.vendor + L'\n' + search::ReadCommunityName(options.vendor, options.communityKey)),
          m_askedAt(askedAt) {}

    // Tries the asked address, then the cached one, and only then the whole network.
    AddressReport Query(const DeviceAddress& asked) const {
        const std::optional<PrinterInfo> device = IsDeviceAtAddress(asked.ip);
        if (!device) {
            return ResolveDeviceAddress(asked);
        }
        const bool addressChanged = m_cache.UpdateCachedDevice(asked.ip, *device);
        if (IsOtherMacAddress(device->macaddress, asked.mac)) {
            return Found(SCOUTWIN_ADDRESS_OTHER_DEVICE, *device);
        }
        return Found(addressChanged ? SCOUTWIN_ADDRESS_CHANGED : SCOUTWIN_ADDRESS_UNCHANGED, *device);
    }

    struct CachedAddress {
        std::wstring ip;
        bool confirmed = false;
    };

    // The first cached address at which the device answers or at which nothing does; else the first of all.
    std::optional<CachedAddress> LookupCachedAddress(const std::wstring& mac) const {
        const std::vector<CachedDevice> entries = m_cache.Find(mac);
        for (const CachedDevice& entry : entries) {
            const std::optional<PrinterInfo> device = IsDeviceAtAddress(entry.ipaddress);
            if (!device) {
                return CachedAddress{entry.ipaddress, false};
            }
            if (EqualsNoCase(device->ipaddress, entry.ipaddress) && !IsOtherMacAddress(device->macaddress, mac)) {
                return CachedAddress{entry.ipaddress, true};
            }
        }
        return entries.empty() ? std::nullopt : std::optional(CachedAddress{entries.front().ipaddress, false});
    }

private:
    std::optional<PrinterInfo> IsDeviceAtAddress(const std::wstring& address) const {
        return m_finder.FindNetworkDevice(platform::ToUpper(address), true);
    }

    AddressReport ResolveDeviceAddress(const DeviceAddress& asked) const {
        const std::optional<CachedAddress> cached = LookupCachedAddress(asked.mac);
        if (!cached || !cached->confirmed) {
            return FindDeviceByMacAddress(asked);
        }
        const int status = EqualsNoCase(cached->ip, asked.ip) ? SCOUTWIN_ADDRESS_UNCHANGED : SCOUTWIN_ADDRESS_CHANGED;
        return {SCOUTWIN_DEVICE_FOUND, status, {cached->ip, asked.mac}};
    }

    AddressReport FindDeviceByMacAddress(const DeviceAddress& asked) const {
        const SharedSearch::Printers devices =
            Searches().Find(m_searchSettings, m_askedAt, [&] { return m_finder.ListNetworkPrinters(); });
        // A printer with both kinds of address is found twice, in any order. The host gets the kind that it asked with,
        // so those of its kind are tried first, in the order found. The list is shared, and stays as it is.
        for (const bool ofAskedKind : {true, false}) {
            for (const PrinterInfo& device : *devices) {
                if ((IsIPv6Literal(device.ipaddress) == IsIPv6Literal(asked.ip)) != ofAskedKind) {
                    continue;
                }
                const bool wanted = IsSameMacAddress(device.macaddress, asked.mac);
                if (wanted ||
                    (IsOtherMacAddress(device.macaddress, asked.mac) && EqualsNoCase(device.ipaddress, asked.ip))) {
                    m_cache.AddDeviceToCache(device);
                    return Found(wanted ? SCOUTWIN_ADDRESS_CHANGED : SCOUTWIN_ADDRESS_OTHER_DEVICE, device);
                }
            }
        }
        return NotFound(asked);
    }

    DeviceFinder m_finder;
    AddressCache m_cache;
    std::wstring m_searchSettings;  // What a network search's result depends on
    SharedSearch::Clock::time_point m_askedAt;
};

HGLOBAL BlockForHost(const std::wstring& text) {
    return text.empty() ? nullptr : platform::CopyToGlobal(text).Release();
}

// It takes no memory but the host's blocks, so that the host is told even when no more is left; a text that gets no
// block is NULL.
void ReportDeviceAddress(AddressCallback callback, int code, int status, const DeviceAddress& address) {
    HGLOBAL ip = BlockForHost(address.ip);
    HGLOBAL mac = BlockForHost(address.mac);
    callback(&code, &status, &ip, &mac);
}

void ReportDeviceAddress(AddressCallback callback, const AddressReport& report) {
    ReportDeviceAddress(callback, report.code, report.status, report.address);
}

QueryTurns::Report Reporting(AddressCallback callback, AddressReport report) {
    return [callback, report = std::move(report)] { ReportDeviceAddress(callback, report); };
}

AddressReport QueryDeviceAddressThread(const Options& options, const DeviceAddress& asked,
                                       SharedSearch::Clock::time_point askedAt) {
    const platform::ComApartment apartment;
    try {
        return AddressTracker(options, askedAt).Query(asked);
    } catch (const std::exception&) {
        // The host is waiting for a report, whatever happens.
        OutputDebugStringW(L"Scoutwin: an address query failed\n");
    }
    return NotFound(asked);
}

}  // namespace

void QueryDeviceAddress(const Session& session, const std::wstring& appName, const DeviceAddress& asked,
                        AddressCallback callback, bool wait) {
    QueryTurns::Report report;
    if (IsAddressTrackingEnabled(session.options.vendor, appName)) {
        const auto askedAt = SharedSearch::Clock::now();
        try {
            auto work = [options = session.options, asked, callback, askedAt] {
                return Reporting(callback, QueryDeviceAddressThread(options, asked, askedAt));
            };
            if (wait) {
                // Its report is made on this thread, behind no other query's callback. It serves no messages
                // meanwhile, which would let sent ones into a host that expects none during this call.
                report = Turns().Ask(std::move(work), Reporting(callback, NotFound(asked)));
            } else if (Turns().Add(std::move(work), Reporting(callback, NotFound(asked)))) {
                return;
            }
        } catch (const std::exception&) {
            // Nothing was taken, so the report is left to this thread.
        }
    }
    if (report) {
        report();
    } else {
        ReportDeviceAddress(callback, SCOUTWIN_DEVICE_NOT_FOUND, SCOUTWIN_ADDRESS_UNCHANGED, asked);
    }
}

int GetIPAddressFromCache(const Session& session, const std::wstring& appName, const std::wstring& macAddress,
                          const ResultVariable& ipOut) {
    if (!IsAddressTrackingEnabled(session.options.vendor, appName)) {
        ipOut.Clear();
        return SCOUTWIN_CACHE_UNCONFIRMED;
    }
    const auto cached = AddressTracker(session.options).LookupCachedAddress(macAddress);
    if (!cached) {
        return SCOUTWIN_CACHE_UNCONFIRMED;
    }
    if (cached->ip.empty()) {
        ipOut.Clear();
    } else {
        ipOut.Set(cached->ip);
    }
    return cached->confirmed ? SCOUTWIN_CACHE_CONFIRMED : SCOUTWIN_CACHE_UNCONFIRMED;
}

void UpdateCache(Session& session, const CachedDevice& device) {
    if (!AddressCache(session.options.vendor).UpdateCacheEntry(device)) {
        session.resultCode = SCOUTWIN_CACHE_NOT_UPDATED;
    }
}

}  // namespace devicelist
