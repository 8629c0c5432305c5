#include "devicelist/DevicePicture.h"

#include <algorithm>

#include "deviceiolib/DeviceProtocolNetwork.h"
#include "deviceiolib/DeviceProtocolUSB.h"
#include "devicelist/SavedList.h"
#include "platform/Files.h"

namespace devicelist {
namespace {

constexpr int kNoRetries = 0;
constexpr int kPictureTimeoutMs = 3000;

// There, and no larger than its reader takes.
bool IsUsable(const std::filesystem::path& file) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    return GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) &&
           (uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow) <= kMaxDevicePictureBytes;
}

}  // namespace

std::filesystem::path GetDeviceImagePath(const Options& options, const std::wstring& productName,
                                         const std::wstring& address) {
    const std::filesystem::path vendorFolder = VendorFolder(options.vendor);
    if (vendorFolder.empty() || (options.appName.empty() && options.xmlDevicePath.empty())) {
        return {};
    }
    std::wstring addressName = address;
    std::replace(addressName.begin(), addressName.end(), L':', L'_');
    return FileInCreatedFolder(
        vendorFolder / platform::ToSafePathComponent(productName) / platform::ToSafePathComponent(addressName),
        L"Image.gif");
}

bool FetchDeviceImage(const Options& options, const std::wstring& address, const std::filesystem::path& file) {
    if (file.empty() || address.empty() || IsUsable(file)) {
        return IsUsable(file);
    }
    if (search::IsUsbPortName(address)) {
        deviceiolib::DeviceProtocolUSB(address, kPictureTimeoutMs).GetDeviceImage(file);
    } else {
        deviceiolib::DeviceProtocolNetwork(address, options.vendor, options.appName, L"", kNoRetries, kPictureTimeoutMs)
            .GetDeviceImage(file);
    }
    return IsUsable(file);
}

}  // namespace devicelist
