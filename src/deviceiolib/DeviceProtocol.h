// The data items of one printer, however it is attached. An object belongs to one thread and keeps nothing open
// between its operations, each of which blocks up to its time-outs and writes its output only on success.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Bytes.h"
#include "platform/Windows.h"
#include "scoutwin.h"

namespace deviceiolib {

using DeviceStatusCode = std::array<uint8_t, 8>;

// Shorter time-outs are raised to this one.
inline constexpr int32_t kShortestTimeoutMs = 3000;

class DeviceProtocol {
public:
    DeviceProtocol(const DeviceProtocol&) = delete;
    DeviceProtocol& operator=(const DeviceProtocol&) = delete;
    virtual ~DeviceProtocol() = default;

    virtual DEVICEPROTOCOL_RESULT GetDeviceID(std::wstring& deviceId) = 0;
    virtual DEVICEPROTOCOL_RESULT GetExtDeviceID(std::wstring& extDeviceId) = 0;
    virtual DEVICEPROTOCOL_RESULT GetCAPXML(std::wstring& xml) = 0;
    virtual DEVICEPROTOCOL_RESULT GetKTXML(std::wstring& xml) = 0;
    virtual DEVICEPROTOCOL_RESULT GetDeviceStatusCode(DeviceStatusCode& status) = 0;
    virtual DEVICEPROTOCOL_RESULT GetDeviceImageData(platform::Bytes& picture) = 0;
    virtual DEVICEPROTOCOL_RESULT GetDeviceLocation(std::wstring& location) = 0;
    virtual DEVICEPROTOCOL_RESULT GetSCANXML(std::wstring& xml) = 0;
    virtual DEVICEPROTOCOL_RESULT GetBootCount(std::wstring& bootCount) = 0;
    virtual DEVICEPROTOCOL_RESULT GetUpTime(std::wstring& hundredthsOfSeconds) = 0;
    virtual DEVICEPROTOCOL_RESULT GetMACAddress(std::wstring& macAddress) = 0;
    virtual DEVICEPROTOCOL_RESULT GetSerialNumber(std::wstring& serialNumber) = 0;

    // Writes the picture to a file in an existing folder. After any failure the file is as it was before.
    DEVICEPROTOCOL_RESULT GetDeviceImage(const std::filesystem::path& file);

protected:
    DeviceProtocol(std::wstring deviceAddress, int32_t timeoutMs);

    const std::wstring& DeviceAddress() const { return m_deviceAddress; }
    uint32_t TimeoutMs() const { return m_timeoutMs; }

private:
    std::wstring m_deviceAddress;
    uint32_t m_timeoutMs;
};

}  // namespace deviceiolib
