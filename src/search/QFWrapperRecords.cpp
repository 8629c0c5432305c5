// Turns the framework's device descriptions into records, and asks the devices for what those leave out.
#include <algorithm>
#include <exception>
#include <iterator>

#include "Cmn/Common/DeviceTextBounds.h"
#include "Cmn/Common/Format.h"
#include "Cmn/Common/USB/SUSBDeviceInfo.h"
#include "platform/Text.h"
#include "platform/Windows.h"
#include "search/AddressText.h"
#include "search/DeviceText.h"
#include "search/Diagnostics.h"
#include "search/LocalDeviceProbe.h"
#include "search/QFWrapper.h"

namespace search {
namespace {

namespace usb = QuorvelFramework::USBSDK;
using QuorvelFramework::Common::KeepFirstUnits;
using QuorvelFramework::Common::kLongestDeviceId;
using QuorvelFramework::Common::kLongestDeviceText;
using QuorvelFramework::Common::Net::SObjectRead;

constexpr int kPrinterMode = 1;

// Devices that have an extended identifier say so in the ordinary one.
constexpr std::wstring_view kExtendedIdMark = L"EXT";

// This maker's printers are named after their identifier, not after their USB descriptors.
constexpr std::wstring_view kMakerNamedByDeviceId[] = {L"ZERERER", L"Zererer", L"zererer"};

bool Contains(std::wstring_view text, std::wstring_view part) {
    return text.find(part) != std::wstring_view::npos;
}

// The first occurrence counts.
std::optional<size_t> FindAfterStart(std::wstring_view text, std::wstring_view part) {
    const size_t position = text.find(part);
    return position != 0 && position != std::wstring_view::npos ? std::optional(position) : std::nullopt;
}

bool HasMode(const PrinterInfo& record, std::string_view mode) {
    return DeviceIdValueContains(platform::Encode(record.deviceid, CP_THREAD_ACP), "MODE:", mode);
}

std::wstring PortName(const usb::SMiscInfo& values) {
    const auto baseName = values.find(usb::kMiscBaseName);
    const auto number = values.find(usb::kMiscPortNumber);
    if (baseName == values.end() || number == values.end()) {
        return {};
    }
    wchar_t name[128];
    QuorvelFramework::FormatStringN(name, std::size(name), L"%ts%03d", baseName->second.text, number->second.number);
    return name;
}

DeviceNames NamesOf(const SUSBDeviceInfo& device) {
    const auto isNamed = [&](std::wstring_view maker) { return Contains(device.getDeviceId(), maker); };
    DeviceNames names{device.getProduct(), device.getManufacturer()};
    if (std::any_of(std::begin(kMakerNamedByDeviceId), std::end(kMakerNamedByDeviceId), isNamed)) {
        names = ParseDeviceId(device.getDeviceId());
    }
    if (const std::optional<size_t> blank = FindAfterStart(names.manufacturer, L" ")) {
        names.manufacturer.resize(*blank);
    }
    return names;
}

struct DeviceTextField {
    std::wstring PrinterInfo::*text;
    size_t longest;
};

// What a device tells of itself, and how much of it a record keeps. The members that repeat them are made from these.
constexpr DeviceTextField kDeviceTextFields[] = {
    {&PrinterInfo::devicename, kLongestDeviceText},       {&PrinterInfo::modelname, kLongestDeviceText},
    {&PrinterInfo::vendor, kLongestDeviceText},           {&PrinterInfo::location, kLongestDeviceText},
    {&PrinterInfo::deviceid, kLongestDeviceId},           {&PrinterInfo::ext, kLongestDeviceText},
    {&PrinterInfo::serialnumber, kLongestDeviceText},     {&PrinterInfo::systemdescription, kLongestDeviceText},
    {&PrinterInfo::systemdevicename, kLongestDeviceText},
};

std::wstring MacAddressOf(const SNetDeviceInfo& device) {
    std::wstring address(platform::Trim(device.macAddress));
    std::erase(address, L' ');
    return address;
}

// Fills in the members that only repeat or combine others.
void CompleteRecord(PrinterInfo& record) {
    for (const DeviceTextField& field : kDeviceTextFields) {
        KeepFirstUnits(record.*field.text, field.longest);
    }
    record.iodetail = L"printer";
    record.mode = kPrinterMode;
    record.modeltext = record.modelname;
    record.drivername = record.modelname;
    record.printername = record.modelname;
    record.listedprintername = L'[' + record.ipaddress + L']' + record.modelname;
    record.productname = record.vendor + L' ' + record.modelname;
    record.userlocation = record.location;
    record.addresscolumn = kDefaultAddressColumn;
    record.column1 = record.systemdevicename.empty() ? record.productname : record.systemdevicename;
    record.column2 = record.devicename;
    record.column3 = record.ipaddress;
    record.column4 = record.location;
    record.scannercapable = QFWrapper::IsScannerDevice(record);
    record.faxcapable = QFWrapper::IsFaxDevice(record);
}

}  // namespace

PrinterInfo QFWrapper::GetPrinterInfo(const SNetDeviceInfo& device, bool fullInfo) {
    return GetPrinterInfo(device, fullInfo, m_client);
}

PrinterInfo QFWrapper::GetPrinterInfo(const SNetDeviceInfo& device, bool fullInfo, SnmpClient& client) {
    ReloadLoggingConfigurationNowAndThen();
    PrinterInfo record;
    record.iotype = kIoTypeNetwork;
    record.ipaddress = device.address;
    record.devicepath = device.address;
    if (IsIPv6Address(device.address)) {
        record.ipv6address = device.address;
    }
    record.devicename = device.name;
    record.modelname = device.model;
    record.vendor = device.manufacturer;
    record.location = device.location;
    record.deviceid = device.deviceId;
    record.ext = device.extDeviceId;
    record.serialnumber = device.serialNumber;
    record.systemdescription = device.description;
    record.macaddress = MacAddressOf(device);

    SnmpConversation printer(client, record.ipaddress);
    if (fullInfo) {
        GetAdditionalInfo(record, printer, &device);
    }
    if (device.systemDeviceNameRead == SObjectRead::Text) {
        record.systemdevicename = device.systemDeviceName;
    } else if (device.systemDeviceNameRead == SObjectRead::Unread) {
        GetNetworkInfo(printer, record.systemdevicename, DataKind::SystemDeviceName);
    }
    CompleteRecord(record);
    return record;
}

PrinterInfo QFWrapper::GetPrinterInfo(const SUSBDeviceInfo& device) {
    ReloadLoggingConfiguration();
    const DeviceNames names = NamesOf(device);
    PrinterInfo record;
    record.iotype = kIoTypeLocal;
    record.port = PortName(device.getDeviceEntry().getMiscInfo());
    record.ipaddress = record.port;
    record.devicepath = device.getDevicePath();
    record.vid = GetIdFromDevicePath(record.devicepath, L"vid_");
    record.pid = GetIdFromDevicePath(record.devicepath, L"pid_");
    record.devicename = names.model;
    record.modelname = names.model;
    record.vendor = names.manufacturer;
    record.deviceid = device.getDeviceId();
    record.serialnumber = device.getSerialNumber();

    if (FindAfterStart(record.deviceid, kExtendedIdMark)) {
        LocalDeviceProbe::GetExtendedDeviceId(record.ext, record.devicepath, CP_UTF8);
    }
    CompleteRecord(record);
    return record;
}

// The tests of GetPrinterInfo and GetAdditionalInfo, in their order.
bool QFWrapper::AsksTheDevice(const SNetDeviceInfo& device, bool fullInfo) {
    if (device.systemDeviceNameRead == SObjectRead::Unread) {
        return true;
    }
    if (!fullInfo) {
        return false;
    }
    if (MacAddressOf(device).empty() || (device.extDeviceId.empty() && Contains(device.deviceId, kExtendedIdMark))) {
        return true;
    }
    return device.statusRead == SObjectRead::Unread;
}

void QFWrapper::GetAdditionalInfo(PrinterInfo& record) {
    SnmpConversation device = ConversationWith(record.ipaddress);
    GetAdditionalInfo(record, device);
}

void QFWrapper::GetAdditionalInfo(PrinterInfo& record, SnmpConversation& device, const SNetDeviceInfo* discovered) {
    if (record.macaddress.empty()) {
        record.macaddress = GetMacAddress(device);
    }
    if (record.macaddress.empty()) {
        return;
    }
    if (record.ext.empty() && Contains(record.deviceid, kExtendedIdMark)) {
        GetExtendedDeviceId(record.ext, device);
    }
    if (!record.status.empty()) {
        return;
    }
    const SObjectRead read = discovered != nullptr ? discovered->statusRead : SObjectRead::Unread;
    if (read == SObjectRead::Unread) {
        GetNetworkInfo(device, record.status, DataKind::Status);
    } else if (read == SObjectRead::Text && discovered->statusCode) {
        // As an answer to the device's own query would give it.
        if (const std::wstring_view text = NetworkStatusText(*discovered->statusCode); !text.empty()) {
            record.status = text;
        }
    }
}

bool QFWrapper::GetNetworkInfo(std::wstring_view address, std::wstring& out, DataKind kind) {
    SnmpConversation device = ConversationWith(address);
    return GetNetworkInfo(device, out, kind);
}

bool QFWrapper::GetNetworkInfo(SnmpConversation& device, std::wstring& out, DataKind kind) {
    try {
        return ReadDataKind(device, out, kind, kNoRetry);
    } catch (const std::exception&) {
        const auto line = QuorvelFramework::FormatString(
            L"Error Occured while getting GetNetworkInfo[QFWrapper Line No:740] for IP Address:%ts Error Code:%lu ",
            device.GetName(), GetLastError());
        OutputDebugStringW(line.c_str());
        return false;
    }
}

bool QFWrapper::GetExtendedDeviceId(std::wstring& out, std::wstring_view address) {
    SnmpConversation device = ConversationWith(address);
    return GetExtendedDeviceId(out, device);
}

bool QFWrapper::GetExtendedDeviceId(std::wstring& out, SnmpConversation& device) {
    const std::optional<snmp::SSNMPValue> value = ReadObject(OidOf(DataKind::ExtendedDeviceId), device);
    if (value) {
        out = value->asString(kLongestDeviceText);
    }
    return value.has_value();
}

bool QFWrapper::IsScannerDevice(const PrinterInfo& record) {
    return HasMode(record, "SCN");
}

bool QFWrapper::IsFaxDevice(const PrinterInfo& record) {
    return HasMode(record, "FAX");
}

}  // namespace search
