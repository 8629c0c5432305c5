// A printer on USB, named by its printer port. Small items and two of the documents come by control requests; the
// capability document and the picture come by bulk commands through the maker's device library.
#pragma once

#include <utility>

#include "deviceiolib/DeviceProtocol.h"

namespace deviceiolib {

class DeviceProtocolUSB : public DeviceProtocol {
public:
    DeviceProtocolUSB(std::wstring portName, int32_t timeoutMs) : DeviceProtocol(std::move(portName), timeoutMs) {}

    DEVICEPROTOCOL_RESULT GetDeviceID(std::wstring& deviceId) override;
    DEVICEPROTOCOL_RESULT GetSerialNumber(std::wstring& serialNumber) override;
    DEVICEPROTOCOL_RESULT GetDeviceStatusCode(DeviceStatusCode& status) override;
    DEVICEPROTOCOL_RESULT GetKTXML(std::wstring& xml) override;
    DEVICEPROTOCOL_RESULT GetSCANXML(std::wstring& xml) override;
    DEVICEPROTOCOL_RESULT GetCAPXML(std::wstring& xml) override;

    // A device that is still starting answers with an empty text, which is assigned and gives "invalid data".
    DEVICEPROTOCOL_RESULT GetExtDeviceID(std::wstring& extDeviceId) override;
    DEVICEPROTOCOL_RESULT GetBootCount(std::wstring& bootCount) override;

    // One zero byte follows the device's own.
    DEVICEPROTOCOL_RESULT GetDeviceImageData(platform::Bytes& picture) override;

    // USB has none of these; they succeed and leave the output alone.
    DEVICEPROTOCOL_RESULT GetDeviceLocation(std::wstring& /*location*/) override { return DEVICEPROTOCOL_SUCCESS; }
    DEVICEPROTOCOL_RESULT GetUpTime(std::wstring& /*hundredthsOfSeconds*/) override { return DEVICEPROTOCOL_SUCCESS; }
    DEVICEPROTOCOL_RESULT GetMACAddress(std::wstring& /*macAddress*/) override { return DEVICEPROTOCOL_SUCCESS; }

    DEVICEPROTOCOL_RESULT GetUSBControlData(const USBCONTROL_INFO& request, platform::Bytes& data);
    DEVICEPROTOCOL_RESULT GetUSBBulkData(USBBULK_TYPE type, const USBBULK_INFO& request, platform::Bytes& data);
};

}  // namespace deviceiolib
