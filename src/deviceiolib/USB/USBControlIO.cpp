#include "deviceiolib/USB/USBControlIO.h"

#include <utility>

#include "Cmn/USBSDK/SUSBDevice.h"
#include "Cmn/USBSDK/SUSBDeviceFinder.h"
#include "deviceiolib/Logging.h"

namespace deviceiolib {

using namespace QuorvelFramework::USBSDK;

USBControlIO::USBControlIO(std::wstring name, uint32_t timeoutMs, USBNaming naming)
    : m_name(std::move(name)),
      m_naming(naming),
      m_port(naming == USBNaming::PortName ? SplitPortName(m_name) : std::nullopt),
      m_timeoutMs(timeoutMs) {
    if (m_port) {
        kLog.info(L"USB Port Base Name : %ts , Number : %d", m_port->baseName, m_port->number);
    }
}

bool USBControlIO::Initialize() {
    std::vector<SUSBDeviceEntry> devices;
    if (m_naming == USBNaming::SerialNumber) {
        const SUSBResult result = SUSBDeviceFinder::FindDevices(0, 0, m_name, {}, {}, {}, devices);
        const bool found = result == SUSBResult::Success && !devices.empty();
        m_entry = found ? devices.front() : SUSBDeviceEntry();
        return found;
    }
    if (!m_port) {
        return false;
    }

    kLog.info(L"Port number from BrenvoMonitor = %d", m_port->number);
    const SUSBResult result = SUSBDeviceFinder::FindAllDevices(devices);
    kLog.info(L"Find all devices result: %ts", USBResultToString(result));
    const SUSBDeviceEntry* lastMatch = nullptr;
    for (const SUSBDeviceEntry& device : devices) {
        kLog.info(L"Device path = %ts", device.getDevicePath());
        const USBPort port = GetUSBPortInfo(device.getDevicePath());
        kLog.info(L"Checking USB Port Base Name : %ts , Number : %d", port.baseName, port.number);
        if (port == m_port) {
            kLog.info(L"Matched USB Port Base Name : %ts , Number : %d", port.baseName, port.number);
            lastMatch = &device;
        }
    }
    const bool found = result == SUSBResult::Success && lastMatch != nullptr;
    m_entry = found ? *lastMatch : SUSBDeviceEntry();
    return found;
}

std::optional<platform::Bytes> USBControlIO::SendControlRequest(const USBCONTROL_INFO& request, uint16_t length) const {
    SUSBDevice device(m_entry);
    if (device.open() != SUSBResult::Success) {
        return std::nullopt;
    }
    SUSBDeviceControl control(device);
    if (const SUSBResult result = control.open(); result != SUSBResult::Success) {
        kLog.info(L"Error opening device : %ts", USBResultToString(result));
        return std::nullopt;
    }

    platform::Bytes reply(length);
    uint16_t transferred = 0;
    const SUSBResult result =
        control.controlTransfer(static_cast<uint8_t>(request.requestType), static_cast<uint8_t>(request.request),
                                request.value, request.index, reply, m_timeoutMs, transferred);
    if (result != SUSBResult::Success) {
        kLog.info(L"Error getting ext device id : %ts", USBResultToString(result));
        return std::nullopt;
    }
    reply.resize(transferred);
    return reply;
}

}  // namespace deviceiolib
