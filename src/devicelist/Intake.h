// The rules by which devices enter the dialog's list: which row a device already has, and how the devices of the
// option document are read for each dialog mode.
#pragma once

#include <optional>

#include "devicelist/DeviceFinder.h"
#include "devicelist/Options.h"

namespace devicelist {

// The row of a device that a search has found again: the first with its text in the basic column, or with its MAC
// address. Empty texts never match, and a basic column outside 1 to 5 is the address column.
std::optional<int> ChackOverlap(const search::PrinterList& listed, const search::PrinterInfo& record, int basicColumn);

// What DialogMode::Add does not offer again: the port of each of the host's USB devices, and the MAC address of the
// others.
search::PrinterList LoadPresetList(const Options& options);

// The host's devices as rows, in document order. The host words the columns itself, except in DialogMode::Select.
search::PrinterList ReadPresetDevices(const Options& options, const DeviceFinder& finder);

}  // namespace devicelist
