/*
 * Checks the search for USB printers on a simulated bus that each test builds from controllers,
 * hubs and devices. A search walks each controller's ports, reads names, descriptors and registry
 * values, asks for the identifiers, and gives the entries to a vector or a functor. Tamper alters
 * a driver's answers and Before makes a system call fail, so the tests can tell which faults cost
 * a detail, a device, a controller or the whole search. The bus must be set up before the search
 * runs, as it is read anew each time.
 */
#include "Cmn/USBSDK/BusFixture.h"
#include "platform/RegKey.h"

namespace QuorvelFramework::USBSDK {
namespace {

using lab::UsbAnswer;
using platform::Bytes;
using testing::ElementsAre;
using testing::IsEmpty;

// Tamper picks the answers to alter by these control codes. A code that differs from the one the
// finder sends would leave the answers as they are, and the test would check the ordinary path.
constexpr DWORD kHubInformation = 0x220408;
constexpr DWORD kConnectionInformation = 0x22040C;
constexpr DWORD kDescriptor = 0x220410;
constexpr DWORD kConnectionName = 0x220414;
constexpr DWORD kDriverKeyName = 0x220420;
constexpr DWORD kConnectionInformationEx = 0x220448;
constexpr DWORD kParallelId = 0x16000C;
constexpr DWORD kParallelIdSize = 0x160010;
constexpr DWORD kPrinterId = 0x220034;
constexpr DWORD kOtherId = 0x232420;
constexpr DWORD kVendorGet = 0x22003C;

using UsbFinder = BusFixture;

void Refuse(UsbAnswer& answer) {
    answer = UsbAnswer::Failure();
}

// Takes the place of an earlier change to the same request, so that the driver's own answer comes
// through again.
void LeaveAlone(UsbAnswer& /*answer*/) {}

// The bytes are copied into the change because it runs later, during a search, when the viewed
// text may be gone.
auto AnswerWith(std::string_view bytes) {
    return [copy = Bytes(bytes.begin(), bytes.end())](UsbAnswer& answer) { answer = {copy}; };
}

// Keeps the order of the entries, so a comparison with the result also checks the order of the
// walk.
std::vector<std::wstring> SerialsOf(const std::vector<SUSBDeviceEntry>& entries) {
    std::vector<std::wstring> serials;
    for (const SUSBDeviceEntry& entry : entries) {
        serials.push_back(entry.getDescriptorInfo().serialNumber);
    }
    return serials;
}

TEST(UsbFinderOnTheRealSystem, FindsNothingWithoutDevices) {
    // Starting with one entry shows that the search empties the vector even when it finds nothing.
    std::vector<SUSBDeviceEntry> entries(1);
    EXPECT_EQ(SUSBDeviceFinder::FindAllDevices(entries), SUSBResult::Success);
    EXPECT_THAT(entries, IsEmpty());
}

TEST_F(UsbFinder, ListsACompositePrinterBehindTwoHubs) {
    // The mouse and the flatbed, a scanner that does not print, must both stay out of the result.
    bus.AddController(L"usbehci").Plug({.serial = L"mouse", .printer = false});
    lab::UsbHub& hub = bus.AddController(L"usbxhci").AddHub().AddHub();
    hub.LeavePortEmpty();
    hub.Plug({.serial = L"flatbed", .printer = false, .scanner = true});
    lab::UsbDevice& printer = hub.Plug({.vendorId = 0x1234,
                                        .productId = 0xABCD,
                                        .product = L"Drucker f\u00FCr alle",
                                        .serial = L"Z9",
                                        .deviceId = "MFG:Quorvel;CMD:PCL,EXT;MDL:Gr\xC3\xBCn;",
                                        .extendedDeviceId = "EXTID:7;",
                                        .scanner = true,
                                        .portNumber = 12});

    const SUSBDeviceEntry entry = FindOnly();
    const SUSBDescriptorInfo& descriptor = entry.getDescriptorInfo();
    EXPECT_EQ(descriptor.vendorId, 0x1234);
    EXPECT_EQ(descriptor.productId, 0xABCD);
    EXPECT_EQ(descriptor.serialNumber, L"Z9");
    EXPECT_EQ(descriptor.product, L"Drucker f\u00FCr alle");
    EXPECT_EQ(descriptor.manufacturer, L"Quorvel");
    EXPECT_EQ(descriptor.configurationCount, 1);
    EXPECT_EQ(entry.getDevicePath(), printer.DevicePath());
    // The identifier has 34 bytes, as the umlaut takes two in UTF-8, and its length counts its own
    // two bytes as well: 36 is 0x0024. The zero byte is shown as "*" and 0x24 as "$".
    EXPECT_EQ(entry.getDeviceId(), L"*$MFG:Quorvel;CMD:PCL,EXT;MDL:Gr\u00FCn;");
    EXPECT_EQ(entry.getExtendedDeviceId(), L"EXTID:7;");
    EXPECT_EQ(entry.getMiscInfo().at(L"Base Name").text, L"USB");
    EXPECT_EQ(entry.getMiscInfo().at(L"Port Number").number, 12U);
    EXPECT_EQ(entry.getMiscInfo().at(L"Host controller").text, L"usbxhci");
    EXPECT_TRUE(entry.isFound());
    // One request, for 255 bytes, is enough to get the extended identifier.
    EXPECT_THAT(printer.VendorRequests(), ElementsAre(lab::UsbVendorRequest{0xE0, 0x0100, 0, 255}));
}

TEST_F(UsbFinder, WalksPortsInOrderAndDepthFirst) {
    lab::UsbHub& root = bus.AddController();
    lab::UsbDevice& first = root.Plug({.serial = L"1", .composite = false});
    // The hub sits between "1" and "4", and what hangs below it must come before "4". Its own
    // first port holds a further hub, so "2" comes before "3".
    lab::UsbHub& hub = root.AddHub();
    root.Plug({.serial = L"4"});
    root.AddHub();
    hub.AddHub().Plug({.serial = L"2"});
    hub.Plug({.serial = L"3"});
    bus.AddController().Plug({.serial = L"5"});

    const auto entries = FindAll();
    EXPECT_THAT(SerialsOf(entries), ElementsAre(L"1", L"2", L"3", L"4", L"5"));
    // The number is read from the registry and is not the place on the hub: "4" follows the first
    // device and a hub on the root, yet has 2, being the second device plugged in.
    EXPECT_EQ(entries.at(3).getMiscInfo().at(L"Port Number").number, 2U);
    first.Unplug();
    EXPECT_THAT(SerialsOf(FindAll()), ElementsAre(L"2", L"3", L"4", L"5"));
}

TEST_F(UsbFinder, WalksHubsDownToTheLastTierThatMayHoldOne) {
    // Tier 1 is the root hub's; every hub below it adds one. A device may sit in tier 7, a hub only up to tier 6.
    std::vector<lab::UsbHub*> hubs = {&bus.AddController()};
    // After the loop, index i holds the hub of tier i + 1, and the last one is in tier 7, where no
    // hub is walked any more.
    for (int tier = 2; tier <= 7; ++tier) {
        hubs.back()->Plug({.serial = std::to_wstring(tier)});
        hubs.push_back(&hubs.back()->AddHub());
    }
    // This device would be in tier 8 and is not listed. The two after it show that the walk goes
    // on with the remaining ports of the upper hubs once it has turned back.
    hubs.back()->Plug({.serial = L"8"});
    hubs.at(5)->Plug({.serial = L"7 after"});
    hubs.front()->Plug({.serial = L"2 after"});

    const LogCapture log;
    EXPECT_THAT(SerialsOf(FindAll()), ElementsAre(L"2", L"3", L"4", L"5", L"6", L"7", L"7 after", L"2 after"));
    EXPECT_TRUE(log.contains(SLogLevel::Warn, L"is below the last tier of hubs"));
}

TEST_F(UsbFinder, WalksAHubThatReportsItselfOnlyOnce) {
    lab::UsbHub& root = bus.AddController();
    lab::UsbHub& hub = root.AddHub();
    hub.Plug({.serial = L"before"});
    // Without a check against the hubs above it, the walk would enter the same hub again from this
    // port and list "before" once more on each tier.
    hub.ReportItself();
    hub.Plug({.serial = L"after"});
    root.ReportItself();
    root.Plug({.serial = L"root"});

    const LogCapture log;
    // The port is skipped with a warning, and the ports behind it are still walked, in the inner
    // hub and in the root.
    EXPECT_THAT(SerialsOf(FindAll()), ElementsAre(L"before", L"after", L"root"));
    EXPECT_TRUE(log.contains(SLogLevel::Warn, L"is one of its own parents"));
}

TEST_F(UsbFinder, ListsABusyPrinterWithoutItsIdentifiers) {
    lab::UsbDevice& busy = bus.Plug({.serial = L"busy"});
    bus.Plug({.serial = L"idle"});
    busy.SetBusy(true);

    const auto entries = FindAll();
    ASSERT_THAT(SerialsOf(entries), ElementsAre(L"busy", L"idle"));
    // A device in use cannot be asked, so both identifiers stay empty, but it is still listed and
    // counts as operable. No vendor request reaches it.
    EXPECT_EQ(entries[0].getDeviceId(), L"");
    EXPECT_EQ(entries[0].getExtendedDeviceId(), L"");
    EXPECT_TRUE(entries[0].isOperable());
    EXPECT_THAT(busy.VendorRequests(), IsEmpty());
    EXPECT_EQ(entries[1].getExtendedDeviceId(), L"EXTID:1;");
}

TEST_F(UsbFinder, KeepsIdentifiersOfEveryLengthUpToTheCut) {
    // The two characters in front stand for the length plus two, high byte first. 63 gives 65,
    // 0x0041, so "*A"; 125 gives 127, 0x7F, just past the printable bytes, so "**"; 319 gives 321,
    // 0x0141, so "*A" again.
    const std::pair<std::size_t, std::wstring> cases[] = {
        {8, L"**"}, {63, L"*A"}, {125, L"**"}, {126, L"**"}, {253, L"**"}, {254, L"**"}, {319, L"*A"},
    };
    for (const auto& [size, prefix] : cases) {
        bus.Plug({.deviceId = std::string(size, 'x')});
    }
    const auto entries = FindAll();
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const auto& [size, prefix] = cases[index];
        // The cut at 255 counts the two characters in front: 253 just fits, 254 loses one "x".
        EXPECT_EQ(entries[index].getDeviceId(), (prefix + std::wstring(size, L'x')).substr(0, 255)) << size;
    }
}

TEST_F(UsbFinder, TriesTheThreeIdentifierRequestsInTurn) {
    using std::string_view_literals::operator""sv;
    bus.Plug({.deviceId = "second"});
    // The suffix makes the view count the zero byte. A plain literal would end at it and give an
    // empty answer.
    bus.Tamper(kOtherId, AnswerWith("\0third"sv));
    bus.Tamper(kParallelId, AnswerWith(std::string(600, 'p')));
    // The bytes are 0x012C, so 300 of the 600 bytes are taken as the identifier.
    bus.Tamper(kParallelIdSize, AnswerWith("\x2C\x01\0\0"sv));
    EXPECT_EQ(FindOnly().getDeviceId(), std::wstring(300, L'p'));
    bus.Tamper(kParallelId, AnswerWith("MFG:\xFF"));
    // The byte 0xFF is not valid UTF-8, so the identifier is empty. The next request is not tried,
    // as this one did give an answer.
    EXPECT_EQ(FindOnly().getDeviceId(), L"");
    bus.Tamper(kParallelId, AnswerWith(""));
    // An empty answer, unlike an unreadable one, leads on to the next request. Its length of 6 + 2
    // = 8 has no printable byte, hence "**".
    EXPECT_EQ(FindOnly().getDeviceId(), L"**second");
    bus.Tamper(kPrinterId, Refuse);
    // The third answer has no length in front, so only its leading zero is replaced.
    EXPECT_EQ(FindOnly().getDeviceId(), L"*third");
    bus.Tamper(kOtherId, Refuse);
    EXPECT_EQ(FindOnly().getDeviceId(), L"");
}

TEST_F(UsbFinder, AsksOnlyWillingDevicesForAnExtendedIdentifier) {
    // EXTX is not the command EXT, so this printer must not be sent a request that it may not
    // know.
    lab::UsbDevice& plain = bus.Plug({.deviceId = "MFG:Acme;CMD:PCL,EXTX;"});
    bus.Plug({.extendedDeviceId = std::string(300, 'e')});
    bus.Plug({.extendedDeviceId = std::string("cut\0here", 8)});
    // A device that does not answer costs the search a time-out and its extended identifier, but
    // keeps its entry.
    bus.Plug().OnVendorRequest(0xE0, [](const auto&) { return UsbAnswer::Silence(); });

    const LogCapture log;
    const auto entries = FindAll();
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_THAT(plain.VendorRequests(), IsEmpty());
    // The text is limited to the 255 bytes asked for, and in the next entry it ends at the zero
    // byte.
    EXPECT_EQ(entries[1].getExtendedDeviceId(), std::wstring(255, L'e'));
    EXPECT_EQ(entries[2].getExtendedDeviceId(), L"cut");
    EXPECT_EQ(entries[3].getExtendedDeviceId(), L"");
    EXPECT_TRUE(log.contains(SLogLevel::Warn, L"Cannot get external device ID: TIMEOUT"));
}

TEST_F(UsbFinder, GivesEmptyTextsForStringsThatAreMissingOrUnreadable) {
    bus.Plug({.serial = L""});
    EXPECT_EQ(FindOnly().getDescriptorInfo().serialNumber, L"");
    EXPECT_EQ(FindOnly().getDescriptorInfo().product, L"X1 Series");
    // Refused descriptors cost only the texts; the device is found all the same.
    bus.Tamper(kDescriptor, Refuse);
    EXPECT_EQ(FindOnly().getDescriptorInfo().product, L"");
}

TEST_F(UsbFinder, FallsBackOnTheOlderConnectionRequest) {
    bus.Plug();
    bus.Tamper(kConnectionInformationEx, Refuse);
    EXPECT_EQ(FindOnly().getDescriptorInfo().vendorId, 0x1209);
    // With both requests refused nothing is known about what is on the port, so no device is
    // listed, and the search does not fail.
    bus.Tamper(kConnectionInformation, Refuse);
    EXPECT_THAT(FindAll(), IsEmpty());
}

TEST_F(UsbFinder, BelievesNoLengthThatADriverReports) {
    bus.AddController().AddHub().Plug();
    for (const DWORD code : {kHubInformation, kConnectionInformationEx, kConnectionName, kDescriptor, kPrinterId,
                             kVendorGet, kDriverKeyName}) {
        bus.Tamper(code, [code](UsbAnswer& answer) {
            // The driver claims to have written about 2 GB. Whoever trusted this count would read
            // far beyond the buffer, so the results below must equal those of honest answers.
            answer.claimedCount = 0x7FFFFFFF;
            if (code == kDriverKeyName) {
                // This record also carries a size of its own at offset 4, which is made just as
                // false.
                platform::StoreLittleEndian<uint32_t>(&answer.bytes.at(4), 0xFFFFFFF0);
            }
        });
    }
    const SUSBDeviceEntry entry = FindOnly();
    EXPECT_EQ(entry.getDescriptorInfo().serialNumber, L"ZX123");
    // The identifier has 31 bytes and 2 for the length, so 33, 0x21, shown as "!".
    EXPECT_EQ(entry.getDeviceId(), L"*!MFG:Quorvel;CMD:PCL,EXT;MDL:X1;");
    EXPECT_EQ(entry.getExtendedDeviceId(), L"EXTID:1;");
}

TEST_F(UsbFinder, DropsOnlyTheControllerWithABrokenHub) {
    lab::UsbHub& broken = bus.AddController();
    // This printer is on the port before the broken hub, so it has been passed when the fault
    // shows; it must be dropped all the same.
    broken.Plug({.serial = L"dropped"});
    broken.AddHub();
    bus.AddController().Plug({.serial = L"kept"});

    // The changes are, in turn, a refusal, a huge size through its top byte at offset 7, an answer
    // cut in the middle of the size, and a name whose first character is wrong, so that the hub
    // cannot be opened.
    const std::pair<std::function<void(UsbAnswer&)>, const wchar_t*> cases[] = {
        {Refuse, L"IOCTL_USB_GET_NODE_CONNECTION_NAME failed"},
        {[](UsbAnswer& answer) { answer.bytes.at(7) = 0x7F; }, L"GetExternalHubName: ioctrl sizeof mismatch"},
        {[](UsbAnswer& answer) { answer.bytes.resize(5); }, L"GetExternalHubName: ioctrl sizeof mismatch"},
        {[](UsbAnswer& answer) { answer.bytes.at(8) = '?'; }, L"can't create hub file '\\\\.\\?SB#HUB"},
    };
    for (const auto& [change, message] : cases) {
        const LogCapture log;
        bus.Tamper(kConnectionName, change);
        EXPECT_THAT(SerialsOf(FindAll()), ElementsAre(L"kept")) << message;
        EXPECT_TRUE(log.contains(SLogLevel::Error, message)) << message;
        EXPECT_TRUE(log.contains(SLogLevel::Warn, L"controller ret = UNKNOWN"));
    }
    // With the answer left alone both controllers are listed again, so a failure is not remembered
    // from one search to the next.
    bus.Tamper(kConnectionName, LeaveAlone);
    EXPECT_EQ(FindAll().size(), 2U);
}

TEST_F(UsbFinder, SurvivesTheFailureOfEachSystemCall) {
    struct Case {
        const char* function;
        int failingCall;
        SUSBResult result;
        std::size_t found;
        const wchar_t* message;
    };
    constexpr SUSBResult kSuccess = SUSBResult::Success;
    // A failure to list the host controllers ends the search with Unknown. Later ones leave it at
    // Success: where 1 is found the printer has lost only a detail, where 0 is found the step was
    // needed to reach or identify it.
    constexpr Case kCases[] = {
        {"SetupDiGetClassDevsW", 1, SUSBResult::Unknown, 0, L"SetupDiGetClassDevs failed with error 0x1F: "},
        {"SetupDiGetClassDevsW", 2, kSuccess, 0, L"device classes enumeration error 0x1F"},
        {"SetupDiGetClassDevsW", 3, kSuccess, 0, L"device interfaces enumeration error 0x1F"},
        {"SetupDiGetDeviceInterfaceDetailW", 1, SUSBResult::Unknown, 0, L"can't get device info length"},
        {"SetupDiGetDeviceInterfaceDetailW", 2, SUSBResult::Unknown, 0, L"can't get device info"},
        {"SetupDiGetDeviceInterfaceDetailW", 3, kSuccess, 0, L"detail retrieval error 0x1F"},
        {"SetupDiEnumDeviceInfo", 1, kSuccess, 1, L"can't get host controller devinfo data"},
        {"SetupDiGetDeviceRegistryPropertyW", 2, kSuccess, 1, L"can't get host controller service name"},
        {"SetupDiGetDeviceInstanceIdW", 1, kSuccess, 0, L"device instance id retrieval error 0x1F"},
        {"SetupDiOpenDeviceInterfaceRegKey", 1, kSuccess, 1, L"SetupDiOpenDeviceInterfaceRegKey error 0x1F"},
        {"CM_Get_Parent", 1, kSuccess, 0, L"GetChildDevicePath: device instance id 'USB\\VID_1209"},
        {"CreateFileW", 1, kSuccess, 0, L"can't create host controller file"},
        {"CreateFileW", 3, kSuccess, 1, L"can't create device file"},
        {"CreateFileW", 4, kSuccess, 1, L"Cannot open device: IO_ERROR"},
        {"DeviceIoControl", 2, kSuccess, 0, L"IOCTL_USB_GET_ROOT_HUB_NAME failed"},
        {"DeviceIoControl", 3, kSuccess, 0, L"error obtaining node info"},
    };
    bus.Plug();
    for (const Case& test : kCases) {
        SCOPED_TRACE(testing::Message() << test.function << ", call " << test.failingCall);
        // The copy of the number counts down inside the hook, so one call fails and the later ones
        // pass: 3 becomes 2, 1, 0, and then negative. ERROR_GEN_FAILURE is the 0x1F in the
        // messages.
        bus.Before(test.function, [left = test.failingCall]() mutable { return --left == 0 ? ERROR_GEN_FAILURE : 0; });
        const LogCapture log;
        std::vector<SUSBDeviceEntry> entries;
        EXPECT_EQ(SUSBDeviceFinder::FindAllDevices(entries), test.result);
        EXPECT_EQ(entries.size(), test.found);
        EXPECT_TRUE(log.contains(SLogLevel::Error, test.message));
        // Whichever step fails, the handles opened before it must have been closed.
        EXPECT_EQ(bus.OpenHandles(), 0U);
    }
}

TEST_F(UsbFinder, ReadsThePortNumberInEveryRegistryForm) {
    using Kind = SMiscInfoValue::Kind;
    // A big-endian 0, 0, 0, 5 is 5, and the eight bytes are 2 * 2^32 + 1 = 0x200000001. Text needs
    // no terminator, and a number that is too short is filled up with zeros. Six bytes are too
    // many for 32 bits, and binary data has no form here, so both are left out.
    const struct {
        DWORD type;
        Bytes data;
        std::optional<SMiscInfoValue> expected;
    } cases[] = {
        {REG_DWORD_BIG_ENDIAN, {0, 0, 0, 5}, {{Kind::Number32, 5}}},
        {REG_QWORD, {1, 0, 0, 0, 2, 0, 0, 0}, {{Kind::Number64, 0x200000001}}},
        {REG_EXPAND_SZ, {'4', 0, '2', 0}, {{Kind::Text, 0, L"42"}}},
        {REG_DWORD, {7}, {{Kind::Number32, 7}}},
        {REG_DWORD, {1, 2, 3, 4, 5, 6}, std::nullopt},
        {REG_BINARY, {1, 0, 0, 0}, std::nullopt},
    };
    const auto key = platform::RegKey::Create(HKEY_LOCAL_MACHINE, bus.Plug().RegistryPath());
    for (const auto& [type, data, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(data));
        ASSERT_EQ(key->Write(L"Port Number", type, data), ERROR_SUCCESS);
        const SMiscInfo values = FindOnly().getMiscInfo();
        // A value that cannot be read is left out alone; the other values of the key stay.
        EXPECT_TRUE(values.contains(L"Base Name"));
        ASSERT_EQ(values.contains(L"Port Number"), expected.has_value());
        if (expected) {
            const SMiscInfoValue& value = values.at(L"Port Number");
            EXPECT_EQ(std::tie(value.kind, value.number, value.text),
                      std::tie(expected->kind, expected->number, expected->text));
        }
    }
}

TEST_F(UsbFinder, StopsWhenTheFunctorSaysSo) {
    struct : SUSBDeviceFinder::SFunctor {
        // The count is raised before it is compared, so the first call already returns false and
        // ends the search.
        bool operator()(const SUSBDeviceEntry& /*entry*/) override { return ++calls == 0; }
        int calls = 0;
    } functor;
    bus.Plug();
    lab::UsbDevice& second = bus.Plug();
    bus.AddController().Plug();
    EXPECT_EQ(SUSBDeviceFinder::FindAllDevices(functor), SUSBResult::Success);
    EXPECT_EQ(functor.calls, 1);
    // The second printer has not been asked for anything, so an entry is handed over before the
    // next device's extended identifier is fetched. Stopping early counts as success.
    EXPECT_THAT(second.VendorRequests(), IsEmpty());
}

TEST_F(UsbFinder, FindsTheDevicesThatMeetEveryCriterion) {
    bus.Plug({.vendorId = 1, .productId = 10, .manufacturer = L"M", .product = L"P", .serial = L"a"});
    bus.Plug({.vendorId = 1, .productId = 20, .manufacturer = L"N", .product = L"P", .serial = L"b"});
    const std::wstring path =
        bus.Plug({.vendorId = 2, .productId = 10, .manufacturer = L"", .product = L"Q", .serial = L"c"}).DevicePath();
    // A zero number or an empty text in the wanted values sets no condition. The vector starts
    // with one entry to show that old content is dropped.
    const auto find = [](const SUSBDescriptorInfo& wanted, const SString& devicePath = {}) {
        std::vector<SUSBDeviceEntry> entries(1);
        EXPECT_EQ(SUSBDeviceFinder::FindDevices(wanted.vendorId, wanted.productId, wanted.serialNumber, wanted.product,
                                                wanted.manufacturer, devicePath, entries),
                  SUSBResult::Success);
        return SerialsOf(entries);
    };
    EXPECT_THAT(find({}), ElementsAre(L"a", L"b", L"c"));
    EXPECT_THAT(find({.vendorId = 1}), ElementsAre(L"a", L"b"));
    // The product number alone would fit "a" and "c"; both conditions must hold, which leaves "a".
    EXPECT_THAT(find({.productId = 10, .product = L"P"}), ElementsAre(L"a"));
    EXPECT_THAT(find({.manufacturer = L"N"}), ElementsAre(L"b"));
    EXPECT_THAT(find({.serialNumber = L"b"}), ElementsAre(L"b"));
    // Serial numbers are compared with regard to case.
    EXPECT_THAT(find({.serialNumber = L"B"}), IsEmpty());
    EXPECT_THAT(find({}, path), ElementsAre(L"c"));
}

}  // namespace
}  // namespace QuorvelFramework::USBSDK
