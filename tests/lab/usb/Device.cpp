#include "lab/usb/Device.h"

#include <winioctl.h>

#include <initguid.h>
#include <usbprint.h>
#include <usbscan.h>

#include <algorithm>
#include <cwchar>
#include <stdexcept>

#include "platform/RegKey.h"
#include "platform/Text.h"

namespace lab::usb {
namespace {

using platform::Bytes;

constexpr wchar_t kPrintingClass[] = L"{28d78fad-5a12-11d1-ae5b-0000f803a8c2}";
constexpr uint8_t kExtendedIdRequest = 0xE0;
constexpr uint8_t kStatusRequest = 0x02;

template <typename... Args>
std::wstring Print(const wchar_t* format, Args... args) {
    wchar_t text[MAX_PATH];
    std::swprintf(text, std::size(text), format, args...);
    return text;
}

std::wstring WithHashes(std::wstring path) {
    std::ranges::replace(path, L'\\', L'#');
    return path;
}

UsbDevice::VendorHandler Always(platform::ByteView bytes) {
    return [answer = UsbAnswer{{bytes.begin(), bytes.end()}}](const UsbVendorRequest&) { return answer; };
}

}  // namespace

Device::Device(Machine& machine, DWORD hubNode, UsbDeviceOptions options)
    : m_machine(machine), m_options(std::move(options)) {
    completesAtOnce = m_options.completesAtOnce;
    m_vendorHandlers[kExtendedIdRequest] = Always(platform::AsBytes(m_options.extendedDeviceId));
    m_vendorHandlers[kStatusRequest] = Always(m_options.status);

    const std::wstring hardwareId = Print(LR"(USB\VID_%04X&PID_%04X)", m_options.vendorId, m_options.productId);
    m_nodes.push_back(
        machine.AddNode({.instanceId = hardwareId + Print(LR"(\5&%u)", machine.nodes.size()), .parent = hubNode}));
    if (m_options.scanner) {
        AddFunction(hardwareId + L"&MI_00");
        AddScanner();
    }
    if (m_options.printer) {
        AddPrinter(AddFunction(hardwareId + L"&MI_01"));
    }
}

Device::~Device() {
    if (m_options.printer) {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, InterfaceKey().c_str());
    }
}

DWORD Device::AddFunction(const std::wstring& hardwareId) {
    if (m_options.composite) {
        const DWORD own = m_nodes.front();
        m_nodes.push_back(m_machine.AddNode({.instanceId = hardwareId + Print(LR"(\6&%lu)", own), .parent = own}));
    }
    return m_nodes.back();
}

void Device::AddPrinter(DWORD node) {
    ++m_machine.printerCount;
    if (m_options.portNumber == 0) {
        m_options.portNumber = m_machine.printerCount;
    }
    m_path = LR"(\\?\)" + platform::ToLower(WithHashes(m_machine.nodes[node].instanceId)) + L"#" + kPrintingClass;
    m_machine.nodes[node].deviceInterface = {GUID_DEVINTERFACE_USBPRINT, m_path, RegistryPath()};
    m_machine.AddDriver(m_path, *this);

    const auto key = platform::RegKey::Create(HKEY_LOCAL_MACHINE, RegistryPath());
    if (!key || key->WriteText(L"Base Name", m_options.baseName) != ERROR_SUCCESS ||
        key->WriteNumber(L"Port Number", m_options.portNumber) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot write the printer's port to the registry");
    }
}

void Device::AddScanner() {
    m_scannerPort = Print(LR"(\\.\Usbscan%lu)", m_machine.scannerCount++);
    m_machine.AddDriver(m_scannerPort, m_scanner);
    m_machine.stillImageDevices.push_back(
        {m_scannerPort, m_options.manufacturer, m_options.manufacturer + L" " + m_options.product});
}

std::wstring Device::InterfaceKey() const {
    return Print(LR"(SYSTEM\ControlSet001\Control\DeviceClasses\%ls\)", kPrintingClass) + WithHashes(m_path);
}

std::wstring Device::PortName() const {
    return m_options.baseName + Print(L"%03lu", m_options.portNumber);
}

void Device::OnVendorRequest(uint8_t request, VendorHandler handler) {
    const Lock lock;
    m_vendorHandlers[request] = std::move(handler);
}

