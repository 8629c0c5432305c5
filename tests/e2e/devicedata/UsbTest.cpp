#include <gmock/gmock.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "deviceiolib/DeviceLibraryDouble.h"
#include "e2e/devicedata/Outcome.h"
#include "e2e/support/LibraryCopy.h"
#include "lab/ProcessCounters.h"
#include "lab/UsbBus.h"
#include "platform/Files.h"

#include <shlobj.h>

namespace e2e {
namespace {

using lab::UsbAnswer;
using lab::UsbVendorRequest;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint8_t kKtXmlRequest = 13;
constexpr uint8_t kScanXmlRequest = 29;
constexpr uint8_t kBootCountRequest = 0xAC;
constexpr size_t kChunk = 255;
constexpr USBBULK_INFO kCommands{.cmd1 = {1, 2, 3, 4, 5}, .len1 = 5, .cmd2 = {6, 7}, .len2 = 2};
// The most data of one item that the library takes from a device, and the longest that one call may wait for it.
constexpr uint32_t kLongestData = 8 << 20;
constexpr auto kLongestCall = std::chrono::seconds(30);

UsbAnswer Answer(std::string_view text) {
    return {{text.begin(), text.end()}};
}

// Chunks are always full, and a request beyond the last one fails.
void ServeDocument(lab::UsbDevice& printer, uint8_t request, const std::string& document, size_t failingChunk = 0) {
    printer.OnVendorRequest(request, [=](const UsbVendorRequest& asked) {
        if (asked.value == 0) {
            platform::Bytes size(8, 0xEE);
            platform::StoreBigEndian<uint32_t>(&size[2], document.size());
            return UsbAnswer{size};
        }
        const size_t start = (asked.value - 1) * kChunk;
        const bool fails = start >= document.size() || asked.value == failingChunk || asked.index != asked.value;
        return fails ? UsbAnswer::Failure() : Answer((document + std::string(kChunk, '#')).substr(start, kChunk));
    });
}

size_t CountRequests(const lab::UsbDevice& printer, uint8_t request) {
    const auto all = printer.VendorRequests();
    return std::count_if(all.begin(), all.end(),
                         [request](const UsbVendorRequest& each) { return each.request == request; });
}

TextOutcome Text(int item, int policy = SCOUTWIN_POLICY_DEVICE_ONLY, int check = 0) {
    return CallForText(GetStringDataviaUSB, item, L"USB001", SCOUTWIN_KEY_PORT_NAME, L"USB001", policy, check,
                       L"Vendor", 4000, 0);
}

BytesOutcome Bulk(int type, const USBBULK_INFO& commands = kCommands, const wchar_t* port = L"USB001") {
    return CallForBytes(GetUSBBulkData, port, type, commands, 0);
}

class Usb : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_bus.OpenHandles(), 0u); }

    lab::UsbBus m_bus{GetModuleHandleW(L"Scoutwin.dll")};
};

