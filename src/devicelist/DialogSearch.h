// The work of the dialog's three searches, without a window. One object serves one search, on a worker thread; the
// further threads that it starts have ended when its function returns.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "devicelist/HostBridge.h"
#include "devicelist/Options.h"
#include "devicelist/UserSettings.h"
#include "search/NetForEachFunctor.h"

namespace devicelist {

enum class Listing {
    New,               // In a row of its own
    Unlisted,          // The same, unless a row has it by then
    Replace,           // In place of the row that it has, if any
    ReplaceAndSelect,  // The same, and ticked
};

// The list that a search fills. It is called on the search's threads, by one at a time.
class SearchResults {
public:
    // False when Listing::Unlisted finds a row that has it. The look and the listing are one step, so that devices
    // listed side by side can't both take a row.
    virtual bool List(const search::PrinterInfo& record, Listing listing) = 0;
    // Asked before the host and the device are, to spare them the work for a device with a row.
    virtual bool IsListed(const search::PrinterInfo& record) = 0;
    // Of the first row; empty for an empty list.
    virtual std::wstring FirstModelName() = 0;
    virtual void SetRangeProgressText(const std::wstring& address) = 0;

protected:
    ~SearchResults() = default;
};

class DialogSearch {
public:
    // `presets` are the devices that DialogMode::Add hides.
    DialogSearch(Options options, search::PrinterList presets, HostBridge& host, SearchResults& results,
                 std::stop_token stop);

    // Lists the host's devices again after the list was emptied. Not even a stop loses them.
    void PutBack(const search::PrinterList& savedList);

    // Search Now: every printer of the kind that the options name.
    void ThreadSearchPrinter_UpdateOnce();
    // Whether a printer answers there, listed or not.
    bool ThreadSearchIPAddress(const std::wstring& address);
    // Lists the printers while the sweep goes on.
    void ThreadSearchIPRange(const IpRange& range);

    // One device of a sweep, unless it is listed already.
    void ListRangeDevice(const search::SNetDeviceInfo& device);
    // A device that the host hands the dialog during a sweep, unless it is listed already; true when it is listed now.
    // Unlike the sweep's own, it needs only a device ID or an address.
    bool ListPostedDevice(const search::SNetDeviceInfo& device);

private:
    void ListNetworkDevices(std::vector<search::PrinterInfo> records);
    void ThreadSearchIPRange_UI(const search::NetForEachFunctor& sink, const std::stop_token& sweepEnded);
    // Through the host's filter and the login check; false when the host does not want it or it is not listed.
    bool Offer(search::PrinterInfo record, Listing listing);

    Options m_options;
    FilterContext m_filterContext;
    HostBridge& m_host;
    SearchResults& m_results;
    std::stop_token m_stop;
};

}  // namespace devicelist
