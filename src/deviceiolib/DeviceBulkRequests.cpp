// The operations of the USB protocol that use bulk commands.
#include <new>

#include "deviceiolib/DeviceProtocolUSB.h"
#include "deviceiolib/Logging.h"
#include "deviceiolib/USB/BulkUSBDevMon.h"
#include "deviceiolib/USB/UsbReplies.h"
#include "platform/Bytes.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"

namespace deviceiolib {
namespace {

using platform::Bytes;
using platform::ByteView;

constexpr uint8_t kCapSizeCommand[] = {0x1B, 0x24, 0xF4, 0x00, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kCapDataCommand[] = {0x1B, 0x24, 0xF4, 0x01, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kImageCommand[] = {0x1B, 0x91, 0, 0, 0, 0, 0, 0x03, 0, 0, 0, 0x01, 0, 0, 0, 0};
constexpr uint32_t kCapHeaderTimeoutMs = 5000;

// A command is answered by a header of the command's own length, which ends in the length of the data. The data
// follows at once, or after a second command.
struct Exchange {
    ByteView command;
    std::optional<ByteView> secondCommand;
    uint32_t timeoutMs = 0;
    uint32_t headerTimeoutMs = timeoutMs;

    // The operations differ in what they give for these two failures.
    DEVICEPROTOCOL_RESULT whenNotOpened = DEVICEPROTOCOL_TIMEOUT;
    DEVICEPROTOCOL_RESULT whenDataUnread = DEVICEPROTOCOL_TIMEOUT;
};

// The length of the data that the device announces in its header.
std::optional<uint32_t> SendCommand(IBulkUSBComm& device, const Exchange& exchange) {
    const size_t headerLength = exchange.command.size();
    uint32_t written = 0;
    Bytes header;
    if (device.Write(exchange.command, exchange.timeoutMs, written) != BulkResult::Success || written != headerLength ||
        device.Read(header, headerLength, exchange.headerTimeoutMs) != BulkResult::Success) {
        return std::nullopt;
    }
    return AnnouncedDataLength(header, headerLength);
}

DEVICEPROTOCOL_RESULT Run(IBulkUSBComm& device, const Exchange& exchange, Bytes& data) {
    if (device.LoadDriver() != BulkResult::Success) {
        return DEVICEPROTOCOL_TIMEOUT;
    }
    const platform::ScopeExit close([&device] { device.CloseDevice(); });
    if (device.OpenDevice() != BulkResult::Success) {
        return exchange.whenNotOpened;
    }
    const std::optional<uint32_t> length = SendCommand(device, exchange);
    if (!length) {
        return DEVICEPROTOCOL_TIMEOUT;
    }
    if (!IsWithinDataBound(*length)) {
        return DEVICEPROTOCOL_BAD_REPLY;
    }
    uint32_t written = 0;
    if (exchange.secondCommand &&
        device.Write(*exchange.secondCommand, exchange.timeoutMs, written) != BulkResult::Success) {
        return DEVICEPROTOCOL_TIMEOUT;
    }
    try {
        const bool read = device.Read(data, *length, exchange.timeoutMs) == BulkResult::Success;
        return read ? DEVICEPROTOCOL_SUCCESS : exchange.whenDataUnread;
    } catch (const std::bad_alloc&) {
        return DEVICEPROTOCOL_BAD_REPLY;
    }
}

}  // namespace

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetCAPXML(std::wstring& xml) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    BulkUSBDevMon device(DeviceAddress());
    method.Info(L"GetCAPXML Port : %ts ", DeviceAddress());
    const Exchange exchange{.command = kCapSizeCommand,
                            .secondCommand = kCapDataCommand,
                            .timeoutMs = TimeoutMs(),
                            .headerTimeoutMs = kCapHeaderTimeoutMs};
    Bytes received;
    if (const DEVICEPROTOCOL_RESULT result = Run(device, exchange, received); result != DEVICEPROTOCOL_SUCCESS) {
        method.Error(L"Getting of CAP XML failed for the Device.Device offline or Cable removed or Busy");
        return result;
    }
    xml = platform::Decode(platform::UpToFirstZero(received), CP_UTF8);
    method.Info(L"Get CAP XML success. CAP XML content = \r\n%ts", xml);
    return DEVICEPROTOCOL_SUCCESS;
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetDeviceImageData(Bytes& picture) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    BulkUSBDevMon device(DeviceAddress());
    method.Info(L"GetDeviceImage Port : %ts ", DeviceAddress());
    const Exchange exchange{
        .command = kImageCommand, .timeoutMs = TimeoutMs(), .whenNotOpened = DEVICEPROTOCOL_BAD_REPLY};
    Bytes received;
    if (const DEVICEPROTOCOL_RESULT result = Run(device, exchange, received); result != DEVICEPROTOCOL_SUCCESS) {
        method.Error(L"Getting of Device Image failed for the Device.Device offline or Cable removed or Busy");
        return result;
    }
    received.push_back(0);
    picture = std::move(received);
    return DEVICEPROTOCOL_SUCCESS;
}

DEVICEPROTOCOL_RESULT DeviceProtocolUSB::GetUSBBulkData(USBBULK_TYPE type, const USBBULK_INFO& request, Bytes& data) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    BulkUSBDevMon device(DeviceAddress());
    method.Info(L"GetUSBBulkData Port : %ts ", DeviceAddress());
    const bool twoCommands = type != USBBULK_ONE_COMMAND;
    if (request.len1 < sizeof(uint32_t) || request.len1 > sizeof(request.cmd1) ||
        (twoCommands && request.len2 > sizeof(request.cmd2))) {
        return DEVICEPROTOCOL_INVALID_DATA;
    }

    Exchange exchange{.command = {request.cmd1, request.len1},
                      .timeoutMs = TimeoutMs(),
                      .whenDataUnread = DEVICEPROTOCOL_INVALID_DATA};
    if (twoCommands) {
        exchange.secondCommand = ByteView(request.cmd2, request.len2);
    }
    Bytes received;
    if (const DEVICEPROTOCOL_RESULT result = Run(device, exchange, received); result != DEVICEPROTOCOL_SUCCESS) {
        method.Error(L"Getting of Data failed for the Device.Device offline or Cable removed or Busy");
        return result;
    }
    data = BulkDataForHost(std::move(received), twoCommands);
    method.Info(L"GetUSBBulkData Success");
    return DEVICEPROTOCOL_SUCCESS;
}

}  // namespace deviceiolib
