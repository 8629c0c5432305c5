// The pictures of devices. Each is fetched from its device once, and kept under the user's application data.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "deviceiolib/DeviceLimits.h"
#include "devicelist/Options.h"

namespace devicelist {

// The most of a picture's file that is read: all that a device may send of one item, and the zero that an answer over
// USB gets behind it, so that whatever was fetched can be shown.
constexpr size_t kMaxDevicePictureBytes = size_t{deviceiolib::kLongestDeviceData} + 1;

// <vendor folder>\<product name>\<address>\Image.gif, whose folder is created now. Devices choose both names, so each
// becomes one safe component. Empty when the options name no application, or the folder can't be made.
std::filesystem::path GetDeviceImagePath(const Options& options, const std::wstring& productName,
                                         const std::wstring& address);

// Asks the device unless the file is there already, and tells whether it is there now. Blocks for the time-outs. A
// file that is larger than its reader takes, as another program may leave one, is fetched anew.
bool FetchDeviceImage(const Options& options, const std::wstring& address, const std::filesystem::path& file);

}  // namespace devicelist
