#include "devicelist/DialogSearch.h"

#include "devicelist/AdditionalInfoFetcher.h"
#include "devicelist/DeviceFinder.h"
#include "devicelist/DeviceLogin.h"
#include "platform/Com.h"
#include "platform/ScopeExit.h"
#include "platform/Thread.h"
#include "search/AddressText.h"
#include "search/Diagnostics.h"
#include "search/QFWrapper.h"

namespace devicelist {

using search::PrinterInfo;

DialogSearch::DialogSearch(Options options, search::PrinterList presets, HostBridge& host, SearchResults& results,
                           std::stop_token stop)
    : m_options(std::move(options)),
      m_filterContext{m_options.dialogMode, std::move(presets), {}},
      m_host(host),
      m_results(results),
      m_stop(std::move(stop)) {}

void DialogSearch::PutBack(const search::PrinterList& savedList) {
    for (PrinterInfo record : savedList) {
        const bool applied = CheckDeviceLogin(record, m_options, m_stop);
        if (!m_stop.stop_requested()) {
            record.applied = applied;
        }
        m_results.List(record, Listing::New);
    }
}

void DialogSearch::ThreadSearchPrinter_UpdateOnce() {
    search::ReloadLoggingConfiguration();
    search::NetForEachFunctor sink;
    search::PrinterPointerList found;
    const DeviceFinder finder(m_options, m_stop);
    finder.NewWrapper().SearchAllPrinters(finder.LoadSNMPCommunityName(), m_options.ioType, found, sink);
    if (m_stop.stop_requested()) {
        return;
    }
    std::vector<PrinterInfo> onNetwork;
    std::vector<PrinterInfo> onUsb;
    for (const auto& record : found) {
        if (!record->deviceid.empty()) {
            (search::IsUsbPortName(record->ipaddress) ? onUsb : onNetwork).push_back(std::move(*record));
        }
    }
    ListNetworkDevices(std::move(onNetwork));
    // These are complete, so even a stop lists them.
    for (const PrinterInfo& record : onUsb) {
        Offer(record, Listing::Replace);
    }
}

void DialogSearch::ListNetworkDevices(std::vector<PrinterInfo> records) {
    // A printer with both kinds of address is found twice. The host sees both records, and the row takes the last.
    AdditionalInfoFetcher fetcher(std::move(records), m_options, m_stop);
    while (const auto record = fetcher.Next()) {
        if (!record->macaddress.empty()) {
            Offer(*record, Listing::Replace);
        }
    }
}

bool DialogSearch::ThreadSearchIPAddress(const std::wstring& address) {
    if (search::SplitIPAddress(address, false).octet4 == L"255") {
        return false;
    }
    const auto record = DeviceFinder(m_options, m_stop).FindNetworkDevice(address, true);
    if (!record || record->macaddress.empty()) {
        return false;
    }
    if (!m_stop.stop_requested()) {
        Offer(*record, Listing::ReplaceAndSelect);
    }
    return true;
}

void DialogSearch::ThreadSearchIPRange(const IpRange& range) {
    const DeviceFinder finder(m_options, m_stop);
    const std::wstring community = finder.LoadSNMPCommunityName();
    search::NetForEachFunctor sink;
    std::stop_source sweepEnded;
    const platform::Thread lister([&] { ThreadSearchIPRange_UI(sink, sweepEnded.get_token()); });
    const platform::ScopeExit endSweep([&] { sweepEnded.request_stop(); });
    finder.NewWrapper().SweepIpRange(range.start, range.end, community, sink);
}

void DialogSearch::ThreadSearchIPRange_UI(const search::NetForEachFunctor& sink, const std::stop_token& sweepEnded) {
    const platform::ComApartment apartment;
    size_t taken = 0;
    for (auto fresh = sink.WaitForDevices(taken, sweepEnded); !fresh.empty();
         fresh = sink.WaitForDevices(taken, sweepEnded)) {
        for (const search::SNetDeviceInfo& device : fresh) {
            if (m_stop.stop_requested()) {
                return;
            }
            ListRangeDevice(device);
        }
        taken += fresh.size();
    }
}

void DialogSearch::ListRangeDevice(const search::SNetDeviceInfo& device) {
    const PrinterInfo record = DeviceFinder(m_options, m_stop).NewWrapper().GetPrinterInfo(device, true);
    if (m_stop.stop_requested() || record.deviceid.empty() || record.ipaddress.empty() || record.macaddress.empty()) {
        return;
    }
    m_results.SetRangeProgressText(record.ipaddress);
    if (!m_results.IsListed(record)) {
        Offer(record, Listing::Unlisted);
    }
}

bool DialogSearch::ListPostedDevice(const search::SNetDeviceInfo& device) {
    const PrinterInfo record = DeviceFinder(m_options, m_stop).NewWrapper().GetPrinterInfo(device, true);
    if (m_stop.stop_requested() || (record.deviceid.empty() && record.ipaddress.empty())) {
        return false;
    }
    m_results.SetRangeProgressText(record.ipaddress);
    return !m_results.IsListed(record) && Offer(record, Listing::Unlisted);
}

bool DialogSearch::Offer(PrinterInfo record, Listing listing) {
    if (IsProfileMode(m_options.dialogMode)) {
        m_filterContext.compareModelName = m_results.FirstModelName();
    }
    if (!m_host.FilterAndSetContent(record, m_filterContext)) {
        return false;
    }
    record.applied = CheckDeviceLogin(record, m_options, m_stop);
    return m_results.List(record, listing);
}

}  // namespace devicelist
