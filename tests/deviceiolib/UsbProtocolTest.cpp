// What the USB protocol and its transports do beyond the reach of the exports.
#include <gmock/gmock.h>

#include "deviceiolib/DeviceLibraryDouble.h"
#include "deviceiolib/DeviceProtocolUSB.h"
#include "deviceiolib/USB/BulkUSBDevMon.h"
#include "deviceiolib/USB/USBControlIO.h"
#include "e2e/support/Profile.h"
#include "lab/UsbBus.h"

namespace deviceiolib {
namespace {

using testing::ElementsAre;

TEST(UsbProtocol, TakesAStatusOfEightBytesOnly) {
    lab::UsbBus bus;
    bus.Plug({.status = {1, 2, 3, 4, 5, 6, 7}});
    bus.Plug({.serial = L"ZX2", .status = {1, 2, 3, 4, 5, 6, 7, 8}});
    DeviceStatusCode status{};
    EXPECT_EQ(DeviceProtocolUSB(L"USB001", 0).GetDeviceStatusCode(status), DEVICEPROTOCOL_TIMEOUT);
    EXPECT_EQ(status, DeviceStatusCode{});
    EXPECT_EQ(DeviceProtocolUSB(L"USB002", 0).GetDeviceStatusCode(status), DEVICEPROTOCOL_SUCCESS);
    EXPECT_THAT(status, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

TEST(UsbProtocol, TellsItsFailuresApart) {
    lab::UsbBus bus;
    lab::UsbDevice& printer = bus.Plug({.extendedDeviceId = ""});
    DeviceProtocolUSB device(L"USB001", 0);
    std::wstring text = L"old";
    EXPECT_EQ(DeviceProtocolUSB(L"USB002", 0).GetDeviceID(text), DEVICEPROTOCOL_BAD_REPLY);
    EXPECT_EQ(device.GetBootCount(text), DEVICEPROTOCOL_TIMEOUT);

    const struct {
        const char* what;
        platform::Bytes sizeReply;
        DEVICEPROTOCOL_RESULT result;
    } cases[] = {
        {"short size reply", {0, 0, 0, 0, 0, 9, 0}, DEVICEPROTOCOL_BAD_REPLY},
        {"a document past the 8 MiB that the library keeps",
         {0, 0, 0x00, 0x80, 0x00, 0x01, 0, 0},
         DEVICEPROTOCOL_BAD_REPLY},
        {"a failed chunk of the longest document", {0, 0, 0x00, 0x80, 0x00, 0x00, 0, 0}, DEVICEPROTOCOL_TIMEOUT},
    };
    for (const auto& each : cases) {
        printer.OnVendorRequest(13, [&each](const lab::UsbVendorRequest& request) {
            return request.value == 0 ? lab::UsbAnswer{each.sizeReply} : lab::UsbAnswer::Failure();
        });
        EXPECT_EQ(device.GetKTXML(text), each.result) << each.what;
    }
    EXPECT_EQ(text, L"old");
    EXPECT_EQ(device.GetExtDeviceID(text), DEVICEPROTOCOL_INVALID_DATA);
    EXPECT_EQ(text, L"");
}

TEST(UsbProtocol, WritesThePictureFileWithAZeroAfterIt) {
    lab::UsbBus bus;
    bus.Plug();
    const std::filesystem::path file = lab::NewFolder() / "Image.gif";
    EXPECT_EQ(DeviceProtocolUSB(L"USB001", 0).GetDeviceImage(file), DEVICEPROTOCOL_TIMEOUT) << "no device library";
    DeviceLibraryDouble library;
    EXPECT_EQ(DeviceProtocolUSB(L"USB002", 0).GetDeviceImage(file), DEVICEPROTOCOL_BAD_REPLY);
    EXPECT_FALSE(std::filesystem::exists(file));

    library.Announce(16, "GIF89a");
    EXPECT_EQ(DeviceProtocolUSB(L"USB001", 0).GetDeviceImage(file), DEVICEPROTOCOL_SUCCESS);
    EXPECT_EQ(e2e::ReadBytes(file), std::string("GIF89a\0", 7));
}

TEST(UsbTransports, FindAPrinterByPortOrBySerialNumber) {
    lab::UsbBus bus;
    bus.Plug({.serial = L"A", .deviceId = "MDL:first;", .portNumber = 7});
    bus.Plug({.serial = L"B", .deviceId = "MDL:second;", .portNumber = 123});
    const auto identifierOf = [](const wchar_t* name, USBNaming naming) {
        USBControlIO device(name, 3000, naming);
        return device.Initialize() ? device.GetDeviceID().substr(2) : L"none";
    };
    EXPECT_EQ(identifierOf(L"USB007", USBNaming::PortName), L"MDL:first;");
    EXPECT_EQ(identifierOf(L"B", USBNaming::SerialNumber), L"MDL:second;");
    for (const wchar_t* name : {L"usb007", L"USB7", L"07", L""}) {
        EXPECT_EQ(identifierOf(name, USBNaming::PortName), L"none") << name;
    }
    EXPECT_EQ(GetSerialNumberFromPortName(L"usb007"), L"A");
    EXPECT_EQ(GetSerialNumberFromPortName(L"USB123"), L"B");
    EXPECT_EQ(GetSerialNumberFromPortName(L"USB001"), std::nullopt);
}

// A printer without one has the string index 0; one whose request fails may have any.
TEST(UsbTransports, TellASerialNumberThatCouldNotBeReadFromNone) {
    constexpr DWORD kIoctlGetDescriptor = 0x220410;
    lab::UsbBus bus;
    bus.Plug({.serial = L"", .portNumber = 1});
    bus.Plug({.serial = L"ZX1", .portNumber = 2});
    EXPECT_EQ(GetSerialNumberFromPortName(L"USB001"), L"");
    EXPECT_EQ(GetSerialNumberFromPortName(L"USB002"), L"ZX1");
    bus.Tamper(kIoctlGetDescriptor, [](lab::UsbAnswer& answer) { answer = lab::UsbAnswer::Failure(); });
    EXPECT_EQ(GetSerialNumberFromPortName(L"USB001"), L"");
    EXPECT_EQ(GetSerialNumberFromPortName(L"USB002"), std::nullopt);
    std::wstring serialNumber = L"before";
    EXPECT_EQ(DeviceProtocolUSB(L"USB002", 3000).GetSerialNumber(serialNumber), DEVICEPROTOCOL_BAD_REPLY);
    EXPECT_EQ(DeviceProtocolUSB(L"USB003", 3000).GetSerialNumber(serialNumber), DEVICEPROTOCOL_BAD_REPLY);
    EXPECT_EQ(serialNumber, L"before");
}

TEST(UsbTransports, OpenOnceAndTryAFailedCloseAgain) {
    lab::UsbBus bus;
    bus.Plug({.product = L"", .serial = L"A"});
    DeviceLibraryDouble library;
    library.failingCall = 2;
    BulkUSBDevMon device(L"A", USBNaming::SerialNumber);
    EXPECT_EQ(device.OpenDevice(), BulkResult::Failure) << "not loaded";
    EXPECT_EQ(device.CloseDevice(), BulkResult::Success);
    ASSERT_EQ(device.LoadDriver(), BulkResult::Success);
    EXPECT_EQ(device.OpenDevice(), BulkResult::Success);
    EXPECT_EQ(device.OpenDevice(), BulkResult::Success);
    EXPECT_EQ(device.CloseDevice(), BulkResult::Failure);
    EXPECT_EQ(device.CloseDevice(), BulkResult::Success);
    EXPECT_THAT(library.calls,
                ElementsAre("acquire 128", "open 2 4 4617 1 (null)", "close 2", "release 128", "close 2"));
}

}  // namespace
}  // namespace deviceiolib
