// Where a host application's saved list, devices.xml, lives under the user's application data, and its reading.
// Session writes it.
#pragma once

#include <filesystem>
#include <string>

#include "devicelist/DeviceListXml.h"

namespace devicelist {

// <application data>\<vendor>\NARV, and the application's folder strictly below it. Neither is created. Empty when a
// name is missing, has a wildcard, or would lead elsewhere; names of subfolders are fine.
std::filesystem::path VendorFolder(const std::wstring& vendor);
std::filesystem::path SavedListFolder(const Options& options);

// A file in a folder, which is created now. Empty when the folder is empty or can't be made.
std::filesystem::path FileInCreatedFolder(const std::filesystem::path& folder, const wchar_t* fileName);

std::filesystem::path GetDevicesXmlPath(const Options& options);

// The most that the list is saved with: all that its reader takes, so that a list written can always be read again. A
// smaller bound would refuse lists of some thousands of devices that are read today. A list that would be larger is
// not saved, and the file stays as it was.
constexpr size_t kMaxSavedListBytes = platform::kMaxXmlFileBytes;

struct SavedList : DeviceList {
    // Without a path the file counts as missing. Unless it was read, the list is empty.
    platform::XmlFileStatus file;
};

// The records come as not yet checked.
SavedList ReadDeviceListFile(const Options& options);

}  // namespace devicelist
