// The option document with which the saved list's Add button opens a second search dialog.
#pragma once

#include <string>

#include "devicelist/Options.h"

namespace devicelist {

// DialogMode::Add with the settings of the first dialog, but none of its texts or logins. `listed` is not offered
// again; null leaves the device list out.
std::wstring BuildNestedAddOptions(const Options& options, const search::PrinterList* listed);

}  // namespace devicelist
