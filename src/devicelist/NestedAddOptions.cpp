#include "devicelist/NestedAddOptions.h"

#include <utility>

#include "devicelist/DeviceListXml.h"

namespace devicelist {
namespace {

using search::PrinterInfo;

constexpr std::pair<const wchar_t*, std::wstring PrinterInfo::*> kListedFields[] = {
    {L"devicename", &PrinterInfo::devicename},
    {L"modelname", &PrinterInfo::modelname},
    {L"location", &PrinterInfo::location},
    {L"comment", &PrinterInfo::comment},
    {L"userlocation", &PrinterInfo::userlocation},
    {L"ipaddress", &PrinterInfo::ipaddress},
    {L"status", &PrinterInfo::status},
    {L"macaddress", &PrinterInfo::macaddress},
    {L"deviceid", &PrinterInfo::deviceid},
    {L"ext", &PrinterInfo::ext},
    {L"ipv6address", &PrinterInfo::ipv6address},
    {L"systemdescription", &PrinterInfo::systemdescription},
    {L"serialnumber", &PrinterInfo::serialnumber},
    {L"column1", &PrinterInfo::column1},
    {L"column2", &PrinterInfo::column2},
    {L"column3", &PrinterInfo::column3},
    {L"column4", &PrinterInfo::column4},
    {L"column5", &PrinterInfo::column5},
    {L"iotype", &PrinterInfo::iotype},
};

// Such a device shows no name in its first column; the nested dialog knows it by the port in its address.
bool NamesPrinterPort(const PrinterInfo& record) {
    return record.ipaddress.find(L"USB") != std::wstring::npos || record.ipaddress.find(L"usb") != std::wstring::npos;
}

void AppendOptionDeviceList(const platform::XmlElement& list, const search::PrinterList& devices) {
    list.SetAttribute(L"version", kDeviceListVersion);
    for (PrinterInfo record : devices) {
        if (NamesPrinterPort(record)) {
            record.column1.clear();
        }
        const platform::XmlElement device = list.AppendElement(L"device");
        for (const auto& [name, text] : kListedFields) {
            device.AppendTextElement(name, record.*text);
        }
    }
}

}  // namespace

std::wstring BuildNestedAddOptions(const Options& options, const search::PrinterList* listed) {
    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"basiccolumn", std::to_wstring(search::kDefaultAddressColumn)},
        {L"dialogmode", std::to_wstring(static_cast<int>(DialogMode::Add))},
        {L"snmp_community_key", options.communityKey},
        {L"iotype", options.ioType},
        {L"searchusbscanner", options.searchUsbScanner ? L"1" : L"0"},
        {L"mui_filename", options.muiFileName},
        {L"vendor", options.vendor},
        {L"xmldevicepath", options.xmlDevicePath},
        {L"iprangepath", options.ipRangePath},
    };
    platform::XmlDocument document;
    const platform::XmlElement root = document.CreateRoot(L"option");
    for (const auto& [name, text] : keys) {
        root.AppendTextElement(name, text);
    }
    if (listed != nullptr) {
        AppendOptionDeviceList(root.AppendElement(L"devicelist"), *listed);
    }
    return document.Xml();
}

}  // namespace devicelist
