// Bulk commands and replies of one USB printer, through the device maker's library.
#pragma once

#include "deviceiolib/USB/DeviceLibrary.h"
#include "deviceiolib/USB/USBPorts.h"
#include "platform/Bytes.h"
#include "platform/Module.h"

namespace deviceiolib {

enum class BulkResult : int32_t { Success = 0, Failure = 1, NoPrinter = 2 };

// The order of calls is LoadDriver, OpenDevice, writes and reads, CloseDevice.
class IBulkUSBComm {
public:
    virtual BulkResult LoadDriver() = 0;
    virtual BulkResult OpenDevice() = 0;

    // Also needed after OpenDevice has failed, which may leave the port held.
    virtual BulkResult CloseDevice() = 0;

    // Appends what the device sends, at most `length` bytes. Throws when there is no memory for that many.
    virtual BulkResult Read(platform::Bytes& out, uint32_t length, uint32_t timeoutMs) = 0;
    virtual BulkResult Write(platform::ByteView data, uint32_t timeoutMs, uint32_t& written) = 0;

protected:
    ~IBulkUSBComm() = default;
};

class BulkUSBDevMon final : public IBulkUSBComm {
public:
    explicit BulkUSBDevMon(std::wstring name, USBNaming naming = USBNaming::PortName);

    BulkResult LoadDriver() override;
    BulkResult OpenDevice() override;
    BulkResult CloseDevice() override;
    BulkResult Read(platform::Bytes& out, uint32_t length, uint32_t timeoutMs) override;
    BulkResult Write(platform::ByteView data, uint32_t timeoutMs, uint32_t& written) override;

private:
    std::wstring m_name;
    USBNaming m_naming;
    std::optional<USBPort> m_port;
    platform::Library m_library;
    bool m_portHeld = false;
    bool m_deviceOpen = false;

    // Valid while there is a library.
    tqdevm::DeviceOpen* m_open = nullptr;
    tqdevm::DeviceClose* m_close = nullptr;
    tqdevm::DeviceRead* m_read = nullptr;
    tqdevm::DeviceWrite* m_write = nullptr;
    tqdevm::SetDeviceTimeout* m_setTimeout = nullptr;
    tqdevm::PortAcquire* m_acquirePort = nullptr;
    tqdevm::PortRelease* m_releasePort = nullptr;
};

}  // namespace deviceiolib