std::vector<UsbVendorRequest> Device::VendorRequests() const {
    const Lock lock;
    return m_vendorRequests;
}

void Device::Send(platform::ByteView bytes) {
    const Lock lock;
    m_unread.insert(m_unread.end(), bytes.begin(), bytes.end());
    m_machine.RetryPendingRequests();
}

void Device::TakeOnlyWrites(size_t count) {
    const Lock lock;
    m_writeLimit = m_writes.size() + count;
    m_machine.RetryPendingRequests();
}

std::vector<Bytes> Device::Writes() const {
    const Lock lock;
    return m_writes;
}

std::vector<size_t> Device::ReadSizes() const {
    const Lock lock;
    return m_readSizes;
}

bool Device::HasPendingRequest() const {
    const Lock lock;
    return std::ranges::any_of(m_machine.pending, [&](const Request& request) { return request.driver == this; });
}

void Device::SetBusy(bool held) {
    const Lock lock;
    busy = held;
}

void Device::Unplug() {
    const Lock lock;
    present = false;
    m_scanner.present = false;
    for (const DWORD node : m_nodes) {
        m_machine.nodes[node].present = false;
    }
    std::erase_if(m_machine.stillImageDevices,
                  [&](const StillImageDevice& device) { return device.port == m_scannerPort; });
    m_machine.RetryPendingRequests();
}

void Device::NoteArrival(const Request& request) {
    if (request.kind == Request::Kind::Read) {
        m_readSizes.push_back(request.output.size());
    }
}

UsbAnswer Device::Answer(const Request& request) {
    if (request.kind == Request::Kind::Control) {
        return AnswerControl(request);
    }
    if (request.kind == Request::Kind::Write && m_writes.size() < m_writeLimit) {
        m_writes.push_back(request.input);
        return {.claimedCount = request.input.size()};
    }
    if (request.kind == Request::Kind::Read && !m_unread.empty()) {
        const auto end = m_unread.begin() + std::min(m_unread.size(), request.output.size());
        UsbAnswer answer{{m_unread.begin(), end}};
        m_unread.erase(m_unread.begin(), end);
        return answer;
    }
    return UsbAnswer::Silence();
}

UsbAnswer Device::AnswerControl(const Request& request) {
    if (request.code == IOCTL_USBPRINT_VENDOR_GET_COMMAND) {
        return AnswerVendorRequest(request);
    }
    if (request.code != IOCTL_USBPRINT_GET_1284_ID) {
        return UsbAnswer::Failure(ERROR_INVALID_FUNCTION);
    }
    // The length is big-endian and counts itself.
    Bytes answer(sizeof(uint16_t));
    answer.insert(answer.end(), m_options.deviceId.begin(), m_options.deviceId.end());
    platform::StoreBigEndian<uint16_t>(answer.data(), answer.size());
    return {answer};
}

// The input is the request and its value, and may go on with an index.
UsbAnswer Device::AnswerVendorRequest(const Request& request) {
    constexpr size_t kValueOffset = 1;
    constexpr size_t kIndexOffset = 3;
    Bytes input = request.input;
    if (input.size() < kIndexOffset) {
        return UsbAnswer::Failure(ERROR_INVALID_PARAMETER);
    }
    input.resize(kIndexOffset + sizeof(uint16_t));
    const UsbVendorRequest asked{input.front(), platform::LoadBigEndian<uint16_t>(&input[kValueOffset]),
                                 platform::LoadBigEndian<uint16_t>(&input[kIndexOffset]), request.output.size()};
    m_vendorRequests.push_back(asked);
    const auto handler = m_vendorHandlers.find(asked.request);
    return handler != m_vendorHandlers.end() ? handler->second(asked) : UsbAnswer::Failure();
}

UsbAnswer Device::Scanner::Answer(const Request& request) {
    if (request.code != static_cast<DWORD>(IOCTL_GET_DEVICE_DESCRIPTOR) ||
        request.output.size() < sizeof(DEVICE_DESCRIPTOR)) {
        return UsbAnswer::Failure(ERROR_INVALID_PARAMETER);
    }
    return {BytesOf(DEVICE_DESCRIPTOR{m_options.vendorId, m_options.productId})};
}

}  // namespace lab::usb
