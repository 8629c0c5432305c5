#include "deviceiolib/USB/BulkUSBDevMon.h"

#include <algorithm>
#include <utility>

#include "deviceiolib/Logging.h"
#include "platform/Text.h"

namespace deviceiolib {
namespace {

DWORD PlatformCode() {
    OSVERSIONINFOW version{.dwOSVersionInfoSize = sizeof(version)};
    const bool isNT = GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    return isNT ? tqdevm::kPlatformNT : tqdevm::kPlatformOther;
}

BulkResult ResultOf(bool succeeded) {
    return succeeded ? BulkResult::Success : BulkResult::Failure;
}

template <typename Function>
bool Bind(Function*& entryPoint, const platform::Library& library, const char* name) {
    entryPoint = platform::FindExport<Function*>(library.Get(), name);
    return entryPoint != nullptr;
}

}  // namespace

BulkUSBDevMon::BulkUSBDevMon(std::wstring name, USBNaming naming)
    : m_name(std::move(name)),
      m_naming(naming),
      m_port(naming == USBNaming::PortName ? SplitPortName(m_name) : std::nullopt) {
    if (m_port) {
        kLog.info(L"USB Port Base Name : %ts , Number : %d", m_port->baseName, m_port->number);
    }
}

BulkResult BulkUSBDevMon::LoadDriver() {
    if (m_library) {
        return BulkResult::Success;
    }
    platform::Library library = platform::LoadFromFixedFolders(tqdevm::kFileName);
    const bool complete = library && Bind(m_open, library, "DeviceOpen") && Bind(m_close, library, "DeviceClose") &&
                          Bind(m_read, library, "DeviceRead") && Bind(m_write, library, "DeviceWrite") &&
                          Bind(m_setTimeout, library, "SetDeviceTimeout") &&
                          Bind(m_acquirePort, library, "PortAcquire") && Bind(m_releasePort, library, "PortRelease");
    if (complete) {
        m_library = std::move(library);
    }
    return ResultOf(complete);
}

BulkResult BulkUSBDevMon::OpenDevice() {
    m_portHeld = m_portHeld || (m_library && m_acquirePort(tqdevm::kPortLock));
    if (m_deviceOpen || !m_portHeld) {
        return ResultOf(m_deviceOpen);
    }
    for (const USBPrinterRecord& printer : GetUSBPrinterRecords()) {
        if (m_naming == USBNaming::PortName) {
            const USBPort port = GetUSBPortInfo(printer.devicePath);
            kLog.info(L"Checking USB Port Base Name : %ts , Number : %d", port.baseName, port.number);
            if (port != m_port) {
                continue;
            }
            kLog.info(L"Matched USB Port Base Name : %ts , Number : %d", port.baseName, port.number);
        } else if (printer.serialNumber != m_name) {
            continue;
        }
        const std::string product = platform::Encode(printer.product, CP_ACP);
        m_deviceOpen = m_open(PlatformCode(), tqdevm::kOpenMode, printer.vendorId, printer.productId,
                              product.empty() ? nullptr : product.c_str());
        return ResultOf(m_deviceOpen);
    }
    return BulkResult::NoPrinter;
}

BulkResult BulkUSBDevMon::CloseDevice() {
    // What could not be given back stays marked, so that another call tries again.
    m_deviceOpen = m_deviceOpen && !m_close(PlatformCode());
    m_portHeld = m_portHeld && !m_releasePort(tqdevm::kPortLock);
    return ResultOf(!m_deviceOpen && !m_portHeld);
}

BulkResult BulkUSBDevMon::Read(platform::Bytes& out, uint32_t length, uint32_t timeoutMs) {
    if (!m_library) {
        return BulkResult::Failure;
    }
    // The library gets a buffer even for no bytes.
    platform::Bytes buffer(std::max<uint32_t>(length, 1));
    DWORD count = 0;
    m_setTimeout(timeoutMs);
    if (!m_read(buffer.data(), length, &count)) {
        return BulkResult::Failure;
    }
    out.insert(out.end(), buffer.data(), buffer.data() + std::min<DWORD>(count, length));
    return BulkResult::Success;
}

BulkResult BulkUSBDevMon::Write(platform::ByteView data, uint32_t timeoutMs, uint32_t& written) {
    if (!m_library) {
        return BulkResult::Failure;
    }
    platform::Bytes copy(data.begin(), data.end());
    DWORD count = 0;
    m_setTimeout(timeoutMs);
    if (!m_write(copy.data(), copy.size(), &count)) {
        return BulkResult::Failure;
    }
    written = count;
    return BulkResult::Success;
}

}  // namespace deviceiolib
