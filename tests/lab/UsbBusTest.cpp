// What the tests of the library take on trust from the simulated bus.
#include "lab/UsbBus.h"

#include <gtest/gtest.h>

#include "platform/Com.h"
#include "platform/DeviceFile.h"
#include "platform/DeviceSet.h"
#include "platform/Module.h"

#include <sti.h>

namespace {

using platform::kReadWriteAccess;
using platform::kShareNothing;
using platform::kShareReadWrite;
using platform::OpenDeviceFile;

TEST(UsbBus, CountsOpenHandlesAndHonoursShareModes) {
    lab::UsbBus bus;
    const std::wstring path = bus.Plug().DevicePath();
    {
        const auto set = platform::DeviceSet::OfAllClasses();
        const auto first = OpenDeviceFile(path, kReadWriteAccess, kShareReadWrite);
        const auto second = OpenDeviceFile(path, kReadWriteAccess, kShareReadWrite);
        EXPECT_FALSE(OpenDeviceFile(path, kReadWriteAccess, kShareNothing));
        EXPECT_EQ(bus.OpenHandles(), 3U);
    }
    EXPECT_EQ(bus.OpenHandles(), 0U);
}

TEST(UsbBus, ListsScannersThroughTheStillImageService) {
    lab::UsbBus bus;
    bus.AddStillImageDevice(L"COM1");
    bus.Plug({.vendorId = 0x1122, .productId = 0x3344, .scanner = true});

    const platform::Library library(LoadLibraryW(L"STI.dll"));
    const auto create = platform::FindExport<decltype(&StiCreateInstanceW)>(library.Get(), "StiCreateInstanceW");
    ASSERT_NE(create, nullptr);
    platform::ComPtr<IStillImageW> service;
    ASSERT_EQ(create(GetModuleHandleW(nullptr), STI_VERSION, service.Put(), nullptr), S_OK);
    DWORD count = 0;
    platform::Unique<HLOCAL, LocalFree> list;
    ASSERT_EQ(service->GetDeviceList(0, 0, &count, list.Put()), S_OK);
    service.Reset();
    EXPECT_EQ(bus.OpenHandles(), 0U);

    ASSERT_EQ(count, 2U);
    const STI_DEVICE_INFORMATIONW& scanner = static_cast<const STI_DEVICE_INFORMATIONW*>(list.Get())[1];
    EXPECT_STREQ(scanner.pszPortName, LR"(\\.\Usbscan0)");
    EXPECT_STREQ(scanner.pszDeviceDescription, L"Quorvel X1 Series");
    const auto file = OpenDeviceFile(scanner.pszPortName, kReadWriteAccess, kShareReadWrite, FILE_FLAG_OVERLAPPED);
    EXPECT_EQ(platform::AskDevice(file, platform::kIoctlScannerGetDescriptor, {}, 8).bytes,
              (platform::Bytes{0x22, 0x11, 0x44, 0x33, 0, 0, 0, 0}));
}

}  // namespace
