#include "Win/USBSDK/Inner/SUSBDeviceImpl.h"

#include "Win/USBSDK/Inner/Win32Errors.h"
#include "platform/DeviceFile.h"

namespace QuorvelFramework::USBSDK::Inner {

SUSBResult SUSBDeviceImpl::open() {
    if (m_handle || !m_entry.isOperable()) {
        return SUSBResult::Misuse;
    }
    m_handle = platform::OpenDeviceFile(m_entry.getDevicePath(), platform::kReadWriteAccess, platform::kShareNothing,
                                        FILE_FLAG_OVERLAPPED);
    if (!m_handle) {
        const DWORD error = GetLastError();
        LogWin32Error(SLogLevel::Trace, error, L"[ERROR] SUSBDeviceImpl::open: cannot open device, error 0x%X: %ts");
        return Win32ErrorToUSBResult(error);
    }
    return SUSBResult::Success;
}

bool SUSBDeviceImpl::close() {
    if (!m_handle || m_controlInUse || m_interfaceInUse) {
        return false;
    }
    m_handle.Reset();
    return true;
}

SUSBChannel::SUSBChannel(SSP<SUSBDeviceImpl> device, Kind kind)
    : m_device(std::move(device)),
      m_kindInUse(kind == Kind::Control ? m_device->m_controlInUse : m_device->m_interfaceInUse) {}

SUSBResult SUSBChannel::openChannel(const SLogFormat& eventFailure) {
    if (!m_device->m_handle || m_kindInUse) {
        return SUSBResult::Misuse;
    }
    if (!m_event) {
        m_event.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    }
    if (!m_event) {
        LogWin32Error(SLogLevel::Trace, GetLastError(), eventFailure);
        return SUSBResult::Unknown;
    }
    m_kindInUse = true;
    m_open = true;
    return SUSBResult::Success;
}

void SUSBChannel::close() {
    if (std::exchange(m_open, false)) {
        m_kindInUse = false;
    }
}

}  // namespace QuorvelFramework::USBSDK::Inner
