// The searches. QFWrapperRecords.cpp turns what they find into records.
#include "search/QFWrapper.h"

#include <chrono>
#include <utility>
#include <vector>

#include "Cmn/DiscoverySDK/SNetDiscovery.h"
#include "Cmn/DiscoverySDK/SUSBDiscovery.h"
#include "Cmn/NetSDK/SIPAddressRange.h"
#include "Cmn/SNMPSDK2/SSNMPConfigStorage.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "search/AddressText.h"
#include "search/Diagnostics.h"
#include "search/SideBySide.h"

namespace search {
namespace {

namespace discovery_sdk = QuorvelFramework::DiscoverySDK;
using discovery_sdk::kInfoEverything;
using discovery_sdk::SNetDiscovery;
using QuorvelFramework::Common::kDeviceKindAny;

constexpr wchar_t kEveryIoType[] = L"All";
constexpr uint32_t kReserved = 1;
// What the records take from discovery beside the description, so that they needn't ask each device again.
constexpr uint32_t kInfoOfRecords = discovery_sdk::kInfoStatus | discovery_sdk::kInfoSystemDeviceName;
constexpr uint32_t kInfoOfSearch = kInfoEverything | kInfoOfRecords;
constexpr uint32_t kInfoOfSweep =
    (kInfoEverything & ~(discovery_sdk::kInfoInterfaceCount | discovery_sdk::kInfoMacAddress)) | kInfoOfRecords;

// However many devices a search has found, it asks them for the rest of their records for no longer than this. A
// printer that answers costs at most two round trips a record (discovery brought its MAC address, extended identifier,
// status and name, unless it couldn't read one), and the records are made 32 at a time: for the most agents that a
// broadcast hears, 8192, that is 256 rounds, or 256 x 2 x 50 ms = 26 s where every printer answers 50 ms late. A device
// that answered discovery and then falls silent holds its thread for the time-outs of all its queries: 2 s for a full
// record, 1 s for one without the additional information, and up to 4 s where the MAC address or the extended
// identifier must be asked for too. Thousands of them, from a neighbour that answers from ever more addresses, would
// hold a caller that has no way to cancel for many minutes. Past the bound the records hold what discovery found, as
// after a cancel.
constexpr std::chrono::milliseconds kLongestRecordMaking{30'000};

class USBForEachFunctor : public discovery_sdk::ISUSBForEachFunctor {
public:
    void operator()(const SUSBDeviceInfo& device) override {
        ReloadLoggingConfiguration();
        m_devices.push_back(device);
    }

    std::vector<SUSBDeviceInfo>& GetDevices() { return m_devices; }

private:
    std::vector<SUSBDeviceInfo> m_devices;
};

bool KindIncludes(std::wstring_view kind, std::wstring_view ioType) {
    return platform::EqualsNoCase(kind, ioType) || platform::EqualsNoCase(kind, kEveryIoType);
}

}  // namespace

QFWrapper::QFWrapper(std::wstring vendor, std::stop_token stop, std::wstring community)
    : DeviceQueries(std::move(vendor), std::move(stop), std::move(community)) {}

void QFWrapper::SearchAllPrinters(const std::wstring& community, std::wstring_view kind, PrinterList& out,
                                  NetForEachFunctor& sink) {
    out.splice(out.end(), SearchKind(community, kind, sink, true));
}

void QFWrapper::SearchAllPrinters(const std::wstring& community, std::wstring_view kind, PrinterPointerList& out,
                                  NetForEachFunctor& sink) {
    const DebuggerTimes times(L"NARV Performance issue::QFWrapper::SearchAllPrinters");
    for (PrinterInfo& record : SearchKind(community, kind, sink, false)) {
        out.push_back(std::make_unique<PrinterInfo>(std::move(record)));
    }
}

PrinterList QFWrapper::SearchKind(const std::wstring& community, std::wstring_view kind, NetForEachFunctor& sink,
                                  bool fullInfo) {
    std::vector<SNetDeviceInfo> networkDevices;
    if (KindIncludes(kind, kIoTypeNetwork)) {
        networkDevices = SearchAllNetworkPrinters(community, sink);
    }
    PrinterList records;
    if (KindIncludes(kind, kIoTypeLocal)) {
        for (const SUSBDeviceInfo& device : SearchAllUSBPrinters()) {
            records.push_back(GetPrinterInfo(device));
        }
    }
    records.splice(records.end(), RecordsOf(networkDevices, fullInfo));
    return records;
}

// Each record costs a few round trips to its device, which would add up if they were made one device after another.
// They are not begun while discovery runs, whose own work they would slow where the devices answer quickly.
PrinterList QFWrapper::RecordsOf(const std::vector<SNetDeviceInfo>& devices, bool fullInfo) {
    // The deadline is this run's alone: the search object's cancel flag and stop token still end it, but other runs
    // and queries through the object keep their own time.
    const NDDCancelCallback run(m_cancel, NDDCancelCallback::Clock::now() + kLongestRecordMaking);
    SnmpClient client(m_client, run);
    PrinterList records;  // Each thread writes only the record that it was given.
    SideBySide makers;
    std::vector<std::pair<PrinterInfo*, const SNetDeviceInfo*>> madeHere;
    for (const SNetDeviceInfo& device : devices) {
        PrinterInfo& record = records.emplace_back();
        if (AsksTheDevice(device, fullInfo)) {
            makers.Add(
                [this, &record, &device, fullInfo, &client] { record = GetPrinterInfo(device, fullInfo, client); });
        } else {
            madeHere.emplace_back(&record, &device);
        }
    }
    // Where discovery brought all that a record needs, handing it to a thread would cost more than making it.
    for (const auto& [record, device] : madeHere) {
        *record = GetPrinterInfo(*device, fullInfo, client);
    }
    makers.Finish();
    // The identifier's text is read in the caller's code page, which the makers' threads do not have.
    for (PrinterInfo& record : records) {
        record.scannercapable = IsScannerDevice(record);
        record.faxcapable = IsFaxDevice(record);
    }
    if (run.IsCancelled() && !devices.empty()) {
        OutputDebugStringW(L"Scoutwin: the records of a search were ended early; they hold what discovery found\n");
    }
    return records;
}

std::vector<SNetDeviceInfo> QFWrapper::SearchAllNetworkPrinters(const std::wstring& community,
                                                                NetForEachFunctor& sink) {
    const DebuggerTimes times(L"NARV Performance issue::QFWrapper::SearchAllNetworkPrinters");
    ReloadLoggingConfiguration();
    NewDiscovery(community)->forEachDevice(sink, kReserved, kInfoOfSearch);
    return sink.GetDevices();
}

std::vector<SUSBDeviceInfo> QFWrapper::SearchAllUSBPrinters() {
    const DebuggerTimes times(L"NARV Performance issue::QFWrapper::SearchAllUSBPrinters");
    ReloadLoggingConfiguration();
    USBForEachFunctor sink;
    discovery_sdk::SUSBDiscovery().forEachDevice(sink);
    return std::move(sink.GetDevices());
}

bool QFWrapper::SearchPrinterByIpAddress(std::wstring_view address, const std::wstring& community, PrinterInfo& out,
                                         bool fullInfo) {
    // As every search begins: its record may have nothing left to ask, and so nothing to log after its own reload.
    ReloadLoggingConfiguration();
    const auto resolved = m_client.Resolve(address);
    SNetDeviceInfo device;
    if (!resolved || !NewDiscovery(community)->findDeviceByIP(resolved->toString(), device, kInfoOfSearch)) {
        return false;
    }
    out = GetPrinterInfo(device, fullInfo);
    return true;
}

void QFWrapper::SearchPrinterByIpRange(std::wstring_view first, std::wstring_view last, const std::wstring& community,
                                       PrinterList& out, NetForEachFunctor& sink) {
    SweepIpRange(first, last, community, sink);
    out.splice(out.end(), RecordsOf(sink.GetDevices(), true));
}

void QFWrapper::SweepIpRange(std::wstring_view first, std::wstring_view last, const std::wstring& community,
                             NetForEachFunctor& sink) {
    ReloadLoggingConfiguration();
    const auto firstAddress = m_client.Resolve(first);
    const auto lastAddress = m_client.Resolve(WithoutBroadcastAddress(last));
    if (!firstAddress || !lastAddress) {
        return;
    }
    const QuorvelFramework::NetSDK::SIPAddressRange range(*firstAddress, *lastAddress);
    NewDiscovery(community)->forEachDeviceByRange(sink, range, kReserved, kInfoOfSweep);
}

std::unique_ptr<SNetDiscovery> QFWrapper::NewDiscovery(const std::wstring& community) {
    auto discovery = std::make_unique<SNetDiscovery>(kDeviceKindAny, community, snmp::SIPProtocol::Both);
    ApplySNMPSettings(*discovery);
    discovery->setCancelCallback(&m_cancel, kCancelPollMs);
    return discovery;
}

void QFWrapper::ApplySNMPSettings(SNetDiscovery& discovery) {
    const auto store = m_client.Settings();
    if (!store || store->getSNMPVersion() != snmp::SSNMPStoredVersion::V3) {
        return;
    }
    snmp::SSNMPv3USMSessionSettings settings;
    store->getSNMPSettings(settings);
    const snmp::SSNMPv3USMUser& user = settings.user;
    discovery.setCredentials({user.securityName, user.authProtocol, snmp::SSNMPPrivacyProtocol::Des,
                              user.authPassPhrase, user.privacyPassPhrase});
    discovery.setVersion(discovery_sdk::SSearchVersion::V3);
}

}  // namespace search
