#include "Win/USBSDK/Inner/SUSBHostController.h"

#include <algorithm>

#include "Win/USBSDK/Inner/HubRequests.h"
#include "Win/USBSDK/Inner/PrintingInterface.h"
#include "Win/USBSDK/Inner/Win32Errors.h"
#include "platform/DeviceSet.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

constexpr GUID kHostControllerInterface = {
    0x3ABF6F2D, 0x71C4, 0x462A, {0x8A, 0x92, 0x1E, 0x68, 0x61, 0xE6, 0xAF, 0x27}};

// USB 2.0 allows at most five hubs between the root hub and any device: counting the root hub's as the first, hubs take
// tiers 1 to 6, and the seventh holds devices only. A driver that reports deeper hubs, or a hub on its own port, would
// otherwise walk us off the end of the stack.
constexpr std::size_t kMostHubsBelowRootHub = 5;
constexpr std::size_t kDeepestHubTier = 1 + kMostHubsBelowRootHub;

platform::FileHandle OpenBusFile(const std::wstring& path) {
    return platform::OpenDeviceFile(path, GENERIC_WRITE, FILE_SHARE_WRITE);
}

// A controller has one interface, so the set lists interfaces and elements in the same order.
SString GetServiceName(const platform::DeviceSet& controllers, DWORD index) {
    const auto element = controllers.ElementAt(index);
    if (!element) {
        kUsbLog.error(L"SUSBHostController::GetUSBHostControllers: can't get host controller devinfo data");
        return {};
    }
    const auto name = controllers.GetDeviceRegistryProperty(*element, SPDRP_SERVICE);
    if (!name) {
        kUsbLog.error(L"SUSBHostController::GetUSBHostControllers: can't get host controller service name");
        return {};
    }
    return *name;
}

SUSBDescriptorInfo ReadDescriptorInfo(const platform::FileHandle& hub, unsigned port,
                                      const SPortConnection& connection) {
    const std::uint16_t language = GetLanguageId(hub, port);
    const std::optional<SString> serialNumber = ReadStringDescriptor(hub, port, connection.serialNumberIndex, language);
    return {
        .vendorId = connection.vendorId,
        .productId = connection.productId,
        .serialNumber = serialNumber.value_or(SString()),
        .product = GetStringDescriptor(hub, port, connection.productIndex, language),
        .manufacturer = GetStringDescriptor(hub, port, connection.manufacturerIndex, language),
        .configurationCount = connection.configurationCount,
        .serialNumberRead = serialNumber.has_value(),
    };
}

// Null for a device without a printing interface.
SSP<SUSBDeviceInfoImpl> ReadPrintingDevice(const platform::FileHandle& hub, unsigned port,
                                           const SPortConnection& connection) {
    auto device = std::make_shared<SUSBDeviceInfoImpl>();
    device->descriptor = ReadDescriptorInfo(hub, port, connection);
    const auto driverKey = GetPortDriverKeyName(hub, port);
    const auto instanceId = driverKey ? GetDeviceInstanceId(*driverKey) : std::nullopt;
    if (instanceId) {
        device->devicePath = GetChildDevicePath(*instanceId, device->miscInfo);
    }
    if (device->devicePath.isEmpty()) {
        return nullptr;
    }
    device->deviceId = GetDeviceId(device->devicePath);
    device->found = true;
    return device;
}

}  // namespace

SUSBResult SUSBHostController::GetUSBHostControllers(std::vector<SUSBHostController>& out) {
    const auto controllers = platform::DeviceSet::WithInterface(kHostControllerInterface);
    if (!controllers) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"SUSBHostController::GetUSBHostControllers: SetupDiGetClassDevs failed with error 0x%X: %ts");
        return SUSBResult::Unknown;
    }
    for (DWORD index = 0; const auto controller = controllers->InterfaceAt(kHostControllerInterface, index); ++index) {
        const auto detailSize = controllers->DetailSize(*controller);
        if (!detailSize) {
            kUsbLog.error(L"SUSBHostController::GetUSBHostControllers: can't get device info length");
            return SUSBResult::Unknown;
        }
        const auto path = controllers->DevicePath(*controller, *detailSize);
        if (!path) {
            kUsbLog.error(L"SUSBHostController::GetUSBHostControllers: can't get device info");
            return SUSBResult::Unknown;
        }
        const SString serviceName = GetServiceName(*controllers, index);
        kUsbLog.info(L"SUSBHostController::GetUSBHostControllers: Found usb host controller: %ts", serviceName);
        out.emplace_back(*path, serviceName);
    }
    return SUSBResult::Success;
}

