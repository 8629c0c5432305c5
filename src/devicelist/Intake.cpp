#include "devicelist/Intake.h"

#include <algorithm>

#include "devicelist/DeviceListXml.h"
#include "devicelist/ListLoading.h"

namespace devicelist {

using search::PrinterInfo;
using search::PrinterList;

std::optional<int> ChackOverlap(const PrinterList& listed, const PrinterInfo& record, int basicColumn) {
    const bool isColumn = basicColumn >= 1 && basicColumn <= std::ssize(kColumnFields);
    const auto basicText = kColumnFields.at((isColumn ? basicColumn : search::kDefaultAddressColumn) - 1).text;
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const PrinterInfo& other) {
        const auto share = [&](std::wstring PrinterInfo::*text) {
            return !(record.*text).empty() && record.*text == other.*text;
        };
        return share(basicText) || share(&PrinterInfo::macaddress);
    });
    return found != listed.end() ? std::optional<int>(std::distance(listed.begin(), found)) : std::nullopt;
}

PrinterList LoadPresetList(const Options& options) {
    platform::XmlDocument document;
    document.LoadText(options.xml);
    PrinterList presets;
    for (const platform::XmlElement& device : document.SelectAll(kOptionDevicesPath)) {
        PrinterInfo& preset = presets.emplace_back();
        preset.ipaddress = device.GetChildNodeText(L"ipaddress");
        if (!IsOnUsb(preset)) {
            preset.ipaddress.clear();
            preset.macaddress = device.GetChildNodeText(L"macaddress");
        }
    }
    return presets;
}

PrinterList ReadPresetDevices(const Options& options, const DeviceFinder& finder) {
    platform::XmlDocument document;
    document.LoadText(options.xml);
    PrinterList devices;
    for (const platform::XmlElement& device : document.SelectAll(kOptionDevicesPath)) {
        PrinterInfo& record = devices.emplace_back(ReadDevice(device, options));
        CompleteHostDevice(record, finder);
        if (options.dialogMode == DialogMode::Select) {
            record.column4 = record.location;
            record.resultcode = search::kResultNotChecked;
            continue;
        }
        for (const ColumnField& column : kColumnFields) {
            record.*column.text = device.GetChildNodeText(column.element);
        }
    }
    return devices;
}

}  // namespace devicelist
