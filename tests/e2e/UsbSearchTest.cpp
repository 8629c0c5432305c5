// The exports that find USB printers without a window, on the simulated bus.
#include <gmock/gmock.h>

#include "e2e/support/Block.h"
#include "lab/Lab.h"
#include "lab/Printer.h"
#include "lab/UsbBus.h"
#include "platform/DeviceFile.h"
#include "platform/Thread.h"

namespace {

using e2e::Block;
using testing::ElementsAre;

class UsbSearch : public testing::Test {
protected:
    // This body runs after the test's locals are gone but before the fixture's members are
    // destroyed, so the bus can still count a handle that a search left open.
    ~UsbSearch() override { EXPECT_EQ(m_bus.OpenHandles(), 0u); }

    // Only the second has a scanner, so a search must pair the scanner with the right printer. The
    // angle brackets in the first name have to survive the XML of the results.
    void PlugTwo() {
        m_bus.Plug({.productId = 0x00AB, .product = L"Laser <5>", .serial = L"FIRST"});
        m_bus.Plug({.productId = 0x00CD, .product = L"Office 9", .serial = L"SECOND", .scanner = true});
    }

    // GetModuleHandleW finds only a module that is already loaded and adds no reference to it, so
    // the DLL has to be in the process before a test starts.
    lab::UsbBus m_bus{GetModuleHandleW(L"Scoutwin.dll")};
    Block m_list;
};

TEST_F(UsbSearch, ListsWhatIsPluggedInAndNothingFromTheNetwork) {
    const lab::Printer networkPrinter;
    EXPECT_EQ(GetConnectedUSBDevices(m_list.Variable()), SCOUTWIN_OK);
    // An empty bus counts as a success that hands back no document at all.
    EXPECT_TRUE(m_list.IsNull());

    PlugTwo();
    ASSERT_EQ(GetConnectedUSBDevices(m_list.Variable()), SCOUTWIN_OK);
    lab::Strings summaries;
    for (const e2e::Element& device : m_list.Document().children) {
        summaries.push_back(device["ipaddress"] + '|' + device["modelname"] + '|' + device["serialnumber"] + '|' +
                            device["vid"] + '|' + device["pid"] + '|' + device["iotype"]);
    }
    EXPECT_THAT(summaries, testing::UnorderedElementsAre("USB001|Laser <5>|FIRST|0x1209|0x00ab|Local",
                                                         "USB002|Office 9|SECOND|0x1209|0x00cd|Local"));
}

TEST_F(UsbSearch, APrinterIsFoundByPortOrModelWithItsOwnScanner) {
    PlugTwo();
    // A port or a model name must match whole, in either case: "OFFICE 9" finds "Office 9",
    // "Office" finds nothing. A list of one empty string means a printer without a scanner, an
    // empty list means no printer.
    const struct {
        const wchar_t* asked;
        lab::Strings serials;
        lab::Strings scannerPorts;
    } cases[] = {
        {L"usb001", {"FIRST"}, {""}}, {L"USB002", {"SECOND"}, {R"(\\.\Usbscan0)"}},
        {L"USB003", {}, {}},          {L"OFFICE 9", {"SECOND"}, {R"(\\.\Usbscan0)"}},
        {L"Office", {}, {}},
    };
    for (const auto& lookup : cases) {
        const wchar_t* const options = L"<option><searchusbscanner>1</searchusbscanner></option>";
        ASSERT_EQ(GetLocalDeviceInformation(lookup.asked, options, m_list.Variable()), SCOUTWIN_OK);
        EXPECT_EQ(m_list.Each("serialnumber"), lookup.serials) << lookup.asked;
        EXPECT_EQ(m_list.Each("scannerport"), lookup.scannerPorts) << lookup.asked;
    }
}

TEST_F(UsbSearch, APortIsAnAddressLikeAnyOther) {
    const lab::Printer networkPrinter;
    PlugTwo();
    ASSERT_EQ(GetDeviceInformation(L"usb002", m_list.Variable(), nullptr), SCOUTWIN_OK);
    EXPECT_THAT(m_list.Each("scannerport"), ElementsAre(R"(\\.\Usbscan0)"));

    // The answers keep the order of the request, and a port comes back in capitals however it was
    // asked for.
    const wchar_t* const ports = L"<ports><port>usb002</port><port>198.18.0.10</port><port>USB001</port></ports>";
    ASSERT_EQ(GetMultiDeviceInformation(ports, nullptr, m_list.Variable(), nullptr, FALSE), SCOUTWIN_OK);
    EXPECT_THAT(m_list.Each("ipaddress"), ElementsAre("USB002", "198.18.0.10", "USB001"));
}

TEST_F(UsbSearch, AScannerThatNeverAnswersDoesNotHoldUpTheSearch) {
    lab::UsbDevice& device = m_bus.Plug({.serial = L"SILENT", .scanner = true});
    m_bus.Tamper(platform::kIoctlScannerGetDescriptor,
                 [](lab::UsbAnswer& answer) { answer = lab::UsbAnswer::Silence(); });

    int result = -1;
    // The call gets its own thread because it might not return. The lambda writes to locals of
    // this function, so the thread must be joined before they go.
    platform::Thread call([&] {
        const wchar_t* const options = L"<option><searchusbscanner>1</searchusbscanner></option>";
        result = GetLocalDeviceInformation(L"USB001", options, m_list.Variable());
    });
    const bool ended = lab::Eventually([&] { return !call.IsRunning(); });
    EXPECT_TRUE(ended) << "still waiting for the scanner's descriptor";
    if (!ended) {
        device.Unplug();  // Ends the request, so that the test can end too.
    }
    call.Join();
    ASSERT_EQ(result, SCOUTWIN_OK);
    // Without its ids the scanner can't be told to belong to the printer.
    EXPECT_THAT(m_list.Each("serialnumber"), ElementsAre("SILENT"));
    EXPECT_THAT(m_list.Each("scannerport"), ElementsAre(""));
}

TEST_F(UsbSearch, APrinterIsOnlineOnlyWhileItCanBeAsked) {
    lab::UsbDevice& printer = m_bus.Plug();
    const auto online = [] {
        // Neither TRUE nor FALSE, so a call that succeeds without writing its answer fails the
        // comparison.
        BOOL answer = -1;
        EXPECT_EQ(IsOnlineDevice(L"usb001", nullptr, &answer), SCOUTWIN_OK);
        return answer;
    };
    EXPECT_EQ(online(), 1);
    printer.SetBusy(true);
    EXPECT_EQ(online(), 0);
    // Busy is taken back first, so that the last 0 can come from the unplugging alone.
    printer.SetBusy(false);
    printer.Unplug();
    EXPECT_EQ(online(), 0);
}

}  // namespace
