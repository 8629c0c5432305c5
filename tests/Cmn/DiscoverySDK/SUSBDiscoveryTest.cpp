#include "Cmn/DiscoverySDK/SUSBDiscovery.h"

#include "Cmn/USBSDK/BusFixture.h"

namespace QuorvelFramework::DiscoverySDK {
namespace {

using Common::USB::SUSBDeviceInfo;
using USBSDK::SUSBResult;
using UsbDiscovery = USBSDK::BusFixture;

struct SerialCollector : ISUSBForEachFunctor {
    void operator()(const SUSBDeviceInfo& device) override { serials += device.getSerialNumber(); }
    std::wstring serials;
};

TEST_F(UsbDiscovery, DescribesEachDevice) {
    const lab::UsbDevice& printer = bus.Plug({.vendorId = 3, .productId = 4, .deviceId = "MDL:X1;"});
    const auto devices = SUSBDiscovery().getDevices();
    ASSERT_EQ(devices.size(), 1U);
    EXPECT_EQ(devices[0].getVendorId(), 3);
    EXPECT_EQ(devices[0].getProductId(), 4);
    EXPECT_EQ(devices[0].getProduct(), L"X1 Series");
    EXPECT_EQ(devices[0].getManufacturer(), L"Quorvel");
    EXPECT_EQ(devices[0].getDevicePath(), printer.DevicePath());
    EXPECT_EQ(devices[0].getDeviceId(), L"**MDL:X1;");
}

TEST_F(UsbDiscovery, PassesOnTheKindsAskedFor) {
    bus.Plug({.serial = L"p", .deviceId = "MDL:P;"});
    bus.Plug({.serial = L"s", .deviceId = "MDL:S;MODE:SCN;"});
    bus.Plug({.serial = L"f", .deviceId = "MDL:F;MODE:FAX2;"});
    bus.Plug({.serial = L"b"}).SetBusy(true);
    constexpr std::pair<std::uint32_t, const wchar_t*> kCases[] = {
        {Common::kAllDeviceKinds, L"psfb"},
        {Common::kDeviceKindScanner, L"s"},
        {Common::kDeviceKindScanner | Common::kDeviceKindFax2, L"sf"},
        {0, L""},
    };
    for (const auto& [kinds, expected] : kCases) {
        const SUSBDiscovery discovery({kinds});
        SerialCollector oneByOne;
        EXPECT_EQ(discovery.forEachDevice(oneByOne), SUSBResult::Success);
        EXPECT_EQ(oneByOne.serials, expected);
        EXPECT_EQ(std::ranges::for_each(discovery.getDevices(), SerialCollector()).fun.serials, expected);
    }
}

TEST_F(UsbDiscovery, ReportsAFailedEnumeration) {
    bus.Plug();
    bus.Before("SetupDiGetClassDevsW", [] { return ERROR_ACCESS_DENIED; });
    const LogCapture log;
    SerialCollector collector;
    EXPECT_EQ(SUSBDiscovery().forEachDevice(collector), SUSBResult::Unknown);
    EXPECT_TRUE(SUSBDiscovery().getDevices().empty());
    EXPECT_TRUE(log.contains(SLogLevel::Warn, L"FindAllDevices returned UNKNOWN"));
}

}  // namespace
}  // namespace QuorvelFramework::DiscoverySDK
