// The search service: finds printers on the network and on USB, and turns them into `PrinterInfo` records.
//
// Everything runs on the caller's thread, except that a search asks the devices that it has found for the rest of their
// records on a few threads of its own, side by side, for at most 30 s; past that the records hold what discovery found.
// Each search has those 30 s to itself, even beside another on the same object.
// A failure only shows as an empty result. `SetCancelled(true)` or the constructor's stop token ends a network search
// within `kCancelPollMs`; the devices found until then are still returned, without what further queries would have
// added.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/DeviceQueries.h"
#include "search/NetForEachFunctor.h"
#include "search/PrinterInfo.h"

namespace QuorvelFramework::Common::USB {
class SUSBDeviceInfo;
}
namespace QuorvelFramework::DiscoverySDK {
class SNetDiscovery;
}

namespace search {

using QuorvelFramework::Common::USB::SUSBDeviceInfo;

using PrinterPointerList = std::list<std::unique_ptr<PrinterInfo>>;

class QFWrapper : public DeviceQueries {
public:
    // `vendor` names the stored SNMP settings, and `community` is for the single queries. The framework stays started
    // from here on.
    explicit QFWrapper(std::wstring vendor, std::stop_token stop = {}, std::wstring community = {});

    // Appends the printers of the kind "Network", "Local" or "All", in any case; those on USB come first.
    void SearchAllPrinters(const std::wstring& community, std::wstring_view kind, PrinterList& out,
                           NetForEachFunctor& sink);

    // The same without `GetAdditionalInfo`, which is left to the caller.
    void SearchAllPrinters(const std::wstring& community, std::wstring_view kind, PrinterPointerList& out,
                           NetForEachFunctor& sink);

    // Broadcasts, and gives all that the sink then holds.
    std::vector<SNetDeviceInfo> SearchAllNetworkPrinters(const std::wstring& community, NetForEachFunctor& sink);
    static std::vector<SUSBDeviceInfo> SearchAllUSBPrinters();

    // `out` changes only when a printer answers at the address or host name.
    bool SearchPrinterByIpAddress(std::wstring_view address, const std::wstring& community, PrinterInfo& out,
                                  bool fullInfo);

    // Sweeps from `first` to `last`, but not to a last address that ends in ".255", and appends full records.
    void SearchPrinterByIpRange(std::wstring_view first, std::wstring_view last, const std::wstring& community,
                                PrinterList& out, NetForEachFunctor& sink);

    // The sweep alone, for a caller that takes the devices from the sink as they come.
    void SweepIpRange(std::wstring_view first, std::wstring_view last, const std::wstring& community,
                      NetForEachFunctor& sink);

    // Always has the device's system name, from discovery or from the device; with `fullInfo` there is
    // `GetAdditionalInfo` before that.
    PrinterInfo GetPrinterInfo(const SNetDeviceInfo& device, bool fullInfo);
    static PrinterInfo GetPrinterInfo(const SUSBDeviceInfo& device);

    // Asks for what a network record lacks: the MAC address and, if it has one then, extended identifier and status.
    void GetAdditionalInfo(PrinterInfo& record);

    // `out` stays as it was when nothing is read.
    bool GetNetworkInfo(std::wstring_view address, std::wstring& out, DataKind kind);
    bool GetExtendedDeviceId(std::wstring& out, std::wstring_view address);

    // Whether GetPrinterInfo has anything to ask the device, or can make the record of what discovery found.
    static bool AsksTheDevice(const SNetDeviceInfo& device, bool fullInfo);

    static bool IsScannerDevice(const PrinterInfo& record);
    static bool IsFaxDevice(const PrinterInfo& record);

private:
    PrinterList SearchKind(const std::wstring& community, std::wstring_view kind, NetForEachFunctor& sink,
                           bool fullInfo);
    // In the order of the devices, though several of them are asked at a time.
    PrinterList RecordsOf(const std::vector<SNetDeviceInfo>& devices, bool fullInfo);
    std::unique_ptr<QuorvelFramework::DiscoverySDK::SNetDiscovery> NewDiscovery(const std::wstring& community);
    void ApplySNMPSettings(QuorvelFramework::DiscoverySDK::SNetDiscovery& discovery);

    PrinterInfo GetPrinterInfo(const SNetDeviceInfo& device, bool fullInfo, SnmpClient& client);
    // `discovered` may bring what discovery read for the record.
    void GetAdditionalInfo(PrinterInfo& record, SnmpConversation& device, const SNetDeviceInfo* discovered = nullptr);
    static bool GetNetworkInfo(SnmpConversation& device, std::wstring& out, DataKind kind);
    static bool GetExtendedDeviceId(std::wstring& out, SnmpConversation& device);
};

}  // namespace search