SUSBResult SUSBHostController::getUSBDevices(Devices& out) const {
    const platform::FileHandle controller = OpenBusFile(m_devicePath);
    if (!controller) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"SUSBHostController::getUSBDevices: can't create host controller file '%ts', error 0x%X : %ts",
                      m_devicePath);
        return SUSBResult::Unknown;
    }
    const auto rootHub = GetRootHubName(controller);
    if (!rootHub) {
        kUsbLog.error(L"SUSBHostController::getUSBDevices: can't get root hub name for host controller file '%ts'",
                      m_devicePath);
        return SUSBResult::Unknown;
    }
    HubChain chain = {*rootHub};
    const SUSBResult result = enumerateHub(chain, out);
    if (result != SUSBResult::Success) {
        kUsbLog.error(L"SUSBHostController::getUSBDevices: can't enumerate usb hub file '%ts'", *rootHub);
    }
    return result;
}

SUSBResult SUSBHostController::enumerateHub(HubChain& chain, Devices& out) const {
    const std::wstring path = LR"(\\.\)" + chain.back();
    const platform::FileHandle hub = OpenBusFile(path);
    if (!hub) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"SUSBHostController::enumerateHub: can't create hub file '%ts', error 0x%X : %ts", path);
        return SUSBResult::Unknown;
    }
    const platform::DeviceAnswer node = GetNodeInformation(hub);
    if (!node) {
        LogWin32Error(SLogLevel::Error, node.error,
                      L"SUSBHostController::EnumerateHub: error obtaining node info for file '%ts', error 0x%X : %ts",
                      path);
        return SUSBResult::Unknown;
    }
    const unsigned portCount = ParsePortCount(node.bytes);
    for (unsigned port = 1; port <= portCount; ++port) {
        const auto connection = GetPortConnectionInfo(hub, port);
        if (!connection || !connection->connected) {
            continue;
        }
        if (connection->isHub) {
            const auto name = GetExternalHubName(hub, port);
            if (!name) {
                kUsbLog.error(L"SUSBHostController::EnumerateHub: error obtaining external hub name for file '%ts'",
                              path);
                return SUSBResult::Unknown;
            }
            // Only that hub is left out, so that the devices within reach stay listed.
            if (chain.size() >= kDeepestHubTier) {
                kUsbLog.warn(
                    L"SUSBHostController::EnumerateHub: hub '%ts' on port %u of '%ts' is below the last tier of hubs",
                    *name, port, path);
                continue;
            }
            // Walking it again would list its devices once more for every tier that is left.
            if (std::ranges::find(chain, *name) != chain.end()) {
                kUsbLog.warn(
                    L"SUSBHostController::EnumerateHub: hub '%ts' on port %u of '%ts' is one of its own parents", *name,
                    port, path);
                continue;
            }
            chain.push_back(*name);
            const SUSBResult result = enumerateHub(chain, out);
            chain.pop_back();
            if (result != SUSBResult::Success) {
                kUsbLog.error(L"SUSBHostController::EnumerateHub: error enumerating external hub name for file '%ts'",
                              path);
                return result;
            }
        } else if (const auto device = ReadPrintingDevice(hub, port, *connection)) {
            device->miscInfo[kMiscHostController] = {.kind = SMiscInfoValue::Kind::Text, .text = m_serviceName};
            out.push_back(device);
        }
    }
    return SUSBResult::Success;
}

}  // namespace QuorvelFramework::USBSDK::Inner
