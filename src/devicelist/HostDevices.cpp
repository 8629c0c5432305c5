#include "devicelist/HostDevices.h"

#include "devicelist/ListLoading.h"
#include "devicelist/ListRecords.h"
#include "platform/Text.h"

namespace devicelist {
namespace {

using search::PrinterInfo;

bool NameOneDevice(const PrinterInfo& first, const PrinterInfo& second) {
    return (!first.macaddress.empty() && platform::EqualsNoCase(first.macaddress, second.macaddress)) ||
           platform::EqualsNoCase(first.ipaddress, second.ipaddress);
}

}  // namespace

SavedList UpdateSavedListFromOptionDevices(Session& session) {
    SavedList list = ReadDeviceListFile(session.options);
    if (!list.file && !list.file.IsMissing()) {
        return list;
    }
    const DeviceFinder finder(session.options);
    for (const PrinterInfo& hostDevice : ReadOptionDeviceList(session.options, finder)) {
        for (PrinterInfo& saved : list.devices) {
            if (hostDevice.iotype == search::kIoTypeLocal || !NameOneDevice(hostDevice, saved)) {
                continue;
            }
            if (const auto current = finder.FindNetworkDevice(hostDevice.ipaddress, false)) {
                if (saved.ipaddress == list.selectedAddress) {
                    list.selectedAddress = current->ipaddress;
                }
                TakeDeviceData(saved, *current);
                SetStandardColumns(saved, session.options);
                saved.resultcode = search::kResultNotChecked;
            }
        }
    }
    session.selectedAddress = list.selectedAddress;
    // The dialog shows the list either way, and only what the user confirms there has a result to report.
    const int resultCode = session.resultCode;
    session.WriteDeviceListFile(list.devices);
    session.resultCode = resultCode;
    return list;
}

}  // namespace devicelist
