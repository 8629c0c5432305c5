#include "devicelist/engines/DeviceInformation.h"

#include <algorithm>
#include <vector>

#include "devicelist/DeviceFinder.h"
#include "platform/Text.h"
#include "platform/Xml.h"
#include "search/Diagnostics.h"

namespace devicelist {
namespace {

using search::PrinterInfo;
using search::PrinterList;

void Answer(Session& session, const PrinterList& devices, bool save = false) {
    if (save || !devices.empty()) {
        session.WriteDeviceListXml(devices, save);
    }
    if (devices.empty()) {
        session.resultXml.Clear();
    }
}

PrinterList AsList(const std::optional<PrinterInfo>& device) {
    return device ? PrinterList{*device} : PrinterList();
}

std::optional<std::vector<std::wstring>> ReadPorts(std::wstring_view portsXml) {
    platform::XmlDocument document;
    if (!document.LoadText(portsXml) || !document.Select(L"/ports")) {
        return std::nullopt;
    }
    std::vector<std::wstring> addresses;
    for (const platform::XmlElement& port : document.SelectAll(L"/ports/port")) {
        addresses.push_back(platform::ToUpper(platform::Trim(port.Text())));
    }
    return addresses;
}

bool HasAddress(const PrinterList& devices, std::wstring_view address) {
    return std::any_of(devices.begin(), devices.end(),
                       [&](const PrinterInfo& record) { return platform::EqualsNoCase(record.ipaddress, address); });
}

}  // namespace

void GetConnectedNWDevices(Session& session) {
    Answer(session, DeviceFinder(session.options).SearchAllPrinters(search::kIoTypeNetwork));
}

void GetConnectedUSBDevices(Session& session) {
    Answer(session, DeviceFinder(session.options).SearchAllPrinters(search::kIoTypeLocal));
}

void GetDeviceInformation(Session& session, std::wstring_view address) {
    Answer(session, AsList(DeviceFinder(session.options).FindDevice(address)));
}

void GetLocalDeviceInformation(Session& session, std::wstring_view portOrModel) {
    Answer(session, AsList(DeviceFinder(session.options).FindLocalDevice(portOrModel)));
}

void GetMultiDeviceInformation(Session& session, std::wstring_view portsXml) {
    const search::DebuggerTimes times(L"NARV GetMultiDeviceInformation");
    const auto addresses = ReadPorts(portsXml);
    if (!addresses) {
        session.resultXml.Clear();
        return;
    }
    const DeviceFinder finder(session.options);
    PrinterList devices;
    for (const std::wstring& address : *addresses) {
        if (const auto found = finder.FindDevice(address); found && !HasAddress(devices, found->ipaddress)) {
            devices.push_back(*found);
        }
    }
    Answer(session, devices, session.returnXmlOnSave);
}

}  // namespace devicelist
