#include "Win/USBSDK/Inner/PrintingInterface.h"

#include "Cmn/Common/DeviceTextBounds.h"
#include "Cmn/Common/TextConversion.h"
#include "Cmn/USBSDK/Inner/DriverAnswers.h"
#include "Win/USBSDK/Inner/MiscInfo.h"
#include "Win/USBSDK/Inner/Win32Errors.h"
#include "platform/DeviceFile.h"

namespace QuorvelFramework::USBSDK::Inner {
namespace {

using platform::DeviceSet;

constexpr GUID kPrintingInterface = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
constexpr DWORD kInterfaceDetailRoom = 4096;

constexpr DWORD kIoctlParallelQueryDeviceId = 0x16000C;
constexpr DWORD kIoctlParallelQueryDeviceIdSize = 0x160010;
constexpr DWORD kIoctlOtherDriverQueryDeviceId = 0x232420;

// In the order of trying.
constexpr DWORD kDeviceIdRequests[] = {kIoctlParallelQueryDeviceId, platform::kIoctlPrinterGet1284Id,
                                       kIoctlOtherDriverQueryDeviceId};

bool IsDeviceOrItsChild(const DeviceSet& set, const DeviceSet::Element& element, const std::wstring& instanceId) {
    const auto ownId = set.InstanceId(element);
    return ownId && (ownId == instanceId || DeviceSet::ParentInstanceId(element) == instanceId);
}

}  // namespace

std::optional<SString> GetDeviceInstanceId(const SString& driverKey) {
    const auto devices = DeviceSet::OfAllClasses();
    if (!devices) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"USB GetDeviceInstanceId: device classes enumeration error 0x%X: %ts");
        return std::nullopt;
    }
    for (DWORD index = 0; const auto element = devices->ElementAt(index); ++index) {
        if (devices->GetDeviceRegistryProperty(*element, SPDRP_DRIVER) != driverKey) {
            continue;
        }
        const auto instanceId = devices->InstanceId(*element);
        if (!instanceId) {
            LogWin32Error(SLogLevel::Error, GetLastError(),
                          L"USB GetDeviceInstanceId: device instance id retrieval error 0x%X: %ts");
        }
        return instanceId;
    }
    kUsbLog.error(L"USB GetDeviceInstanceId: driver key name '%ts' not found", driverKey);
    return std::nullopt;
}

SString GetChildDevicePath(const SString& instanceId, SMiscInfo& miscInfo) {
    const auto printers = DeviceSet::WithInterface(kPrintingInterface);
    if (!printers) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"USB GetChildDevicePath: device interfaces enumeration error 0x%X: %ts");
        return {};
    }
    for (DWORD index = 0; const auto element = printers->ElementAt(index); ++index) {
        const auto printing = printers->InterfaceAt(kPrintingInterface, 0, element);
        if (!printing || !IsDeviceOrItsChild(*printers, *element, instanceId)) {
            continue;
        }
        const auto path = printers->DevicePath(*printing, kInterfaceDetailRoom);
        if (!path) {
            LogWin32Error(SLogLevel::Error, GetLastError(),
                          L"USB GetChildDevicePath: device interface detail retrieval error 0x%X: %ts");
            return {};
        }
        FillMiscInfoMap(*printers, *printing, miscInfo);
        return *path;
    }
    kUsbLog.error(L"USB GetChildDevicePath: device instance id '%ts' not found", instanceId);
    return {};
}

SString GetDeviceId(const SString& devicePath) {
    const platform::FileHandle device = platform::OpenDeviceFile(devicePath, platform::kReadWriteAccess,
                                                                 platform::kShareNothing, FILE_ATTRIBUTE_NORMAL);
    if (!device) {
        LogWin32Error(SLogLevel::Error, GetLastError(),
                      L"USB GetDeviceId: can't create device file '%ts', error 0x%X : %ts", devicePath);
        return {};
    }
    const std::size_t size =
        ParseDeviceIdSize(platform::AskDevice(device, kIoctlParallelQueryDeviceIdSize, {}, sizeof(DWORD)).bytes);
    SString id;
    for (const DWORD request : kDeviceIdRequests) {
        const platform::DeviceAnswer answer = platform::AskDevice(device, request, {}, size);
        if (!answer.bytes.empty()) {
            UTF8ToWide(id, ParseDeviceId(answer.bytes, request == platform::kIoctlPrinterGet1284Id));
            // A printer may give 65535 bytes; what reads an identifier reads no further than this.
            Common::KeepFirstUnits(id, Common::kLongestDeviceId);
            break;
        }
    }
    return id;
}

}  // namespace QuorvelFramework::USBSDK::Inner
