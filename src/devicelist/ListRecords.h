// Finding and changing the records of a list of devices, be it the saved list or the dialog's rows.
#pragma once

#include <optional>

#include "search/PrinterInfo.h"

namespace devicelist {

// The position of the first record of the same device.
std::optional<int> IsPrinterAlreadyInList(const search::PrinterList& records, const search::PrinterInfo& device);

// The records that are worth saving or returning.
search::PrinterList DevicesWithAddress(search::PrinterList records);

// Makes `found` the record, except for what no device knows: the user's comment and location, the host's fifth
// column, and the row's states.
void TakeDeviceData(search::PrinterInfo& record, search::PrinterInfo found);

struct RefreshedDevice {
    search::PrinterInfo before;  // Tells which record is meant, since a refresh may change the address.
    search::PrinterInfo after;
};

// Brings the device's record up to date, and gives its position; nothing when it has left the list meanwhile.
// A device that is not operating keeps its texts.
std::optional<int> UpdateListRowFromSaved(search::PrinterList& records, const RefreshedDevice& device);

// Gives each saved record the values of its row.
void UpdateSavedPrinterInfoFromList(search::PrinterList& savedList, const search::PrinterList& rows);

}  // namespace devicelist
