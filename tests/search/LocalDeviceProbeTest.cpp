#include "search/LocalDeviceProbe.h"

#include <gmock/gmock.h>

#include <tuple>
#include <utility>

#include "lab/Lab.h"
#include "lab/UsbBus.h"
#include "platform/Com.h"
#include "platform/DeviceFile.h"
#include "platform/Thread.h"

namespace search {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::wstring Ask(const lab::UsbDevice& printer, UsbPrinterItem item) {
    return LocalDeviceProbe::GetUSBPrinterInfo(printer.DevicePath(), item);
}

bool IsInApartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    return SUCCEEDED(CoGetApartmentType(&type, &qualifier));
}

TEST(UsbPrinterProbe, ReadsIdentifiersAndStatus) {
    lab::UsbBus bus;
    const lab::UsbDevice& printer =
        bus.Plug({.deviceId = "MFG:A;", .extendedDeviceId = std::string("E:1;\0junk", 9), .status = {0x14}});
    EXPECT_EQ(Ask(printer, UsbPrinterItem::DeviceId), L"MFG:A;");
    EXPECT_EQ(Ask(printer, UsbPrinterItem::ExtendedDeviceId), L"E:1;");
    EXPECT_EQ(Ask(printer, UsbPrinterItem::Status), L"Error");
    EXPECT_THAT(printer.VendorRequests(),
                ElementsAre(lab::UsbVendorRequest{0xE0, 0x0100, 0, 255}, lab::UsbVendorRequest{0x02, 0, 0, 255}));
    EXPECT_EQ(bus.OpenHandles(), 0u);
}

TEST(UsbPrinterProbe, CutsLongAnswersAndSurvivesShortOnes) {
    lab::UsbBus bus;
    const lab::UsbDevice& printer =
        bus.Plug({.deviceId = std::string(300, 'i'), .extendedDeviceId = std::string(300, 'e'), .status = {}});
    EXPECT_EQ(Ask(printer, UsbPrinterItem::DeviceId), std::wstring(255, L'i'));
    EXPECT_EQ(Ask(printer, UsbPrinterItem::ExtendedDeviceId), std::wstring(255, L'e'));
    std::wstring status = L"old";
    EXPECT_FALSE(LocalDeviceProbe::GetDeviceStatus(status, printer.DevicePath()));
    EXPECT_EQ(status, L"old");

    bus.Tamper(platform::kIoctlPrinterGet1284Id, [](lab::UsbAnswer& answer) { answer.bytes.resize(1); });
    EXPECT_EQ(Ask(printer, UsbPrinterItem::DeviceId), L"");
}

TEST(UsbPrinterProbe, GetsNothingFromAPrinterThatIsInUseOrGone) {
    lab::UsbBus bus;
    lab::UsbDevice& printer = bus.Plug();
    std::wstring text;
    {
        const auto otherUser =
            platform::OpenDeviceFile(printer.DevicePath(), platform::kReadWriteAccess, platform::kShareReadWrite);
        EXPECT_EQ(Ask(printer, UsbPrinterItem::Status), L"");
        EXPECT_TRUE(LocalDeviceProbe::GetDeviceStatus(text, printer.DevicePath()));
    }
    printer.Unplug();
    EXPECT_EQ(Ask(printer, UsbPrinterItem::DeviceId), L"");
    EXPECT_FALSE(LocalDeviceProbe::GetExtendedDeviceId(text, printer.DevicePath()));
}

TEST(ScannerProbe, ListsUsbScannersWithTheirIds) {
    lab::UsbBus bus;
    bus.AddStillImageDevice(L"COM1");
    bus.Plug();
    const lab::UsbDevice& slow = bus.Plug({.productId = 0x8002, .serial = L"A", .scanner = true});
    const lab::UsbDevice& quick = bus.Plug({.productId = 3, .serial = L"B", .scanner = true, .completesAtOnce = true});

    const std::vector<ScannerInfo> scanners = LocalDeviceProbe::EnumerateScanners();
    ASSERT_EQ(scanners.size(), 2u);
    EXPECT_EQ(scanners[0].port, slow.ScannerPort());
    EXPECT_EQ(scanners[0].vendor, L"Quorvel");
    EXPECT_THAT(scanners[0].description, testing::HasSubstr(L"X1 Series"));
    EXPECT_EQ(scanners[0].vid, 0x1209);
    EXPECT_EQ(scanners[0].pid, 0x8002);
    EXPECT_EQ(scanners[1].port, quick.ScannerPort());
    EXPECT_EQ(scanners[1].pid, 3);
    EXPECT_EQ(bus.OpenHandles(), 0u);
    EXPECT_FALSE(IsInApartment());
}

TEST(ScannerProbe, ListsAScannerWithoutDescriptor) {
    lab::UsbBus bus;
    bus.Plug({.scanner = true});
    bus.Tamper(platform::kIoctlScannerGetDescriptor,
               [](lab::UsbAnswer& answer) { answer = lab::UsbAnswer::Failure(); });
    EXPECT_THAT(LocalDeviceProbe::EnumerateScanners(), ElementsAre(testing::Field(&ScannerInfo::vid, 0)));
}

TEST(ScannerProbe, GivesUpOnADescriptorThatNeverComes) {
    lab::UsbBus bus;
    lab::UsbDevice& silent = bus.Plug({.serial = L"A", .scanner = true});
    bus.Plug({.productId = 0x0042, .serial = L"B", .scanner = true});
    bus.Tamper(platform::kIoctlScannerGetDescriptor, [first = true](lab::UsbAnswer& answer) mutable {
        if (std::exchange(first, false)) {
            answer = lab::UsbAnswer::Silence();
        }
    });

    std::vector<ScannerInfo> scanners;
    platform::Thread probe([&] { scanners = LocalDeviceProbe::EnumerateScanners(); });
    const bool ended = lab::Eventually([&] { return !probe.IsRunning(); });
    EXPECT_TRUE(ended) << "still waiting for the first scanner's descriptor";
    if (!ended) {
        silent.Unplug();  // Ends the request, so that the test can end too.
    }
    probe.Join();
    ASSERT_EQ(scanners.size(), 2u);
    EXPECT_EQ(std::tie(scanners[0].vid, scanners[0].pid), std::tuple(0, 0));
    EXPECT_EQ(std::tie(scanners[1].vid, scanners[1].pid), std::tuple(0x1209, 0x0042));
    EXPECT_EQ(bus.OpenHandles(), 0u);
}

TEST(ScannerProbe, LeavesNothingBehindWhenTheSystemHasNoScanners) {
    EXPECT_THAT(LocalDeviceProbe::EnumerateScanners(), IsEmpty());
    EXPECT_EQ(GetModuleHandleW(L"STI.dll"), nullptr);
    EXPECT_FALSE(IsInApartment());
}

}  // namespace
}  // namespace search
