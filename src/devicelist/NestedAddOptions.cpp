#include "devicelist/NestedAddOptions.h"

#include <utility>

#include "devicelist/DeviceListXml.h"
#include "devicelist/ListLoading.h"

namespace devicelist {
namespace {

using search::PrinterInfo;

void AppendOptionDeviceList(const platform::XmlElement& list, const search::PrinterList& devices) {
    list.SetAttribute(L"version", kDeviceListVersion);
    for (PrinterInfo record : devices) {
        // A USB printer shows no name in its first column; the nested dialog knows it by the port in its address.
        if (NamesPrinterPort(record)) {
            record.column1.clear();
        }
        AppendOptionDeviceFields(list.AppendElement(L"device"), record);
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
