// The engines of the exports that read, extend, refresh and remove an application's saved list. They do nothing when
// the options name no list. A file that is there but can't be read is left alone, and its error is the result code;
// so is a list that would be saved larger than its reader takes.
#pragma once

#include <optional>

#include "devicelist/Session.h"

namespace devicelist {

// Both hand out the file's own elements. A missing or malformed file gives an empty list, and no selected device.
void GetPrinterList(Session& session);
void GetSelectedDevice(Session& session);

// Where the device that the file remembers is among `rows`. It also becomes the session's result.
std::optional<int> FindSelectedDeviceIndex(Session& session, const search::PrinterList& rows);

// Appends the option document's devices that the list lacks. A file that is malformed, or too large to be read, is
// replaced.
void MergeDevicelistXML(Session& session);

// Dispatches the calling thread's messages while the devices are checked. A malformed file is left alone, and so is
// one too large to be read, whose error is the result code.
void RefreshDeviceList(Session& session);

// Deletes the list's folder with all that is in it.
void RemoveDeviceList(const Session& session);

}  // namespace devicelist
