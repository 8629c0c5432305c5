#include "Cmn/Common/USB/SUSBDevicePort.h"

#include "Cmn/Common/SLogger.h"
#include "Cmn/USBSDK/SUSBDeviceFinder.h"

namespace QuorvelFramework::Common::USB {
namespace {

using USBSDK::SUSBDeviceEntry;
using USBSDK::SUSBResult;

constexpr std::uint32_t kDefaultTimeoutMs = 5000;
constexpr std::uint32_t kPacketSize = 1024;

struct ResultMapping {
    SUSBResult usb;
    SPortResult ofTransfer;
    SPortResult ofOpen;
};

constexpr ResultMapping kResultMappings[] = {
    {SUSBResult::Success, SPortResult::Success, SPortResult::Success},
    {SUSBResult::Misuse, SPortResult::Misuse, SPortResult::Misuse},
    {SUSBResult::NotSupported, SPortResult::NotSupported, SPortResult::NotSupported},
    {SUSBResult::AccessError, SPortResult::Unavailable, SPortResult::Unavailable},
    {SUSBResult::Timeout, SPortResult::Timeout, SPortResult::Timeout},
    {SUSBResult::NotFound, SPortResult::DeviceGone, SPortResult::Unavailable},
    {SUSBResult::IoError, SPortResult::IoFailure, SPortResult::IoFailure},
    {SUSBResult::Busy, SPortResult::Unavailable, SPortResult::Unavailable},
    {SUSBResult::Pipe, SPortResult::DeviceGone, SPortResult::IoFailure},
    {SUSBResult::IoOverflow, SPortResult::IoFailure, SPortResult::IoFailure},
};

ResultMapping MappingOf(SUSBResult result) {
    for (const ResultMapping& mapping : kResultMappings) {
        if (mapping.usb == result) {
            return mapping;
        }
    }
    return {result, SPortResult::Failure, SPortResult::Failure};
}

bool IsKnown(SPortMode mode) {
    return mode <= SPortMode::PipesAndEPZ;
}

const wchar_t* ModeName(SPortMode mode) {
    constexpr const wchar_t* kNames[] = {L"OnlyPipes", L"OnlyEPZ", L"PipesAndEPZ"};
    return IsKnown(mode) ? ResultName(kNames, mode) : L"UNKNOWN!";
}

void TraceBytes(const SLogFormat& format, std::span<const std::uint8_t> bytes) {
    constexpr std::size_t kMaxShown = 200;
    if (kUsbPortLog.isEnabledFor(SLogLevel::Trace)) {
        kUsbPortLog.trace(format, HexDump(bytes, kMaxShown));
    }
}

}  // namespace

SPortResult PortResultFromUSBResult(SUSBResult result) {
    return MappingOf(result).ofTransfer;
}

SPortResult PortOpenResultFromUSBResult(SUSBResult result) {
    return MappingOf(result).ofOpen;
}

SUSBDevicePort::SUSBDevicePort(const SUSBDeviceInfo& info, SPortMode mode, SUSBDeviceEntry givenEntry)
    : m_info(info), m_mode(mode), m_givenEntry(std::move(givenEntry)) {
    kUsbPortLog.trace(L"SUSBDevicePort::SUSBDevicePort - initialized port (%ts)", ModeName(mode));
}

SUSBDevicePort::~SUSBDevicePort() {
    close();
}

bool SUSBDevicePort::release() {
    const bool closed = close();
    m_info.releaseDevicePort(this);
    return closed;
}

SPortResult SUSBDevicePort::open() {
    if (isOpen()) {
        kUsbPortLog.trace(L"SUCCESS: SUSBDevicePort::open (already open)");
        return SPortResult::Success;
    }
    SUSBDeviceEntry entry = m_givenEntry;
    if (!entry.isFound()) {
        if (const SPortResult result = searchForDevice(entry); result != SPortResult::Success) {
            return result;
        }
    }
    if (!entry.isOperable()) {
        kUsbPortLog.trace(L"ERROR: SUSBDevicePort::open (device not operable)");
        return SPortResult::Unavailable;
    }
    auto connection = std::make_unique<Connection>(entry);
    if (const SUSBResult result = connect(*connection); result != SUSBResult::Success) {
        return PortOpenResultFromUSBResult(result);
    }
    m_connection = std::move(connection);
    kUsbPortLog.trace(L"SUCCESS: SUSBDevicePort::open");
    return SPortResult::Success;
}

SPortResult SUSBDevicePort::searchForDevice(SUSBDeviceEntry& entry) const {
    kUsbPortLog.trace(L"SUSBDevicePort::open (searching for device)");
    std::vector<SUSBDeviceEntry> matches;
    const SUSBResult result = USBSDK::SUSBDeviceFinder::FindDevices(
        m_info.getVendorId(), m_info.getProductId(), m_info.getSerialNumber(), m_info.getProduct(),
        m_info.getManufacturer(), m_info.getDevicePath(), matches);
    if (result != SUSBResult::Success) {
        kUsbPortLog.trace(L"ERROR: SUSBDevicePort::open (cannot enumerate devices)");
        return PortOpenResultFromUSBResult(result);
    }
    if (matches.size() != 1) {
        kUsbPortLog.trace(matches.empty() ? L"ERROR: SUSBDevicePort::open (no device found)"
                                          : L"ERROR: SUSBDevicePort::open (too many devices found)");
        return SPortResult::Unavailable;
    }
    entry = matches.front();
    return SPortResult::Success;
}

SUSBResult SUSBDevicePort::connect(Connection& connection) const {
    if (const SUSBResult result = connection.device.open(); result != SUSBResult::Success) {
        kUsbPortLog.trace(L"ERROR: SUSBDevicePort::open (didn't open device)");
        return result;
    }
    if (!IsKnown(m_mode)) {
        return SUSBResult::Unknown;
    }
    if (m_mode != SPortMode::OnlyPipes) {
        if (const SUSBResult result = connection.control.open(); result != SUSBResult::Success) {
            kUsbPortLog.trace(L"ERROR: SUSBDevicePort::open (didn't open EP0 port)");
            return result;
        }
    }
    if (m_mode != SPortMode::OnlyEPZ) {
        if (const SUSBResult result = connection.pipes.open(); result != SUSBResult::Success) {
            kUsbPortLog.trace(L"ERROR: SUSBDevicePort::open (didn't open pipes port)");
            return result;
        }
    }
    return SUSBResult::Success;
}

bool SUSBDevicePort::close() {
    if (!isOpen()) {
        kUsbPortLog.trace(L"SUCCESS: SUSBDevicePort::close (already close)");
    }
    m_connection.reset();
    return true;
}

template <class Channel, class Transfer>
SPortResult SUSBDevicePort::transferOn(Channel Connection::*channel, std::uint32_t timeoutMs,
                                       const Transfer& transfer) {
    if (!isOpen()) {
        return SPortResult::Misuse;
    }
    Channel& chosen = (*m_connection).*channel;
    if (!chosen.isOpen()) {
        return SPortResult::NotSupported;
    }
    return PortResultFromUSBResult(transfer(chosen, timeoutMs != 0 ? timeoutMs : kDefaultTimeoutMs));
}

SPortResult SUSBDevicePort::write(std::span<const std::uint8_t> bytes, std::uint32_t& written,
                                  std::uint32_t timeoutMs) {
    TraceBytes(L"SUSBDevicePort::write buffer: %ts...", bytes);
    written = 0;
    const SPortResult result = transferOn(&Connection::pipes, timeoutMs, [&](auto& pipes, std::uint32_t limitMs) {
        return pipes.bulkWrite(bytes, limitMs, written);
    });
    kUsbPortLog.trace(result == SPortResult::Success ? L"SUCCESS: SUSBDevicePort::write"
                                                     : L"ERROR: SUSBDevicePort::write");
    return result;
}

SPortResult SUSBDevicePort::read(std::span<std::uint8_t> buffer, std::uint32_t& got, std::uint32_t timeoutMs) {
    got = 0;
    const SPortResult result = transferOn(&Connection::pipes, timeoutMs, [&](auto& pipes, std::uint32_t limitMs) {
        return pipes.bulkRead(buffer, limitMs, got);
    });
    if (result == SPortResult::Success) {
        TraceBytes(L"SUSBDevicePort::read buffer: %ts...", buffer.first(got));
    } else {
        kUsbPortLog.trace(L"ERROR: SUSBDevicePort::read %d", buffer.size());
    }
    return result;
}

SPortResult SUSBDevicePort::requestOnEndpointZero(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                                  std::uint16_t index, std::span<std::uint8_t> buffer,
                                                  std::uint32_t& got, std::uint32_t timeoutMs) {
    kUsbPortLog.trace(L"SUSBDevicePort::requestOnEndpointZero send <%02x %02x %04x %04x> ...", requestType, request,
                      value, index);
    std::uint16_t transferred = 0;
    const SPortResult result = transferOn(&Connection::control, timeoutMs, [&](auto& control, std::uint32_t limitMs) {
        return control.controlTransfer(requestType, request, value, index, buffer, limitMs, transferred);
    });
    got = transferred;
    if (result == SPortResult::Success) {
        TraceBytes(L"SUSBDevicePort::requestOnEndpointZero recieved: %ts...", buffer.first(got));
        kUsbPortLog.trace(L"SUCCESS: SUSBDevicePort::requestOnEndpointZero");
    } else {
        kUsbPortLog.trace(L"ERROR: SUSBDevicePort::requestOnEndpointZero");
    }
    return result;
}

bool SUSBDevicePort::refuseLocalIpAddress() {
    kUsbPortLog.trace(L"NOT SUPPORTED: SUSBDevicePort::getLocalIpAddress");
    return false;
}

SPacketBasedUSBDevicePort::SPacketBasedUSBDevicePort(const SUSBDeviceInfo& info, SPortMode mode,
                                                     SUSBDeviceEntry givenEntry)
    : m_info(info), m_port(info, mode, std::move(givenEntry)) {
    setPort(&m_port);
    setPacketSize(kPacketSize);
}

bool SPacketBasedUSBDevicePort::release() {
    const bool closed = close();
    m_info.releaseDevicePort(this);
    return closed;
}

}  // namespace QuorvelFramework::Common::USB
