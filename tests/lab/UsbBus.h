// A simulated USB bus. While it lives, the system calls that one module imports (SetupAPI, the configuration manager,
// device files, the still-image service) are answered from the bus; calls about anything else go on to the system.
//
//     lab::UsbBus bus(GetModuleHandleW(L"Scoutwin.dll"));
//     lab::UsbDevice& printer = bus.Plug({.serial = L"ZX1", .scanner = true});
//
// There is one bus at a time, and any thread may use it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bytes.h"
#include "platform/Windows.h"

namespace lab {

namespace usb {
struct Machine;
}

struct UsbDeviceOptions {
    uint16_t vendorId = 0x1209;
    uint16_t productId = 0x0001;
    // An empty text has the string index 0.
    std::wstring manufacturer = L"Quorvel";
    std::wstring product = L"X1 Series";
    std::wstring serial = L"ZX123";
    // The driver puts two length bytes in front of it.
    std::string deviceId = "MFG:Quorvel;CMD:PCL,EXT;MDL:X1;";
    // The answers to the vendor requests 0xE0 and 0x02.
    std::string extendedDeviceId = "EXTID:1;";
    platform::Bytes status = {1, 0, 0, 0, 0, 0, 0, 0};

    bool printer = true;    // Has a printing interface.
    bool composite = true;  // Its interfaces are children of the device's own node.
    bool scanner = false;   // Is listed by the still-image service, on a port "\\.\Usbscan<n>".
    std::wstring baseName = L"USB";
    DWORD portNumber = 0;          // 0: the next free one, from 1.
    bool completesAtOnce = false;  // Overlapped requests succeed without ever being pending.
};

struct UsbVendorRequest {
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    size_t length = 0;

    bool operator==(const UsbVendorRequest&) const = default;
};

// What a driver answers. Bytes beyond the caller's room are dropped.
struct UsbAnswer {
    platform::Bytes bytes;
    DWORD error = ERROR_SUCCESS;
    std::optional<DWORD> claimedCount;  // Reported in place of the true count.

    static UsbAnswer Failure(DWORD code = ERROR_GEN_FAILURE) { return {.error = code}; }
    // The request stays pending until it is cancelled. One that is not overlapped fails.
    static UsbAnswer Silence() { return {.error = ERROR_IO_PENDING}; }
};

class UsbDevice {
public:
    using VendorHandler = std::function<UsbAnswer(const UsbVendorRequest&)>;

    virtual ~UsbDevice() = default;

    virtual std::wstring DevicePath() const = 0;
    virtual std::wstring PortName() const = 0;
    virtual std::wstring ScannerPort() const = 0;
    // Under HKEY_LOCAL_MACHINE: the real key that holds "Base Name" and "Port Number".
    virtual std::wstring RegistryPath() const = 0;

    // Requests without a handler fail.
    virtual void OnVendorRequest(uint8_t request, VendorHandler handler) = 0;
    virtual std::vector<UsbVendorRequest> VendorRequests() const = 0;

    // The bulk pipes. A read waits until something has been sent; a write waits while the device takes no more.
    virtual void Send(platform::ByteView bytes) = 0;
    virtual void TakeOnlyWrites(size_t count) = 0;
    virtual std::vector<platform::Bytes> Writes() const = 0;
    virtual std::vector<size_t> ReadSizes() const = 0;
    virtual bool HasPendingRequest() const = 0;

    // As if another program held the printing interface without sharing.
    virtual void SetBusy(bool busy) = 0;
    // Pending and later requests fail, and the device is no longer listed.
    virtual void Unplug() = 0;
};

// Each call takes the hub's next port.
class UsbHub {
public:
    virtual ~UsbHub() = default;

    virtual UsbDevice& Plug(const UsbDeviceOptions& options = {}) = 0;
    virtual UsbHub& AddHub() = 0;
    virtual void LeavePortEmpty() = 0;
    // The port reports this very hub, as a faulty driver might.
    virtual void ReportItself() = 0;
};

class UsbBus {
public:
    // Without an argument, the test program's own calls are redirected.
    explicit UsbBus(HMODULE module = GetModuleHandleW(nullptr));
    ~UsbBus();

    // Gives the controller's root hub.
    UsbHub& AddController(const std::wstring& service = L"usbxhci");
    // Into the first root hub, which is made if there is none.
    UsbDevice& Plug(const UsbDeviceOptions& options = {});
    // A still-image device that is not on USB.
    void AddStillImageDevice(const std::wstring& port);

    // Device files, device sets, interface keys, events of requests and still-image objects that are still open.
    size_t OpenHandles() const;

    // Runs before each simulated call of this name. Any result but ERROR_SUCCESS makes the call fail with that error.
    void Before(const std::string& function, std::function<DWORD()> step);
    // Changes every answer to a control request with this code.
    void Tamper(DWORD code, std::function<void(UsbAnswer&)> change);

private:
    std::unique_ptr<usb::Machine> m_machine;
};

}  // namespace lab
