#include "devicelist/ListRecords.h"

#include <algorithm>
#include <iterator>

#include "devicelist/SameDevice.h"

namespace devicelist {

using search::PrinterInfo;
using search::PrinterList;

std::optional<int> IsPrinterAlreadyInList(const PrinterList& records, const PrinterInfo& device) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const PrinterInfo& record) { return IsSameDevice(record, device); });
    return found != records.end() ? std::optional<int>(std::distance(records.begin(), found)) : std::nullopt;
}

PrinterList DevicesWithAddress(PrinterList records) {
    records.remove_if([](const PrinterInfo& record) { return record.ipaddress.empty(); });
    return records;
}

void TakeDeviceData(PrinterInfo& record, PrinterInfo found) {
    for (const auto text : {&PrinterInfo::comment, &PrinterInfo::userlocation, &PrinterInfo::column5}) {
        found.*text = record.*text;
    }
    for (const auto state : {&PrinterInfo::addresscolumn, &PrinterInfo::checkstate, &PrinterInfo::selectstate,
                             &PrinterInfo::hoverstate, &PrinterInfo::applied}) {
        found.*state = record.*state;
    }
    record = std::move(found);
}

std::optional<int> UpdateListRowFromSaved(PrinterList& records, const RefreshedDevice& device) {
    const std::optional<int> position = IsPrinterAlreadyInList(records, device.before);
    if (!position) {
        return std::nullopt;
    }
    PrinterInfo& record = *std::next(records.begin(), *position);
    if (device.after.resultcode == search::kResultNotOperating) {
        record.resultcode = device.after.resultcode;
        record.resultmessage = device.after.resultmessage;
    } else {
        TakeDeviceData(record, device.after);
    }
    return position;
}

void UpdateSavedPrinterInfoFromList(PrinterList& savedList, const PrinterList& rows) {
    for (const PrinterInfo& row : DevicesWithAddress(rows)) {
        if (const std::optional<int> position = IsPrinterAlreadyInList(savedList, row)) {
            *std::next(savedList.begin(), *position) = row;
        }
    }
}

}  // namespace devicelist
