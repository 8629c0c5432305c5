// The open printing interface of a device, and what its two kinds of channel have in common.
#pragma once

#include <algorithm>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/USBSDK/SUSBDeviceEntry.h"
#include "Win/USBSDK/Inner/OverlappedIo.h"
#include "platform/Handle.h"

namespace QuorvelFramework::USBSDK::Inner {

class SUSBDeviceImpl {
public:
    explicit SUSBDeviceImpl(SUSBDeviceEntry entry) : m_entry(std::move(entry)) {}

    SUSBResult open();
    bool close();

private:
    friend class SUSBChannel;

    SUSBDeviceEntry m_entry;
    platform::FileHandle m_handle;
    bool m_controlInUse = false;
    bool m_interfaceInUse = false;
};

// While a channel is open, its device can neither be closed nor open another of the same kind.
class SUSBChannel : SNoncopyable {
public:
    bool isOpen() const { return m_open; }
    void close();

protected:
    enum class Kind { Control, Interface };

    struct Transfer {
        SUSBResult result;
        DWORD error;
        DWORD bytes;
    };

    SUSBChannel(SSP<SUSBDeviceImpl> device, Kind kind);
    ~SUSBChannel() { close(); }

    SUSBResult openChannel(const SLogFormat& eventFailure);

    // Runs one request for `size` bytes, which `start(file, &bytes, &overlapped)` begins.
    template <class Start>
    Transfer transfer(DWORD size, DWORD timeoutMs, Start start) {
        HANDLE file = m_device->m_handle.Get();
        OVERLAPPED overlapped{.hEvent = m_event.Get()};
        ResetEvent(overlapped.hEvent);
        DWORD bytes = 0;
        const bool started = start(file, &bytes, &overlapped);
        const SUSBResult result = WaitForOverlappedIo(file, started, overlapped, timeoutMs, bytes);
        return {result, GetLastError(), std::min(bytes, size)};
    }

private:
    SSP<SUSBDeviceImpl> m_device;
    bool& m_kindInUse;  // One of the device's flags.
    bool m_open = false;
    platform::Handle m_event;
};

}  // namespace QuorvelFramework::USBSDK::Inner
