#include "devicelist/DeviceFinder.h"

#include "Cmn/Common/Format.h"
#include "Cmn/Common/SInit.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorageFactory.h"
#include "platform/Text.h"
#include "search/LocalDeviceProbe.h"
#include "search/NetworkInfoReader.h"
#include "search/QFWrapper.h"
#include "search/StoredCommunity.h"

namespace devicelist {
namespace {

using search::LocalDeviceProbe;
using search::PrinterInfo;

constexpr uint32_t kTimeoutMs = 1000;
constexpr uint32_t kRetries = 5;

bool NamesUsbPort(std::wstring_view address) {
    return search::IsUsbPortName(platform::ToUpper(address));
}

}  // namespace

std::wstring UsbIdText(int id) {
    return QuorvelFramework::FormatString(L"0x%04x", id);
}

DeviceFinder::DeviceFinder(const Options& options, std::stop_token stop)
    : m_vendor(options.vendor),
      m_communityKey(options.communityKey),
      m_searchUsbScanner(options.searchUsbScanner),
      m_stop(std::move(stop)) {}

std::wstring DeviceFinder::LoadSNMPCommunityName() const {
    namespace snmp = QuorvelFramework::SNMPSDK2;
    std::wstring community = search::ReadCommunityName(m_vendor, m_communityKey);
    QuorvelFramework::SInitGuard framework;
    if (const auto store =
            framework.initialize() ? snmp::SSNMPConfigStorageFactory::CreateDefault(m_vendor) : nullptr) {
        // This also replaces stored version 3 settings, with which no session could be opened.
        store->setSNMPSettings(snmp::SSNMPv1SessionSettings(community, kTimeoutMs, kRetries));
    }
    return community;
}

search::QFWrapper DeviceFinder::NewWrapper() const {
    return search::QFWrapper(m_vendor, m_stop, search::ReadCommunityName(m_vendor, m_communityKey));
}

search::NetworkInfoReader DeviceFinder::NewReader() const {
    return search::NetworkInfoReader(m_vendor, m_stop, search::ReadCommunityName(m_vendor, m_communityKey));
}

search::PrinterList DeviceFinder::SearchAllPrinters(std::wstring_view kind) const {
    search::QFWrapper wrapper = NewWrapper();
    search::NetForEachFunctor sink;
    search::PrinterList devices;
    wrapper.SearchAllPrinters(LoadSNMPCommunityName(), kind, devices, sink);
    return devices;
}

search::PrinterList DeviceFinder::ListNetworkPrinters() const {
    search::QFWrapper wrapper = NewWrapper();
    search::NetForEachFunctor sink;
    search::PrinterPointerList found;
    wrapper.SearchAllPrinters(LoadSNMPCommunityName(), search::kIoTypeNetwork, found, sink);
    search::PrinterList devices;
    for (const auto& record : found) {
        devices.push_back(std::move(*record));
    }
    return devices;
}

std::optional<PrinterInfo> DeviceFinder::FindNetworkDevice(std::wstring_view address, bool fullInfo) const {
    search::QFWrapper wrapper = NewWrapper();
    PrinterInfo record;
    if (address.empty() || !wrapper.SearchPrinterByIpAddress(address, LoadSNMPCommunityName(), record, fullInfo)) {
        return std::nullopt;
    }
    return record;
}

std::optional<PrinterInfo> DeviceFinder::FindAtAddress(std::wstring_view address) const {
    return NamesUsbPort(address) ? FindOnUsb(&PrinterInfo::port, address) : FindNetworkDevice(address, true);
}

std::optional<PrinterInfo> DeviceFinder::FindDevice(std::wstring_view address) const {
    return Completed(FindAtAddress(address));
}

std::optional<PrinterInfo> DeviceFinder::FindLocalDevice(std::wstring_view portOrModel) const {
    return Completed(FindOnUsb(NamesUsbPort(portOrModel) ? &PrinterInfo::port : &PrinterInfo::modeltext, portOrModel));
}

std::optional<PrinterInfo> DeviceFinder::IsOnlineDevice(std::wstring_view address) const {
    if (!NamesUsbPort(address)) {
        return FindNetworkDevice(address, false);
    }
    std::optional<PrinterInfo> found = FindOnUsb(&PrinterInfo::port, address);
    if (found && LocalDeviceProbe::GetUSBPrinterInfo(found->devicepath, search::UsbPrinterItem::DeviceId).empty()) {
        found.reset();
    }
    return found;
}

int DeviceFinder::CheckDeviceIdentity(const PrinterInfo& record) const {
    LoadSNMPCommunityName();
    search::MacProbe probe{record.ipaddress, record.macaddress};
    search::NetworkInfoReader reader = NewReader();
    search::CheckDeviceMacAddress(probe, reader);
    return probe.sameDevice ? search::kResultSameDevice : search::kResultNotOperating;
}

std::wstring DeviceFinder::GetMacAddress(const PrinterInfo& record) const {
    if (record.iotype != search::kIoTypeNetwork) {
        return {};
    }
    return NewReader().GetMacAddress(record.ipaddress);
}

std::wstring DeviceFinder::GetDeviceId(const PrinterInfo& record) const {
    if (NamesUsbPort(record.ipaddress)) {
        return LocalDeviceProbe::GetUSBPrinterInfo(record.devicepath, search::UsbPrinterItem::DeviceId);
    }
    LoadSNMPCommunityName();
    std::wstring deviceId;
    NewReader().GetNetworkInfo(record.ipaddress, deviceId, search::DataKind::DeviceId);
    return deviceId;
}

void DeviceFinder::FindScannerPort(PrinterInfo& record) const {
    record.scannerport.clear();
    if (record.vid.empty() || (m_searchUsbScanner && !search::IsUsbPortName(record.ipaddress))) {
        return;
    }
    for (const search::ScannerInfo& scanner : LocalDeviceProbe::EnumerateScanners()) {
        if (UsbIdText(scanner.vid) == record.vid && UsbIdText(scanner.pid) == record.pid) {
            record.scannerport = scanner.port;
            return;
        }
    }
}

// The last match wins.
std::optional<PrinterInfo> DeviceFinder::FindOnUsb(std::wstring PrinterInfo::*field, std::wstring_view text) const {
    std::optional<PrinterInfo> found;
    for (PrinterInfo& record : SearchAllPrinters(search::kIoTypeLocal)) {
        if (platform::EqualsNoCase(record.*field, text)) {
            found = std::move(record);
        }
    }
    return found;
}

std::optional<PrinterInfo> DeviceFinder::Completed(std::optional<PrinterInfo> found) const {
    if (!found || found->deviceid.empty()) {
        return std::nullopt;
    }
    FindScannerPort(*found);
    return found;
}

}  // namespace devicelist
