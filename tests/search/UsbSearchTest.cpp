#include "lab/UsbBus.h"
#include "platform/RegKey.h"
#include "search/SearchTesting.h"

namespace search {
namespace {

using testing::ElementsAre;
using testing::Field;

PrinterList Search(std::wstring_view kind) {
    NetForEachFunctor sink;
    PrinterList records;
    QFWrapper(kVendor).SearchAllPrinters(L"public", kind, records, sink);
    return records;
}

TEST(UsbSearch, FillsTheWholeRecord) {
    lab::UsbBus bus;
    const lab::UsbDevice& printer = bus.Plug({.productId = 0x00A1,
                                              .manufacturer = L"Quorvel Imaging Ltd.",
                                              .deviceId = "CMD:EXT;MODE:FAX;",
                                              .extendedDeviceId = "Größe",
                                              .portNumber = 12});
    const PrinterInfo expected{
        .devicename = L"X1 Series",
        .modelname = L"X1 Series",
        .ipaddress = L"USB012",
        .deviceid = L"**CMD:EXT;MODE:FAX;",
        .ext = L"Größe",
        .serialnumber = L"ZX123",
        .iotype = L"Local",
        .addresscolumn = 3,
        .column1 = L"Quorvel X1 Series",
        .column2 = L"X1 Series",
        .column3 = L"USB012",
        .listedprintername = L"[USB012]X1 Series",
        .drivername = L"X1 Series",
        .printername = L"X1 Series",
        .modeltext = L"X1 Series",
        .devicepath = printer.DevicePath(),
        .port = L"USB012",
        .mode = 1,
        .vid = L"0x1209",
        .pid = L"0x00a1",
        .iodetail = L"printer",
        .vendor = L"Quorvel",
        .productname = L"Quorvel X1 Series",
        .faxcapable = true,
    };
    EXPECT_THAT(Search(L"local"), ElementsAre(expected));
    EXPECT_EQ(bus.OpenHandles(), 0u);
}

TEST(UsbSearch, NamesOneMakersPrintersAfterTheirIdentifier) {
    lab::UsbBus bus;
    bus.Plug({.deviceId = "MFG:Zererer Office;MDL:Z5;CMD:PCL;"});
    const PrinterList records = Search(L"Local");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().productname, L"Zererer Z5");
    EXPECT_EQ(records.front().ext, L"");
}

TEST(UsbSearch, GivesNoPortNameWithoutAPortNumber) {
    lab::UsbBus bus;
    const auto key = platform::RegKey::Create(HKEY_LOCAL_MACHINE, bus.Plug().RegistryPath());
    ASSERT_EQ(RegDeleteValueW(key->Get(), L"Port Number"), ERROR_SUCCESS);
    EXPECT_THAT(Search(L"Local"), ElementsAre(Field(&PrinterInfo::port, L"")));
}

TEST(UsbSearch, ComesFirstAmongAllPrinters) {
    const lab::Printer networkPrinter({.hasIPv6 = false});
    lab::UsbBus bus;
    bus.Plug();
    const auto local = Field(&PrinterInfo::iotype, L"Local");
    const auto network = Field(&PrinterInfo::iotype, L"Network");
    EXPECT_THAT(Search(L"All"), ElementsAre(local, network));
    EXPECT_THAT(Search(L"Local"), ElementsAre(local));
    EXPECT_THAT(Search(L"Network"), ElementsAre(network));
}

}  // namespace
}  // namespace search