TEST_F(Usb, AControlRequestGivesExactlyWhatWasTransferred) {
    m_bus.Plug();
    lab::UsbDevice& printer = m_bus.Plug({.serial = L"ZX2"});
    printer.OnVendorRequest(0x42, [](const UsbVendorRequest& asked) { return Answer(std::string(asked.value, 'x')); });
    const auto ask = [](const wchar_t* port, WORD request, WORD length) {
        return CallForBytes(GetUSBControlData, port, USBCONTROL_INFO{0xC1, request, length, 0x0304}, 0);
    };
    EXPECT_EQ(ask(L"USB002", 0x42, 1), GotBytes("x"));
    EXPECT_EQ(printer.VendorRequests().back(), (UsbVendorRequest{0x42, 1, 0x0304, 1024}));
    EXPECT_EQ(ask(L"USB002", 0x42, 1025), GotBytes(std::string(1024, 'x')));
    EXPECT_EQ(ask(L"USB002", 0x42, 0), NoBytes(DEVICEPROTOCOL_INVALID_DATA));
    EXPECT_EQ(ask(L"USB002", 0x43, 1), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_EQ(ask(L"USB003", 0x42, 1), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_EQ(ask(nullptr, 0x42, 1), NoBytes(DEVICEPROTOCOL_TIMEOUT));

    printer.OnVendorRequest(0x43, [](const UsbVendorRequest&) { return UsbAnswer::Silence(); });
    EXPECT_EQ(ask(L"USB002", 0x43, 1), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    printer.SetBusy(true);
    EXPECT_EQ(ask(L"USB002", 0x42, 1), NoBytes(DEVICEPROTOCOL_TIMEOUT));
}

TEST_F(Usb, DocumentsArriveWholeAtEveryLengthAroundTheChunkSize) {
    lab::UsbDevice& printer = m_bus.Plug();
    for (const size_t length : {0, 1, 254, 255, 256, 510, 511}) {
        std::string document(length, ' ');
        std::generate(document.begin(), document.end(), [next = 0]() mutable { return 'a' + next++ % 26; });
        const size_t before = CountRequests(printer, kKtXmlRequest);
        ServeDocument(printer, kKtXmlRequest, document);
        EXPECT_EQ(Text(SCOUTWIN_ITEM_KT_XML), GotText({document.begin(), document.end()})) << length;
        EXPECT_EQ(CountRequests(printer, kKtXmlRequest) - before, 2 + length / kChunk) << length;
    }
    ServeDocument(printer, kScanXmlRequest, std::string(254, 'a') + "\xC3\xA9");
    EXPECT_EQ(Text(SCOUTWIN_ITEM_SCAN_XML), GotText(std::wstring(254, L'a') + L"\u00E9"));
    ServeDocument(printer, kScanXmlRequest, std::string(600, 'a'), 2);
    EXPECT_EQ(Text(SCOUTWIN_ITEM_SCAN_XML), kNoCachedText) << "a chunk failed";
}

TEST_F(Usb, CachedItemsFollowThePrinterOnThePort) {
    lab::UsbDevice& printer = m_bus.Plug({.serial = L"OLD", .extendedDeviceId = "EXT:A,ACC,B;"});
    std::string bootCount = "12";
    printer.OnVendorRequest(kBootCountRequest, [&](const UsbVendorRequest&) { return Answer(bootCount); });
    ServeDocument(printer, kKtXmlRequest, "<kt/>");
    const auto fetches = [&](int check) {
        const size_t before = CountRequests(printer, kKtXmlRequest);
        EXPECT_EQ(Text(SCOUTWIN_ITEM_KT_XML, SCOUTWIN_POLICY_CACHE_IF_VALID, check), GotText(L"<kt/>"));
        return CountRequests(printer, kKtXmlRequest) > before;
    };
    EXPECT_TRUE(fetches(SCOUTWIN_CHECK_BOOT_TIME));
    EXPECT_TRUE(fetches(SCOUTWIN_CHECK_BOOT_TIME)) << "USB has no boot time";
    EXPECT_FALSE(fetches(SCOUTWIN_CHECK_ALL));
    bootCount = "13";
    EXPECT_TRUE(fetches(SCOUTWIN_CHECK_ALL));
    EXPECT_EQ(Text(SCOUTWIN_ITEM_LOCATION), GotText(L""));

    const TextOutcome deviceId = Text(SCOUTWIN_ITEM_DEVICE_ID);
    printer.SetBusy(true);
    EXPECT_FALSE(fetches(SCOUTWIN_CHECK_AGE)) << "a busy printer is not another one";
    EXPECT_EQ(Text(SCOUTWIN_ITEM_DEVICE_ID), GotText(L""));
    EXPECT_EQ(Text(SCOUTWIN_ITEM_DEVICE_ID, SCOUTWIN_POLICY_CACHE_ONLY), deviceId);
    printer.Unplug();
    EXPECT_FALSE(fetches(SCOUTWIN_CHECK_BOOT_TIME));

    m_bus.Plug({.serial = L"NEW", .extendedDeviceId = "EXT:new;", .portNumber = 1});
    EXPECT_EQ(Text(SCOUTWIN_ITEM_KT_XML, SCOUTWIN_POLICY_CACHE_IF_VALID, SCOUTWIN_CHECK_AGE), kNoCachedText);
    EXPECT_EQ(Text(SCOUTWIN_ITEM_EXT_DEVICE_ID), GotText(L"EXT:new;"));
    EXPECT_EQ(Text(SCOUTWIN_ITEM_KT_XML, SCOUTWIN_POLICY_CACHE_ONLY), kNoCachedText);
    EXPECT_EQ(CallForText(GetStringDataviaUSB, SCOUTWIN_ITEM_EXT_DEVICE_ID, nullptr, SCOUTWIN_KEY_SERIAL_NUMBER, L"NEW",
                          SCOUTWIN_POLICY_CACHE_ONLY, 0, L"Vendor", 0, 0),
              GotText(L"EXT:new;"));
}

// A printer whose serial number was not read is neither another one when it is read, nor the same as another.
TEST_F(Usb, ASerialNumberThatWasNotReadNeitherCostsNorPassesOnTheItems) {
    constexpr DWORD kIoctlGetDescriptor = 0x220410;
    bool lost = true;
    m_bus.Tamper(kIoctlGetDescriptor, [&lost](UsbAnswer& answer) {
        if (lost) {
            answer = UsbAnswer::Failure();
        }
    });
    const auto cachedKt = [] { return Text(SCOUTWIN_ITEM_KT_XML, SCOUTWIN_POLICY_CACHE_ONLY); };
    for (const bool replaced : {false, true}) {
        std::filesystem::remove_all(platform::SpecialFolder(CSIDL_COMMON_APPDATA) / L"Vendor" / L"PrinterData");
        lost = true;
        lab::UsbDevice& printer = m_bus.Plug({.serial = L"ZX1", .deviceId = "MFG:Quorvel;MDL:X1;", .portNumber = 1});
        ServeDocument(printer, kKtXmlRequest, "<kt/>");
        ASSERT_EQ(Text(SCOUTWIN_ITEM_KT_XML), GotText(L"<kt/>"));
        if (replaced) {
            printer.Unplug();
            m_bus.Plug({.serial = L"ZX2", .deviceId = "MFG:Quorvel;MDL:X2;", .portNumber = 1});
        }
        lost = false;
        ASSERT_EQ(Text(SCOUTWIN_ITEM_EXT_DEVICE_ID).first, SCOUTWIN_OK);
        EXPECT_EQ(cachedKt(), replaced ? kNoCachedText : GotText(L"<kt/>")) << replaced;
        if (!replaced) {
            printer.Unplug();
        }
    }
}

TEST_F(Usb, TheCapabilitiesAndThePictureComeByBulkCommands) {
    m_bus.Plug({.serial = L"ZX2", .portNumber = 2});
    m_bus.Plug({.productId = 9, .portNumber = 1});
    DeviceLibraryDouble library;
    library.Announce(10, "<\xC3\xA9/>", 256);
    EXPECT_EQ(Text(SCOUTWIN_ITEM_CAP_XML), GotText(L"<\u00E9/>"));
    EXPECT_THAT(
        library.calls,
        ElementsAre("acquire 128", "open 2 4 4617 9 X1 Series", "write 1B24F400000000000000 in 4000", "read 10 in 5000",
                    "write 1B24F401000000000000 in 4000", "read 256 in 4000", "close 2", "release 128"));

    library.Announce(16, "GIF89a");
    for (const int policy : {SCOUTWIN_POLICY_DEVICE_ONLY, SCOUTWIN_POLICY_CACHE_ONLY}) {
        EXPECT_EQ(CallForBytes(GetBinaryDataviaUSB, SCOUTWIN_ITEM_DEVICE_IMAGE, L"USB001", SCOUTWIN_KEY_MODEL, L"X1",
                               policy, 0, L"Vendor", 0, 0),
                  GotBytes({"GIF89a\0", 7}));
    }
    EXPECT_THAT(library.calls, testing::Contains("write 1B910000000000030000000100000000 in 5000"));
}

TEST_F(Usb, ABulkExchangeGivesBytesOrText) {
    m_bus.Plug();
    DeviceLibraryDouble library;
    const std::string data("AB\0C", 4);
    library.Announce(5, data);
    EXPECT_EQ(Bulk(USBBULK_ONE_COMMAND), GotBytes(data + '\0'));
    library.calls.clear();
    library.Announce(5, data);
    EXPECT_EQ(Bulk(7), GotBytes("AB"));
    EXPECT_THAT(library.calls, ElementsAre("acquire 128", testing::_, "write 0102030405 in 3000", "read 5 in 3000",
                                           "write 0607 in 3000", "read 4 in 3000", "close 2", "release 128"));
    library.Announce(5, "");
    EXPECT_EQ(Bulk(USBBULK_TWO_COMMANDS), GotBytes(""));
    library.Announce(256, "more than announced", 4);
    EXPECT_EQ(Bulk(USBBULK_TWO_COMMANDS, {.len1 = 256, .len2 = 256}), GotBytes("more"));
}

TEST_F(Usb, ThePortIsReleasedAfterEveryFailure) {
    m_bus.Plug();
    const auto expectFailure = [](int result, const std::function<void(DeviceLibraryDouble&)>& prepare,
                                  const wchar_t* port = L"USB001") {
        DeviceLibraryDouble library;
        prepare(library);
        library.Announce(5, "data");
        EXPECT_EQ(Bulk(USBBULK_TWO_COMMANDS, kCommands, port), NoBytes(result))
            << testing::PrintToString(library.calls);
        EXPECT_FALSE(library.portHeld || library.deviceOpen) << testing::PrintToString(library.calls);
    };
    constexpr size_t kDataRead = 5;
    for (size_t call = 0; call <= kDataRead; ++call) {
        expectFailure(call == kDataRead ? DEVICEPROTOCOL_INVALID_DATA : DEVICEPROTOCOL_TIMEOUT,
                      [call](auto& library) { library.failingCall = call; });
    }
    expectFailure(
        DEVICEPROTOCOL_TIMEOUT, [](auto&) {}, L"USB002");
    expectFailure(DEVICEPROTOCOL_TIMEOUT, [](auto& library) { library.mostWritten = 4; });
    expectFailure(DEVICEPROTOCOL_TIMEOUT, [](auto& library) { library.replies = {"head"}; });
    for (const uint32_t length : {0x7FFFFFF0u, 0xFFFFFFFFu}) {
        expectFailure(DEVICEPROTOCOL_BAD_REPLY, [length](auto& library) { library.Announce(5, "", length); });
    }
}

TEST_F(Usb, ADataLengthPastTheBoundIsABadReplyThatAllocatesNothing) {
    m_bus.Plug();
    DeviceLibraryDouble library;
    library.Announce(5, "abc", kLongestData);
    EXPECT_EQ(Bulk(USBBULK_ONE_COMMAND), GotBytes({"abc\0", 4}));
    EXPECT_THAT(library.calls, testing::Contains("read " + std::to_string(kLongestData) + " in 3000"));

    for (const uint32_t length : {kLongestData + 1, 200u << 20}) {
        library.calls.clear();
        library.Announce(5, "abc", length);
        const lab::MemoryPeak peak;
        EXPECT_EQ(Bulk(USBBULK_TWO_COMMANDS), NoBytes(DEVICEPROTOCOL_BAD_REPLY));
        EXPECT_LT(peak.MostGrowth(), lab::kMemoryGrowthLimit) << length;
        EXPECT_THAT(library.calls, ElementsAre("acquire 128", testing::_, "write 0102030405 in 3000", "read 5 in 3000",
                                               "close 2", "release 128"))
            << "neither the second command nor a read of the data";
        library.replies.clear();
    }
}

TEST_F(Usb, AChunkedDocumentIsBoundInLengthAndTime) {
    lab::UsbDevice& printer = m_bus.Plug();
    ServeDocument(printer, kKtXmlRequest, std::string(kLongestData + 1, 'k'));
    EXPECT_TRUE(Text(SCOUTWIN_ITEM_KT_XML) == kNoCachedText);
    EXPECT_EQ(CountRequests(printer, kKtXmlRequest), 1u) << "the size only";

    // Each chunk comes just within the time-out of its request.
    constexpr size_t kChunks = 40;
    const std::string slow(kChunks * kChunk, 's');
    printer.OnVendorRequest(kScanXmlRequest, [&slow](const UsbVendorRequest& asked) {
        if (asked.value == 0) {
            platform::Bytes size(8, 0);
            platform::StoreBigEndian<uint32_t>(&size[2], slow.size());
            return UsbAnswer{size};
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return Answer(slow.substr(0, kChunk));
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Text(SCOUTWIN_ITEM_SCAN_XML) == kNoCachedText);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kLongestCall + std::chrono::seconds(5));
}

TEST_F(Usb, CommandLengthsOutsideTheirBuffersSendNothing) {
    m_bus.Plug();
    const DeviceLibraryDouble library;
    for (const auto& [first, second] : {std::pair<DWORD, DWORD>{3, 0}, {257, 0}, {4, 257}, {MAXDWORD, 0}}) {
        EXPECT_EQ(Bulk(USBBULK_TWO_COMMANDS, {.len1 = first, .len2 = second}), NoBytes(DEVICEPROTOCOL_INVALID_DATA));
    }
    EXPECT_THAT(library.calls, IsEmpty());
}

// Leaves the current folder as it was.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder) : m_before(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(m_before); }

private:
    std::filesystem::path m_before;
};

TEST_F(Usb, TheDeviceLibraryComesFromAFixedFolderAndNeverTheCurrentOne) {
    m_bus.Plug();
    const std::filesystem::path standIn = platform::ModulePath(nullptr).replace_filename("device_library_module.dll");
    const std::filesystem::path planted = lab::NewFolder() / "tqdevm.dll";
    ASSERT_TRUE(CopyFileW(standIn.c_str(), planted.c_str(), TRUE));
    {
        const InFolder current(planted.parent_path());
        EXPECT_EQ(Bulk(USBBULK_ONE_COMMAND), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    }
    EXPECT_FALSE(std::filesystem::exists(planted.string() + ".loaded")) << "the planted library ran";

    std::array<wchar_t, MAX_PATH> system{};
    ASSERT_NE(GetSystemDirectoryW(system.data(), system.size()), 0u);
    const std::filesystem::path installed = std::filesystem::path(system.data()) / "tqdevm.dll";
    ASSERT_TRUE(CopyFileW(standIn.c_str(), installed.c_str(), TRUE));
    EXPECT_EQ(Bulk(USBBULK_ONE_COMMAND), NoBytes(DEVICEPROTOCOL_TIMEOUT)) << "a stand-in that answers no call";
    EXPECT_TRUE(std::filesystem::remove(installed.string() + ".loaded")) << "the system folder's library was not used";

    // One beside the DLL comes before the system folder's.
    const LibraryCopy dll;
    ASSERT_TRUE(CopyFileW(standIn.c_str(), (dll.Folder() / "tqdevm.dll").c_str(), TRUE));
    EXPECT_EQ(CallForBytes(dll.Export<decltype(GetUSBBulkData)>("GetUSBBulkData"), L"USB001", USBBULK_ONE_COMMAND,
                           kCommands, 0),
              NoBytes(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_TRUE(std::filesystem::exists(dll.Folder() / "tqdevm.dll.loaded"));
    EXPECT_FALSE(std::filesystem::exists(installed.string() + ".loaded"));
    EXPECT_TRUE(std::filesystem::remove(installed));
}

TEST_F(Usb, BulkNeedsTheWholeDeviceLibrary) {
    m_bus.Plug();
    EXPECT_EQ(Bulk(USBBULK_ONE_COMMAND), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    const auto another =
        LoadAsDeviceLibrary(platform::ModulePath(nullptr).replace_filename("language_library_double.dll"));
    EXPECT_EQ(Bulk(USBBULK_ONE_COMMAND), NoBytes(DEVICEPROTOCOL_TIMEOUT));
}

}  // namespace
}  // namespace e2e
