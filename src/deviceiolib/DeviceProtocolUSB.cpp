// The operations of the USB protocol that use control requests. The rest is in DeviceBulkRequests.cpp.
#include "deviceiolib/DeviceProtocolUSB.h"

#include <algorithm>
#include <chrono>

#include "Cmn/USBSDK/SUSBDevice.h"
#include "deviceiolib/Logging.h"
#include "deviceiolib/USB/USBControlIO.h"
#include "deviceiolib/USB/UsbReplies.h"
#include "platform/Bytes.h"
#include "platform/Text.h"

namespace deviceiolib {
namespace {

using platform::Bytes;
using QuorvelFramework::SLogFormat;
using QuorvelFramework::USBSDK::kVendorRequestType;

constexpr USBCONTROL_INFO kStatusRequest{.requestType = kVendorRequestType, .request = 0x02};
constexpr USBCONTROL_INFO kExtDeviceIdRequest{.requestType = kVendorRequestType, .request = 0xE0, .value = 0x0100};
constexpr USBCONTROL_INFO kBootCountRequest{.requestType = kVendorRequestType, .request = 0xAC};
constexpr uint16_t kLongestExtDeviceId = 255;
constexpr uint16_t kLongestBootCount = 64;
constexpr uint16_t kLongestPassThroughReply = 1024;

// A document's request number asks for its size with value and index 0, and for chunk k with both set to k.
constexpr WORD kKtXmlRequest = 13;
constexpr WORD kScanXmlRequest = 29;

DEVICEPROTOCOL_RESULT Unreachable(const MethodLogger& method, DEVICEPROTOCOL_RESULT result = DEVICEPROTOCOL_TIMEOUT) {
    method.Error(kTimedOutMessage);
    return result;
}

std::optional<Bytes> FindAndAsk(USBControlIO& device, const USBCONTROL_INFO& request, uint16_t length) {
    return device.Initialize() ? device.SendControlRequest(request, length) : std::nullopt;
}

DEVICEPROTOCOL_RESULT DeliverText(const MethodLogger& method, const std::optional<Bytes>& reply, std::wstring& text,
                                  const SLogFormat& successLine, const SLogFormat& emptyLine) {
    if (!reply) {
        return Unreachable(method);
    }
    text = platform::Decode(platform::UpToFirstZero(*reply), CP_ACP);
    method.Info(text.empty() ? emptyLine : successLine, text);
    return text.empty() ? DEVICEPROTOCOL_INVALID_DATA : DEVICEPROTOCOL_SUCCESS;
}

// The chunks of one document over the control pipe, within the whole call's deadline.
class ControlDocument final : public DocumentChannel {
public:
    ControlDocument(const USBControlIO& device, WORD request)
        : m_device(device), m_request(request), m_deadline(std::chrono::steady_clock::now() + kLongestDeviceCall) {}

    std::optional<Bytes> Ask(uint16_t valueAndIndex, uint16_t length) override {
        return m_device.SendControlRequest({kVendorRequestType, m_request, valueAndIndex, valueAndIndex}, length);
    }

    bool IsPastDeadline() const override { return std::chrono::steady_clock::now() > m_deadline; }

private:
    const USBControlIO& m_device;
    WORD m_request;
    std::chrono::steady_clock::time_point m_deadline;
};

DEVICEPROTOCOL_RESULT ReadDocument(const MethodLogger& method, USBControlIO& device, WORD request, std::wstring& xml) {
    ControlDocument channel(device, request);
    if (!device.Initialize()) {
        return Unreachable(method);
    }
    const DocumentOutcome document = ReadChunkedDocument(channel);
    switch (document.end) {
        case DocumentEnd::Whole:
            xml = platform::Decode(platform::UpToFirstZero(document.bytes), CP_UTF8);
            return DEVICEPROTOCOL_SUCCESS;
        case DocumentEnd::BadReply:
            return DEVICEPROTOCOL_BAD_REPLY;
        case DocumentEnd::Unreachable:
            break;
    }
    return Unreachable(method);
}

}  // namespace

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetDeviceID(std::wstring& deviceId) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetDeviceID Port : %ts ", DeviceAddress());
    if (!device.Initialize()) {
        return Unreachable(method, DEVICEPROTOCOL_BAD_REPLY);
    }
    deviceId = device.GetDeviceID();
    method.Info(L"Get Device ID success. Device ID = %ts", deviceId);
    return DEVICEPROTOCOL_SUCCESS;
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetSerialNumber(std::wstring& serialNumber) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetSerialNumber Port : %ts ", DeviceAddress());
    if (!device.Initialize()) {
        return Unreachable(method, DEVICEPROTOCOL_BAD_REPLY);
    }
    // A printer that left the port, or didn't answer, must not pass for one without a serial number.
    const std::optional<std::wstring> found = GetSerialNumberFromPortName(DeviceAddress());
    if (!found) {
        return Unreachable(method, DEVICEPROTOCOL_BAD_REPLY);
    }
    serialNumber = *found;
    method.Info(L"Get SerialNumber success. SerialNumber = %ts", serialNumber);
    return DEVICEPROTOCOL_SUCCESS;
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetDeviceStatusCode(DeviceStatusCode& status) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"Get Device Status Port : %ts ", DeviceAddress());
    if (!device.Initialize()) {
        return DEVICEPROTOCOL_TIMEOUT;
    }
    const auto reply = device.SendControlRequest(kStatusRequest, sizeof(status));
    if (!reply || reply->size() != status.size()) {
        return Unreachable(method);
    }
    std::copy_n(reply->begin(), status.size(), status.begin());
    return DEVICEPROTOCOL_SUCCESS;
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetExtDeviceID(std::wstring& extDeviceId) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetExtDeviceID Port : %ts ", DeviceAddress());
    return DeliverText(method, FindAndAsk(device, kExtDeviceIdRequest, kLongestExtDeviceId), extDeviceId,
                       L"Get EXT Device ID success. EXT Device ID = %ts",
                       L"Get EXT Device ID success. EXT Device ID is empty.Wait for System Initialize");
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetBootCount(std::wstring& bootCount) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetBootCount Port : %ts ", DeviceAddress());
    return DeliverText(method, FindAndAsk(device, kBootCountRequest, kLongestBootCount), bootCount,
                       L"Get Boot Count success. BootCount = %ts",
                       L"Get Boot Count success. BootCount is empty.Wait for System Initialize");
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetKTXML(std::wstring& xml) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetKTXML Port : %ts ", DeviceAddress());
    return ReadDocument(method, device, kKtXmlRequest, xml);
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetSCANXML(std::wstring& xml) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetSCANXML Port : %ts ", DeviceAddress());
    return ReadDocument(method, device, kScanXmlRequest, xml);
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetUSBControlData(const USBCONTROL_INFO& request, Bytes& data) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    USBControlIO device(DeviceAddress(), TimeoutMs());
    method.Info(L"GetUSBControlData Port : %ts ", DeviceAddress());
    auto reply = FindAndAsk(device, request, kLongestPassThroughReply);
    if (!reply) {
        return Unreachable(method);
    }
    if (reply->empty()) {
        method.Info(L"Get GetUSBControlData Fail.");
        return DEVICEPROTOCOL_INVALID_DATA;
    }
    data = std::move(*reply);
    method.Info(L"Get GetUSBControlData Success.");
    return DEVICEPROTOCOL_SUCCESS;
}

}  // namespace deviceiolib
