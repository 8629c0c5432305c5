// The pictures of devices. Each is fetched from its device once, and kept under the user's application data.
#pragma once

#include <filesystem>
#include <string>

#include "devicelist/Options.h"

namespace devicelist {

// <vendor folder>\<product name>\<address>\Image.gif, whose folder is created now. Devices choose both names, so each
// becomes one safe component. Empty when the options name no application, or the folder can't be made.
std::filesystem::path GetDeviceImagePath(const Options& options, const std::wstring& productName,
                                         const std::wstring& address);

// Asks the device unless the file is there already, and tells whether it is there now. Blocks for the time-outs.
bool FetchDeviceImage(const Options& options, const std::wstring& address, const std::filesystem::path& file);

}  // namespace devicelist
