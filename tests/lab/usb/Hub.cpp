// The answers are built from the system's own structures, so they check the offsets that the library reads them by.
#include "lab/usb/Hub.h"

#include <winioctl.h>

#include <initguid.h>
#include <usbioctl.h>

#include <cstring>

namespace lab::usb {
namespace {

using platform::Bytes;

constexpr wchar_t kLanguage = 0x0409;
constexpr size_t kMaxDescriptorSize = 254;

enum StringIndex : uint8_t { kLanguages, kManufacturer, kProduct, kSerial };

void Append(Bytes& bytes, std::wstring_view text) {
    const platform::ByteView more = platform::AsBytes(text);
    bytes.insert(bytes.end(), more.begin(), more.end());
}

// A record that ends in a name tells its full size, however little room there is.
template <typename Record>
UsbAnswer NameAnswer(Record record, const std::wstring& name, const Request& request) {
    if (request.output.size() < sizeof(Record)) {
        return UsbAnswer::Failure(ERROR_INSUFFICIENT_BUFFER);
    }
    record.ActualLength = sizeof(Record) + name.size() * sizeof(wchar_t);
    Bytes bytes = BytesOf(record, sizeof(Record) - sizeof(wchar_t));
    Append(bytes, name + L'\0');
    return {bytes};
}

USB_DEVICE_DESCRIPTOR DescriptorOf(const UsbDeviceOptions& options) {
    return {
        .bLength = sizeof(USB_DEVICE_DESCRIPTOR),
        .bDescriptorType = USB_DEVICE_DESCRIPTOR_TYPE,
        .idVendor = options.vendorId,
        .idProduct = options.productId,
        .iManufacturer = options.manufacturer.empty() ? kLanguages : kManufacturer,
        .iProduct = options.product.empty() ? kLanguages : kProduct,
        .iSerialNumber = options.serial.empty() ? kLanguages : kSerial,
        .bNumConfigurations = 1,
    };
}

UsbAnswer StringAnswer(const UsbDeviceOptions& options, const Request& request) {
    constexpr size_t kHeaderSize = offsetof(USB_DESCRIPTOR_REQUEST, Data);
    if (request.input.size() < kHeaderSize) {
        return UsbAnswer::Failure(ERROR_INVALID_PARAMETER);
    }
    USB_DESCRIPTOR_REQUEST asked{};
    std::memcpy(&asked, request.input.data(), kHeaderSize);
    const std::wstring texts[] = {{kLanguage}, options.manufacturer, options.product, options.serial};
    const size_t index = LOBYTE(asked.SetupPacket.wValue);
    if (HIBYTE(asked.SetupPacket.wValue) != USB_STRING_DESCRIPTOR_TYPE || index >= std::size(texts) ||
        (index != kLanguages && asked.SetupPacket.wIndex != kLanguage)) {
        return UsbAnswer::Failure();
    }
    Bytes descriptor{0, USB_STRING_DESCRIPTOR_TYPE};
    Append(descriptor, texts[index]);
    descriptor.front() = std::min(descriptor.size(), kMaxDescriptorSize);

    Bytes bytes = BytesOf(asked, kHeaderSize);
    const size_t size = std::min<size_t>(descriptor.front(), asked.SetupPacket.wLength);
    bytes.insert(bytes.end(), descriptor.begin(), descriptor.begin() + size);
    return {bytes};
}

}  // namespace

Hub::Hub(Machine& machine, DWORD parentNode)
    : m_machine(machine),
      m_name(L"USB#HUB#" + std::to_wstring(machine.nodes.size()) + L"#{f18a0e88-c30c-11d0-8815-00a0c906bed8}"),
      m_node(machine.AddNode({.instanceId = m_name, .service = L"usbhub", .parent = parentNode})) {
    machine.AddDriver(LR"(\\.\)" + m_name, *this);
}

UsbDevice& Hub::Plug(const UsbDeviceOptions& options) {
    const Lock lock;
    m_ports.push_back({.device = std::make_unique<Device>(m_machine, m_node, options)});
    return *m_ports.back().device;
}

UsbHub& Hub::AddHub() {
    const Lock lock;
    m_ports.push_back({.hub = std::make_unique<Hub>(m_machine, m_node)});
    return *m_ports.back().hub;
}

void Hub::LeavePortEmpty() {
    const Lock lock;
    m_ports.emplace_back();
}

void Hub::ReportItself() {
    const Lock lock;
    m_ports.push_back({.itself = true});
}

UsbAnswer Hub::Answer(const Request& request) {
    if (request.code == IOCTL_USB_GET_NODE_INFORMATION && request.output.size() >= sizeof(USB_NODE_INFORMATION)) {
        USB_NODE_INFORMATION node{.NodeType = ::UsbHub};
        node.u.HubInformation.HubDescriptor.bNumberOfPorts = m_ports.size();
        return {BytesOf(node)};
    }
    const ULONG number =
        request.input.size() >= sizeof(ULONG) ? platform::LoadLittleEndian<ULONG>(request.input.data()) : 0;
    if (number == 0 || number > m_ports.size()) {
        return UsbAnswer::Failure(ERROR_INVALID_PARAMETER);
    }
    return AnswerAboutPort(request, number);
}

UsbAnswer Hub::AnswerAboutPort(const Request& request, ULONG number) const {
    const Port& port = m_ports[number - 1];
    const Device* device = port.device && port.device->present ? port.device.get() : nullptr;
    const Hub* hub = HubOn(port);
    // The older request's record differs only in how it tells the speed.
    if (request.code == IOCTL_USB_GET_NODE_CONNECTION_INFORMATION_EX ||
        request.code == IOCTL_USB_GET_NODE_CONNECTION_INFORMATION) {
        USB_NODE_CONNECTION_INFORMATION_EX connection{.ConnectionIndex = number};
        connection.DeviceIsHub = hub != nullptr;
        connection.ConnectionStatus = hub != nullptr || device != nullptr ? DeviceConnected : NoDeviceConnected;
        if (device != nullptr) {
            connection.DeviceDescriptor = DescriptorOf(device->Options());
        }
        return {BytesOf(connection, offsetof(USB_NODE_CONNECTION_INFORMATION_EX, PipeList))};
    }
    if (request.code == IOCTL_USB_GET_NODE_CONNECTION_NAME && hub != nullptr) {
        return NameAnswer(USB_NODE_CONNECTION_NAME{number}, hub->Name(), request);
    }
    if (request.code == IOCTL_USB_GET_NODE_CONNECTION_DRIVERKEY_NAME && device != nullptr) {
        return NameAnswer(USB_NODE_CONNECTION_DRIVERKEY_NAME{number}, device->DriverKey(), request);
    }
    if (request.code == IOCTL_USB_GET_DESCRIPTOR_FROM_NODE_CONNECTION && device != nullptr) {
        return StringAnswer(device->Options(), request);
    }
    return UsbAnswer::Failure(ERROR_INVALID_PARAMETER);
}

Controller::Controller(Machine& machine, const std::wstring& service)
    : m_node(
          machine.AddNode({.instanceId = LR"(PCI\USB\)" + std::to_wstring(machine.nodes.size()), .service = service})),
      m_rootHub(machine, m_node) {
    const std::wstring path = LR"(\\?\pci#usb#)" + std::to_wstring(m_node) + L"#{3abf6f2d-71c4-462a-8a92-1e6861e6af27}";
    machine.nodes[m_node].deviceInterface = {GUID_DEVINTERFACE_USB_HOST_CONTROLLER, path};
    machine.AddDriver(path, *this);
}

UsbAnswer Controller::Answer(const Request& request) {
    if (request.code != IOCTL_USB_GET_ROOT_HUB_NAME) {
        return UsbAnswer::Failure(ERROR_INVALID_FUNCTION);
    }
    return NameAnswer(USB_ROOT_HUB_NAME{}, m_rootHub.Name(), request);
}

}  // namespace lab::usb
