#include "devicelist/ListLoading.h"

#include <algorithm>

#include "platform/Text.h"

namespace devicelist {
namespace {

using search::PrinterInfo;
using search::PrinterList;

void FetchMissingMacAddress(PrinterInfo& record, const DeviceFinder& finder) {
    if (record.macaddress.empty()) {
        record.macaddress = finder.GetMacAddress(record);
    }
}

void RestoreSelection(const std::wstring& address, bool fromFile, PrinterList& savedList, ListRows& rows) {
    const auto found = std::find_if(savedList.begin(), savedList.end(), [&](const PrinterInfo& record) {
        return platform::EqualsNoCase(record.ipaddress, address);
    });
    PrinterInfo* const remembered = found != savedList.end() ? &*found : nullptr;
    if (remembered != nullptr && fromFile) {
        rows.InputDevice(*remembered, true, true);
    }
    rows.SelectRemembered(remembered, fromFile);
}

}  // namespace

bool NamesPrinterPort(const PrinterInfo& record) {
    return record.ipaddress.find(L"USB") != std::wstring::npos || record.ipaddress.find(L"usb") != std::wstring::npos;
}

bool IsOnUsb(const PrinterInfo& record) {
    return NamesPrinterPort(record) || record.ipaddress.find(L"Usbscan") != std::wstring::npos;
}

void CompleteHostDevice(PrinterInfo& record, const DeviceFinder& finder) {
    if (record.iotype.empty() && !record.ipaddress.empty()) {
        record.iotype = search::IoTypeOfAddress(record.ipaddress);
    }
    FetchMissingMacAddress(record, finder);
}

PrinterList ReadOptionDeviceList(const Options& options, const DeviceFinder& finder) {
    platform::XmlDocument document;
    document.LoadText(options.xml);
    PrinterList devices;
    for (const platform::XmlElement& device : document.SelectAll(kOptionDevicesPath)) {
        PrinterInfo record = ReadDevice(device, options);
        if (!record.ipaddress.empty() || !record.macaddress.empty()) {
            CompleteHostDevice(record, finder);
            devices.push_back(std::move(record));
        }
    }
    return devices;
}

void CopyOptionLocationAndComment(PrinterInfo& record, const PrinterList& hostDevices) {
    for (const PrinterInfo& hostDevice : hostDevices) {
        if (hostDevice.ipaddress == record.ipaddress && hostDevice.macaddress == record.macaddress) {
            record.userlocation = hostDevice.userlocation;
            record.comment = hostDevice.comment;
        }
    }
}

bool AddPrintersToPrinterList(DeviceList source, ListSource from, Session& session, PrinterList& savedList,
                              ListRows* rows) {
    const Options& options = session.options;
    const DeviceFinder finder(options);
    const PrinterList hostDevices = source.devices.empty() ? PrinterList() : ReadOptionDeviceList(options, finder);
    const bool fromFile = from == ListSource::File;
    const bool select = !fromFile && options.dialogMode != DialogMode::Select;
    const auto add = [&](PrinterInfo& record, bool front) {
        if (rows != nullptr) {
            rows->InputDevice(record, select, front);
        }
        savedList.push_back(record);
    };

    std::wstring lastAddress;
    PrinterList usbDevices;
    for (PrinterInfo& record : source.devices) {
        FetchMissingMacAddress(record, finder);
        CopyOptionLocationAndComment(record, hostDevices);
        record.column4 = LocationColumn(record, options);
        lastAddress = record.ipaddress;
        if (rows != nullptr && IsOnUsb(record)) {
            usbDevices.push_back(record);
        } else {
            add(record, false);
        }
    }
    for (PrinterInfo& record : usbDevices) {
        add(record, true);
    }

    session.selectedAddress = fromFile ? source.selectedAddress : lastAddress;
    if (rows != nullptr && !session.selectedAddress.empty()) {
        RestoreSelection(session.selectedAddress, fromFile, savedList, *rows);
    }
    return !usbDevices.empty();
}

}  // namespace devicelist
