#include "devicelist/StatusRefresher.h"

#include <algorithm>

#include "Cmn/Common/DeviceTextBounds.h"
#include "devicelist/DeviceListXml.h"
#include "devicelist/HostMutexes.h"
#include "devicelist/SameDevice.h"
#include "platform/NamedMutex.h"
#include "platform/Text.h"
#include "search/LocalDeviceProbe.h"

namespace devicelist {
namespace {

using search::PrinterInfo;
using search::PrinterList;

constexpr std::wstring_view kScannerPortMark = L"Usbscan";
constexpr int kScannerMode = 2;

// An address may have passed to another device since the record was saved. That one's data is not the record's.
bool IsOwnDevice(const PrinterInfo& record, const PrinterInfo& found) {
    return record.macaddress.empty() || found.macaddress.empty() ||
           platform::EqualsNoCase(record.macaddress, found.macaddress);
}

bool IsScanner(const PrinterInfo& record) {
    return record.port.find(kScannerPortMark) != std::wstring::npos;
}

std::wstring TextFrom(const std::wstring& text, size_t position) {
    return text.substr(std::min(position, text.size()));
}

PrinterInfo MakeScannerRecord(const search::ScannerInfo& scanner) {
    // The description starts with the vendor and a blank.
    const std::wstring name = TextFrom(scanner.description, scanner.vendor.size() + 1);
    PrinterInfo record;
    record.devicename = name;
    record.modelname = name;
    record.drivername = name;
    record.printername = name;
    record.modeltext = name;
    record.iotype = search::kIoTypeLocal;
    record.ipaddress = TextFrom(scanner.port, scanner.port.find(kScannerPortMark));
    record.port = scanner.port;
    record.listedprintername = L'[' + scanner.port + L']' + name;
    record.mode = kScannerMode;
    record.iodetail = L"scan";
    record.vendor = scanner.vendor;
    record.vid = UsbIdText(scanner.vid);
    record.pid = UsbIdText(scanner.pid);
    record.productname = scanner.vendor + L' ' + name;
    return record;
}

// A device that was saved twice has one row, which shows the first of its records.
void Report(const PrinterList& saved, const PrinterInfo& before, const PrinterInfo& after,
            const RefreshCallbacks& callbacks) {
    const auto isSame = [&](const PrinterInfo& other) { return IsSameDevice(other, before); };
    if (callbacks.refreshed && &*std::find_if(saved.begin(), saved.end(), isSame) == &before) {
        callbacks.refreshed({before, after});
    }
}

}  // namespace

std::wstring ModelFromDeviceId(std::wstring_view deviceId) {
    constexpr std::wstring_view kKey = L"MDL:";
    const size_t key = deviceId.find(kKey);
    const size_t end = deviceId.find(L';', key);
    if (end == std::wstring_view::npos) {
        return {};
    }
    // As long as a record keeps it, so that a long model still matches its own record.
    return std::wstring(QuorvelFramework::Common::FirstUnits(deviceId.substr(0, end).substr(key + kKey.size()),
                                                             QuorvelFramework::Common::kLongestDeviceText));
}

StatusRefresher::StatusRefresher(Options options, StatusTexts texts, const std::stop_token& stop)
    : m_options(std::move(options)), m_texts(std::move(texts)), m_stop(stop), m_finder(m_options, stop) {}

bool StatusRefresher::SetStatusOfAllPrinters(PrinterList& records, NetworkCheck check,
                                             const RefreshCallbacks& callbacks) const {
    const PrinterList saved = records;
    auto record = records.begin();
    for (auto before = saved.begin(); before != saved.end() && !m_stop.stop_requested(); ++before, ++record) {
        if (IsScanner(*before)) {
            continue;
        }
        PrinterInfo checked = *before;
        if (search::IsUsbPortName(checked.ipaddress)) {
            CheckUsbPrinter(checked);
        } else {
            CheckNetworkDevice(checked, check);
        }
        // A check that was cut short looks like a device that is switched off.
        if (!m_stop.stop_requested()) {
            *record = std::move(checked);
            Report(saved, *before, *record, callbacks);
        }
    }

    if (!m_stop.stop_requested() && std::any_of(saved.begin(), saved.end(), IsScanner)) {
        RefreshScannerRows(records, callbacks);
    }
    record = records.begin();
    for (auto before = saved.begin(); before != saved.end() && !m_stop.stop_requested(); ++before, ++record) {
        if (IsScanner(*before)) {
            Report(saved, *before, *record, callbacks);
        }
    }
    return !m_stop.stop_requested();
}

bool StatusRefresher::RefreshDeviceRecord(PrinterInfo& record) const {
    // The turn only keeps the host's refreshes from asking devices all at once. A mutex that the system refuses to
    // make is held by no one, and waiting for it would pass every device off as switched off.
    const platform::NamedMutexLock turn(FindMutexName(), kHostMutexTimeout, m_stop);
    if (turn.IsBusy() || m_stop.stop_requested()) {
        return false;
    }
    if (record.iotype.empty()) {
        record.iotype = search::IoTypeOfAddress(record.ipaddress);
    }
    std::optional<PrinterInfo> found = m_finder.FindAtAddress(record.ipaddress);
    if (m_stop.stop_requested()) {
        return false;
    }
    if (found && (!found->macaddress.empty() || search::IsUsbPortName(found->ipaddress)) &&
        IsOwnDevice(record, *found)) {
        if (!found->deviceid.empty()) {
            m_finder.FindScannerPort(*found);
        }
        Renew(record, std::move(*found));
    }
    return true;
}

ModelCheck StatusRefresher::CheckDeviceModel(const PrinterInfo& record) const {
    const std::wstring deviceId = m_finder.GetDeviceId(record);
    if (deviceId.empty()) {
        return {search::kResultNotOperating, m_texts.notOperating};
    }
    if (ModelFromDeviceId(deviceId) != record.modelname) {
        return {search::kResultOtherDevice, m_texts.otherDevice};
    }
    return {};
}

void StatusRefresher::CheckUsbPrinter(PrinterInfo& record) const {
    record.resultcode = CheckDeviceModel(record).code;
    record.resultmessage.clear();
    if (!RefreshDeviceRecord(record)) {
        record.resultcode = search::kResultNotOperating;
        record.resultmessage = m_texts.notOperating;
    }
}

void StatusRefresher::CheckNetworkDevice(PrinterInfo& record, NetworkCheck check) const {
    record.resultcode = m_finder.CheckDeviceIdentity(record);
    if (check == NetworkCheck::Full && record.resultcode == search::kResultSameDevice && !RefreshDeviceRecord(record)) {
        record.resultcode = search::kResultNotOperating;
    }
}

void StatusRefresher::RefreshScannerRows(PrinterList& records, const RefreshCallbacks& callbacks) const {
    PrinterList connected;
    for (const search::ScannerInfo& scanner : search::LocalDeviceProbe::EnumerateScanners()) {
        PrinterInfo record = MakeScannerRecord(scanner);
        if (!callbacks.filter || callbacks.filter(record)) {
            connected.push_back(std::move(record));
        }
    }
    std::list<PrinterInfo*> missing;
    for (PrinterInfo& record : records) {
        if (IsScanner(record)) {
            record.resultcode = search::kResultNotOperating;
            missing.push_back(&record);
        }
    }

    // By port first; then by name, for a scanner that Windows has given another port. Each stands for one record.
    for (const auto key : {&PrinterInfo::ipaddress, &PrinterInfo::devicename}) {
        for (auto scanner = connected.begin(); scanner != connected.end();) {
            const auto match = std::find_if(missing.begin(), missing.end(),
                                            [&](const PrinterInfo* record) { return record->*key == *scanner.*key; });
            if (match == missing.end()) {
                ++scanner;
                continue;
            }
            (*match)->resultcode = search::kResultSameDevice;
            Renew(**match, std::move(*scanner));
            missing.erase(match);
            scanner = connected.erase(scanner);
        }
    }
}

void StatusRefresher::Renew(PrinterInfo& record, PrinterInfo found) const {
    found.resultcode = record.resultcode;
    found.resultmessage = record.resultmessage;
    TakeDeviceData(record, std::move(found));
    SetStandardColumns(record, m_options);
}

}  // namespace devicelist
