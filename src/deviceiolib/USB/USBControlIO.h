// Control requests to one USB printer. The device is open, without sharing, only while a request runs.
#pragma once

#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "deviceiolib/USB/USBPorts.h"
#include "platform/Bytes.h"
#include "platform/Windows.h"
#include "scoutwin.h"

namespace deviceiolib {

class USBControlIO {
public:
    USBControlIO(std::wstring name, uint32_t timeoutMs, USBNaming naming = USBNaming::PortName);

    // Finds the device. Until that has succeeded, requests fail and the identifier is empty.
    bool Initialize();

    // The bytes that the device sent, at most `length` of them.
    std::optional<platform::Bytes> SendControlRequest(const USBCONTROL_INFO& request, uint16_t length) const;

    // As the enumeration read it.
    std::wstring GetDeviceID() const { return m_entry.getDeviceId(); }

private:
    std::wstring m_name;
    USBNaming m_naming;
    std::optional<USBPort> m_port;
    uint32_t m_timeoutMs;
    QuorvelFramework::USBSDK::SUSBDeviceEntry m_entry;
};

}  // namespace deviceiolib
