#include "deviceiolib/DeviceProtocol.h"

#include <algorithm>
#include <utility>

#include "platform/Files.h"

namespace deviceiolib {

DeviceProtocol::DeviceProtocol(std::wstring deviceAddress, int32_t timeoutMs)
    : m_deviceAddress(std::move(deviceAddress)), m_timeoutMs(std::max(timeoutMs, kShortestTimeoutMs)) {}

DEVICEPROTOCOL_RESULT DeviceProtocol::GetDeviceImage(const std::filesystem::path& file) {
    platform::Bytes picture;
    if (const DEVICEPROTOCOL_RESULT result = GetDeviceImageData(picture); result != DEVICEPROTOCOL_SUCCESS) {
        return result;
    }
    const bool written = !file.empty() && platform::ReplaceWholeFile(file, picture) == ERROR_SUCCESS;
    return written ? DEVICEPROTOCOL_SUCCESS : DEVICEPROTOCOL_INVALID_DATA;
}

}  // namespace deviceiolib
