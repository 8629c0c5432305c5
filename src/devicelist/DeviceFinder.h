// Questions to the devices themselves, asked with the community and under the vendor of one call's options.
// Everything runs on the caller's thread. A finder is a small value: give each worker its own.
#pragma once

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "devicelist/Options.h"
#include "search/PrinterInfo.h"

namespace search {
class NetworkInfoReader;
class QFWrapper;
}  // namespace search

namespace devicelist {

// A USB vendor or product id as a record has it.
std::wstring UsbIdText(int id);

// An address is an IPv4 or IPv6 address, a host name, or a USB port: any text with "USB" in it, in either case.
class DeviceFinder {
public:
    // Once `stop` is requested, network devices look as if they did not answer.
    explicit DeviceFinder(const Options& options, std::stop_token stop = {});

    // Reads the user's community, and makes it that of the vendor's stored settings. All the searches below
    // begin with it.
    std::wstring LoadSNMPCommunityName() const;

    // These keep to the call's community, whatever another call stores for the vendor meanwhile.
    search::QFWrapper NewWrapper() const;
    search::NetworkInfoReader NewReader() const;

    // Every printer of the kind "Network", "Local" or "All", with full information.
    search::PrinterList SearchAllPrinters(std::wstring_view kind) const;

    // Every printer on the network, with only what the search itself brings.
    search::PrinterList ListNetworkPrinters() const;

    // `fullInfo` adds the MAC address, the status and the extended identifier.
    std::optional<search::PrinterInfo> FindNetworkDevice(std::wstring_view address, bool fullInfo) const;

    // The full record of whatever printer is at an address.
    std::optional<search::PrinterInfo> FindAtAddress(std::wstring_view address) const;
    // The same with its scanner port. A device without a device identifier counts as none.
    std::optional<search::PrinterInfo> FindDevice(std::wstring_view address) const;
    // The same on USB alone, by port or else by model.
    std::optional<search::PrinterInfo> FindLocalDevice(std::wstring_view portOrModel) const;

    // The record, without full information, of a device that answers right now.
    std::optional<search::PrinterInfo> IsOnlineDevice(std::wstring_view address) const;

    // kResultSameDevice when the device at the record's address has its MAC address, else kResultNotOperating.
    int CheckDeviceIdentity(const search::PrinterInfo& record) const;

    // Empty unless it is a network device that answers.
    std::wstring GetMacAddress(const search::PrinterInfo& record) const;

    // The identifier that the device at the record's address or device path reports now; empty when none does.
    std::wstring GetDeviceId(const search::PrinterInfo& record) const;

    // Sets the port of the scanner with the record's USB ids, or clears it.
    void FindScannerPort(search::PrinterInfo& record) const;

private:
    std::optional<search::PrinterInfo> FindOnUsb(std::wstring search::PrinterInfo::*field,
                                                 std::wstring_view text) const;
    std::optional<search::PrinterInfo> Completed(std::optional<search::PrinterInfo> found) const;

    std::wstring m_vendor;
    std::wstring m_communityKey;
    bool m_searchUsbScanner;
    std::stop_token m_stop;
};

}  // namespace devicelist
