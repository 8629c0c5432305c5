// An application's saved list, as the release DLL reads, extends, refreshes and removes it.
#include <gmock/gmock.h>
#include <process.h>
#include <scoutwin.h>

#include <algorithm>
#include <future>

#include "e2e/support/Block.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"
#include "lab/UsbBus.h"
#include "platform/Module.h"
#include "platform/NamedMutex.h"
#include "platform/RegKey.h"
#include "platform/ScopeExit.h"
#include "platform/Text.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Writes the fields in the given order and escapes nothing, so a text must already be valid
// markup, such as "&amp;" for an ampersand. Device({{"ipaddress", "USB007"}}) gives
// <device><ipaddress>USB007</ipaddress></device>.
std::string Device(const Fields& fields, const std::string& name = "device") {
    std::string markup = '<' + name + '>';
    for (const auto& [field, text] : fields) {
        markup += '<' + field + '>' + text + "</" + field + '>';
    }
    return markup + "</" + name + '>';
}

// Carries nothing but the address, by which the library finds the devices that it stands for.
std::string Selected(const std::string& address) {
    return Device({{"ipaddress", address}}, "selecteddevice");
}

// All that a list's reader takes, and so the most that a save may write.
constexpr size_t kMostListBytes = size_t{16} << 20;

// Each "x" is one byte in a file that Store writes, and two once the library has saved the list as
// UTF-16.
std::string Commented(const std::string& address, size_t commentLength) {
    return Device({{"ipaddress", address}, {"comment", std::string(commentLength, 'x')}});
}

// Each test uses its own name as the application's name and so has a list file to itself. Tests
// plant a file with Store, call the exports, and then look at the file directly, so a mistake
// shared by the library's reader and writer can't hide.
class SavedList : public testing::Test {
protected:
    // Gives the option markup that the exports accept, with `devices` taken as UTF-8 and inserted
    // as it stands. Without devices it only names the application.
    std::wstring Options(const std::string& devices = {}) const {
        return L"<option><appname>" + m_app + L"</appname><devicelist>" + platform::Decode(devices, CP_UTF8) +
               L"</devicelist></option>";
    }

    // Goes round the library: the file is UTF-8 without a byte order mark, whereas the library
    // saves UTF-16.
    void Store(const std::string& devices) const { WriteBytes(m_file, "<devicelist>" + devices + "</devicelist>"); }
    // The result is 1 for success and 0 for failure, not a count: merging two devices also gives
    // 1.
    BOOL Merge(const std::string& devices) const { return MergeDevicelistXML(Options(devices).c_str()); }
    // The application is taken from the options. The first argument only has to be there, since an
    // empty or null one is refused as missing.
    int Refresh() const { return RefreshDeviceList(L"not used", Options().c_str()); }
    lab::Strings Saved(const std::string& field) const { return ReadDocument(m_file).Each("device", field); }

    const std::wstring m_app = platform::Decode(testing::UnitTest::GetInstance()->current_test_info()->name(), CP_UTF8);
    // Built from m_app, which must therefore stay declared above it.
    const fs::path m_file = SavedListPath(m_app);
    const std::string m_usbDevice = Device({{"ipaddress", "USB007"}});
};

TEST_F(SavedList, MergedDevicesAreSavedAsUtf16AndReadBack) {
    const lab::Printer printer;
    Block list;
    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    EXPECT_EQ(list.Text(), LR"(<?xml version="1.0" encoding="UTF-16" ?><devicelist></devicelist>)");

    // Three devices go in and two are saved: the one without an address is dropped, and the merge
    // still succeeds.
    ASSERT_EQ(
        Merge(Device({{"ipaddress", printer.Address()}, {"devicename", "hall"}, {"comment", "Büro &amp; 사무실"}}) +
              Device({{"comment", "has no address"}}) + m_usbDevice),
        1);

    EXPECT_THAT(ReadBytes(m_file), testing::StartsWith("\xFF\xFE<"));
    const Element saved = ReadDocument(m_file);
    EXPECT_EQ(saved.attributes.at("version"), "1.0.2");
    // Every known field is written, though the merged devices gave at most three of them.
    EXPECT_EQ(saved.Child("device").ChildNames(), DeviceFieldNames());
    EXPECT_THAT(saved.Each("device", "iotype"), ElementsAre("Network", "Local"));
    EXPECT_THAT(saved.Each("device", "macaddress"), ElementsAre("00005E00530A", ""));
    EXPECT_THAT(saved.Each("device", "hostname"), ElementsAre("hall", ""));

    // The name argument may also be option markup that contains the application's name.
    ASSERT_EQ(GetPrinterList(Options().c_str(), list.Variable()), SCOUTWIN_OK);
    EXPECT_THAT(list.Each("comment"), ElementsAre("Büro & 사무실", ""));
    EXPECT_EQ(GetSelectedDevice(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    // Success with nothing selected hands out no block, so a host has to check for null before it
    // reads the list.
    EXPECT_TRUE(list.IsNull());
}

TEST_F(SavedList, AMergeAppendsOnlyDevicesThatAreNotSaved) {
    const auto device = [](const char* comment, const char* address, const char* mac, const char* path) {
        return Device({{"comment", comment},
                       {"iotype", "Local"},
                       {"ipaddress", address},
                       {"macaddress", mac},
                       {"devicepath", path}});
    };
    // The results fit one rule: the first identifier that both devices have decides, in the order
    // MAC, path, address. So "other case" is appended although path and address match "by MAC",
    // because "aa" is not "AA". "same path" is dropped because "by path" has no MAC and both paths
    // are "two". "other path" is appended although its address is saved. "twice" is appended too:
    // devices are compared with the saved ones, not with others of the same merge.
    Store(device("by MAC", "USB001", "AA", "one") + device("by path", "USB002", "", "two") +
          device("by address", "USB003", "", ""));

    ASSERT_EQ(Merge(device("same MAC", "USB009", "AA", "nine") + device("other case", "USB001", "aa", "one") +
                    device("same path", "USB009", "BB", "two") + device("other path", "USB002", "", "nine") +
                    device("same address", "USB003", "", "") + device("other address", "USB004", "", "") +
                    device("twice", "USB004", "", "")),
              1);

    EXPECT_THAT(Saved("comment"),
                ElementsAre("by MAC", "by path", "by address", "other case", "other path", "other address", "twice"));
}

TEST_F(SavedList, TheSelectionSurvivesAMergeAndIsHandedOutAsADevice) {
    Store(Device({{"ipaddress", "USB001"}}) + Device({{"ipaddress", "USB002"}, {"comment", "selecteddevice>"}}) +
          Device({{"ipaddress", "USB002"}, {"comment", "second"}}) + Selected("USB002"));
    // The merge rewrites the whole file. The selection named just an address, USB002, which two
    // devices have, so both are written out as selected, with their fields.
    ASSERT_EQ(Merge(m_usbDevice), 1);
    EXPECT_THAT(ReadDocument(m_file).Each("selecteddevice", "comment"), ElementsAre("selecteddevice>", "second"));

    Block list;
    ASSERT_EQ(GetSelectedDevice(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    const Element selected = list.Document();
    // Of the two selected devices the first is handed out, renamed to "device". Its comment looks
    // like a closing tag's end, which would mislead a renaming done on the text instead of on
    // elements.
    EXPECT_THAT(selected.ChildNames(), ElementsAre("device"));
    EXPECT_EQ(selected.Child("device").ChildNames(), DeviceFieldNames());
    EXPECT_EQ(selected.Child("device")["comment"], "selecteddevice>");

    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    // The three stored devices and the merged one; the selected entries are not listed a second
    // time.
    EXPECT_THAT(list.Document().ChildNames(), ElementsAre("device", "device", "device", "device"));
}

TEST_F(SavedList, ARefreshRenewsUsbDevicesAndKeepsTheUsersTexts) {
    const lab::Printer printer({.location = "as the device has it"});
    lab::UsbBus bus(GetModuleHandleW(L"Scoutwin.dll"));
    const lab::UsbDevice& usb = bus.Plug({.serial = L"NEW1", .scanner = true});
    const std::string scannerPort = platform::Encode(usb.ScannerPort(), CP_UTF8);
    // Every device starts with a stale location and with a comment and userlocation of the user's,
    // so what the refresh renews can be told from what it must keep.
    const auto device = [](const std::string& address, const std::string& user, Fields fields) {
        fields.insert(
            fields.end(),
            {{"ipaddress", address}, {"comment", user}, {"userlocation", "room " + user}, {"location", "old"}});
        return Device(fields);
    };
    // Four situations in one list: a printer that answers, a USB port that now has another device,
    // a USB device that is unplugged, and a scanner whose port has changed. The selection names
    // the scanner.
    Store(device(printer.Address(), "1", {{"iotype", "Network"}}) + device("USB001", "2", {{"serialnumber", "OLD"}}) +
          device("USB009", "3", {{"serialnumber", "UNPLUGGED"}}) +
          device("Usbscan9", "4", {{"port", R"(\\.\Usbscan9)"}, {"devicename", "X1 Series"}}) + Selected("Usbscan9"));

    ASSERT_EQ(Refresh(), SCOUTWIN_OK);

    const Element saved = ReadDocument(m_file);
    EXPECT_THAT(saved.Each("device", "comment"), ElementsAre("1", "2", "3", "4"));
    EXPECT_THAT(saved.Each("device", "userlocation"), ElementsAre("room 1", "room 2", "room 3", "room 4"));
    // The location is emptied for the two devices found on the bus. The network printer keeps
    // "old" although the printer itself now reports another text, and the unplugged device keeps
    // all it had.
    EXPECT_THAT(saved.Each("device", "location"), ElementsAre("old", "", "old", ""));
    EXPECT_THAT(saved.Each("device", "macaddress"), ElementsAre("00005E00530A", "", "", ""));
    EXPECT_THAT(saved.Each("device", "serialnumber"), ElementsAre("", "NEW1", "UNPLUGGED", ""));
    EXPECT_THAT(saved.Each("device", "scannerport"), ElementsAre("", scannerPort, "", ""));
    // The selected entry follows its device: its port is the scanner's present one, no longer
    // Usbscan9.
    EXPECT_THAT(saved.Each("selecteddevice", "port"), ElementsAre(scannerPort));
    // The refresh must have closed every handle that it opened on the simulated bus.
    EXPECT_EQ(bus.OpenHandles(), 0u);
}

TEST_F(SavedList, ARefreshDispatchesTheCallersMessagesAndKeepsAQuit) {
    // Static because the timer's callback is a plain function that can't capture anything.
    static platform::Handle dispatched;
    dispatched.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    lab::UsbBus bus(GetModuleHandleW(L"Scoutwin.dll"));
    bus.Plug();
    DWORD waited = WAIT_FAILED;
    // Holds up the first opening of a device until the timer has fired, for at most 30 seconds.
    // The timer can fire only if the refresh dispatches the calling thread's messages meanwhile.
    // WAIT_FAILED marks that nobody has waited yet, so later openings go straight through.
    bus.Before("CreateFileW", [&] {
        waited = waited == WAIT_FAILED ? WaitForSingleObject(dispatched.Get(), 30'000) : waited;
        return ERROR_SUCCESS;
    });
    struct Timer {
        static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            SetEvent(dispatched.Get());
        }
    };
    Store(m_usbDevice);
    SetTimer(nullptr, 0, 200, Timer::Fired);
    // The quit is in the queue before the refresh starts, while the timer comes 200 ms later. A
    // refresh that stopped dispatching at the quit would leave the timer unserved, and one that
    // swallowed it would leave the host running.
    PostQuitMessage(7);

    EXPECT_EQ(Refresh(), SCOUTWIN_OK);

    // WAIT_TIMEOUT here would mean that the messages were dispatched too late or not at all.
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    MSG message{};
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(SavedList, ARefreshSavesNothingWhileTheListIsHeld) {
    Store(m_usbDevice);
    const std::string before = ReadBytes(m_file);
    // The name must be built just as the library builds it: the program's path in capitals with
    // underscores for backslashes, so C:\T\a.exe becomes C:_T_A.EXE. Otherwise the test holds a
    // mutex that nobody else asks for.
    std::wstring name = platform::ToUpper(platform::ModulePath(nullptr).native());
    std::replace(name.begin(), name.end(), L'\\', L'_');
    const platform::NamedMutexLock held(name, std::chrono::seconds(30));
    ASSERT_TRUE(held);

    // Runs on another thread because a Windows mutex belongs to a thread: this one already owns it
    // and would be let in again at once.
    EXPECT_EQ(std::async(std::launch::async, [&] { return Refresh(); }).get(), ERROR_TIMEOUT);
    EXPECT_EQ(ReadBytes(m_file), before);
}

TEST_F(SavedList, ARefreshSaysWhyTheSystemRefusedTheListsMutex) {
    Store(m_usbDevice);
    const std::string before = ReadBytes(m_file);
    std::wstring name = platform::ToUpper(platform::ModulePath(nullptr).native());
    std::replace(name.begin(), name.end(), L'\\', L'_');
    // Named kernel objects of different types share one set of names. An event of this name
    // therefore makes the creation of the mutex fail with ERROR_INVALID_HANDLE, and the refresh
    // must pass that on instead of reporting a timeout.
    const platform::Handle squatter(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(squatter);

    EXPECT_EQ(Refresh(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(ReadBytes(m_file), before);
}

// Nothing will ever be read from either: a file cut short, and one as large as an older version could write.
TEST_F(SavedList, AMalformedFileOrOneTooLargeToBeReadIsReplacedByAMergeOnly) {
    const struct {
        const char* what;
        std::string file;
        int readResult;
    } cases[] = {
        {"malformed", "<devicelist><device>", SCOUTWIN_OK},
        {"too large", "<devicelist>" + Commented("USB001", kMostListBytes) + "</devicelist>", SCOUTWIN_LIST_TOO_LARGE},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        WriteBytes(m_file, each.file);
        Block list;
        EXPECT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), each.readResult);
        // A malformed file is handed out as an empty list with success; a file that is too large
        // is an error.
        if (each.readResult == SCOUTWIN_OK) {
            EXPECT_THAT(list.Document().children, IsEmpty());
        }
        EXPECT_EQ(Refresh(), each.readResult);
        // Compares with == inside EXPECT_TRUE, since EXPECT_EQ would print both files, here over
        // 16 MiB each, on a failure.
        EXPECT_TRUE(ReadBytes(m_file) == each.file) << "the file was replaced";

        // The merge starts a new list: nothing of the old file survives, and only the merged
        // device is saved.
        EXPECT_EQ(Merge(m_usbDevice), 1);
        EXPECT_THAT(Saved("ipaddress"), ElementsAre("USB007"));
    }
}

// Takes all the free address space of the process but one block of `left` bytes while it lives, as a host that holds
// nearly all of its own does.
class AddressSpaceTaken {
public:
    // Reserves `left` bytes in one piece first, fills up the rest, and then releases that piece.
    // Sizes halve from 1 GiB down to 64 KiB, the granularity of reservations, so gaps of every
    // size get filled. Nothing is committed, so it costs address space rather than memory.
    explicit AddressSpaceTaken(size_t left) {
        void* const kept = VirtualAlloc(nullptr, left, MEM_RESERVE, PAGE_NOACCESS);
        for (size_t size = size_t{1} << 30; size >= kGranularity; size /= 2) {
            while (void* const block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
                m_blocks.push_back(block);
            }
        }
        // Has to come after the loop, which would otherwise take this piece as well.
        VirtualFree(kept, 0, MEM_RELEASE);
    }
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;
    ~AddressSpaceTaken() {
        for (void* const block : m_blocks) {
            // MEM_RELEASE demands a size of 0 and gives back the whole reservation.
            VirtualFree(block, 0, MEM_RELEASE);
        }
    }

private:
    static constexpr size_t kGranularity = size_t{64} << 10;
    std::vector<void*> m_blocks;
};

// A sound list that can't be read for lack of memory is no malformed one, and a merge that can't read the host's
// devices has not merged them. What is left runs from too little to load the system's XML parser, unless the host
// keeps it loaded, to too little for the parser's tree of the file; left a little more, Wine's parser breaks the
// process. Whatever runs short, a merge fails and leaves the file as it was; with enough it keeps every device.
TEST_F(SavedList, AMergeThatRunsShortOfMemoryKeepsTheSavedList) {
    constexpr size_t kMiB = size_t{1} << 20;
    constexpr size_t kFileBytes = 4 * kMiB;
    const lab::Strings saved = {"USB001", "USB002"};
    const std::string file =
        "<devicelist>" + Device({{"ipaddress", saved.front()}}) + Commented(saved.back(), kFileBytes) + "</devicelist>";
    // Built before the address space is taken, so that the shortage strikes the merge and not the
    // test.
    const std::wstring options = Options(m_usbDevice);
    platform::Library parser;
    for (const bool hostHoldsParser : {false, true}) {
        if (hostHoldsParser) {
            parser.Reset(LoadLibraryW(L"msxml3.dll"));
            ASSERT_TRUE(parser);
        }
        // With a file of 4 MiB this runs from 2 to 24 MiB in steps of 1 MiB, 23 merges for each
        // state of the parser.
        for (size_t left = kFileBytes / 2; left <= 6 * kFileBytes; left += kFileBytes / 4) {
            SCOPED_TRACE(testing::Message() << left / kMiB << " MiB left" << (hostHoldsParser ? ", parser held" : ""));
            WriteBytes(m_file, file);
            // Starts as success, so the 0 expected below must come from the merge.
            BOOL merged = 1;
            {
                // The scope ends before the checks, because reading the file back needs address
                // space too.
                const AddressSpaceTaken taken(left);
                merged = MergeDevicelistXML(options.c_str());
            }
            EXPECT_EQ(merged, 0);
            EXPECT_TRUE(ReadBytes(m_file) == file) << "the list was replaced";
        }
    }
    ASSERT_EQ(MergeDevicelistXML(options.c_str()), 1);
    EXPECT_THAT(Saved("ipaddress"), ElementsAre(saved.front(), saved.back(), "USB007"));
}

// A list grows by two bytes with each character of a comment. The longest that its reader takes is saved and read
// back; one that would be larger keeps the old file, whichever writer saves it, and the call fails.
TEST_F(SavedList, NoSaveWritesMoreThanItsReaderTakes) {
    ASSERT_EQ(Merge(Commented("USB001", 1)), 1);
    // The list with one character gives the fixed size, and each further character adds two bytes.
    // If it were 1,000 bytes, the comment could have 1 + (16,777,216 - 1,000) / 2 = 8,388,109
    // characters, which fills the file to the last byte.
    const size_t longestComment = 1 + (kMostListBytes - fs::file_size(m_file)) / 2;
    // Empties the list first; the merge would otherwise find USB001 already saved and append
    // nothing.
    Store("");
    ASSERT_EQ(Merge(Commented("USB001", longestComment)), 1);
    EXPECT_EQ(fs::file_size(m_file), kMostListBytes);
    Block list;
    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    const lab::Strings comments = list.Each("comment");
    ASSERT_EQ(comments.size(), 1u);
    EXPECT_EQ(comments.front().size(), longestComment);

    const std::string full = ReadBytes(m_file);
    EXPECT_EQ(Merge(m_usbDevice), 0);
    EXPECT_TRUE(ReadBytes(m_file) == full) << "the list was replaced";
    // Half as large in UTF-8, and so read, but the refresh writes UTF-16.
    Store(Commented("USB001", kMostListBytes / 2));
    const std::string utf8 = ReadBytes(m_file);
    // 8 Mi characters are 8 MiB in UTF-8, but 16 MiB in UTF-16 even before the tags are added, so
    // the refresh fails although the list can be read.
    EXPECT_EQ(Refresh(), SCOUTWIN_LIST_TOO_LARGE);
    EXPECT_TRUE(ReadBytes(m_file) == utf8) << "the list was replaced";
    EXPECT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    // The list must be the one entry left in its folder after the failed saves.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_file.parent_path()), {}), 1) << "a temporary file was left";
}

// A list that its reader takes can be markup of four times its size once the library has escaped it: every ">" of a
// text becomes "&gt;". What is handed out of it keeps to the bound of a search's list, 16 Mi units, and leaves out
// the largest devices, as a search's list does; without the bound they were handed out whole.
TEST_F(SavedList, WhatIsHandedOutOfTheFileKeepsToTheBoundOfASearchsList) {
    constexpr size_t kLongestListText = size_t{16} << 20;
    // Each ">" is one byte in the file and four units once escaped: 10 << 18 characters make 10 Mi
    // units.
    const auto escaped = [](const char* address, size_t length, const std::string& name = "device") {
        return Device({{"ipaddress", address}, {"comment", std::string(length, '>')}}, name);
    };
    // 10 Mi and 6 Mi units, which together are past the bound by their tags and the others.
    Store(Device({{"ipaddress", "USB001"}}) + escaped("USB002", 10 << 18) + escaped("USB003", 6 << 18) +
          Device({{"ipaddress", "USB004"}}));
    Block list;
    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    EXPECT_LE(list.Text().size(), kLongestListText);
    // Leaving out USB002, the largest, is enough to get below the bound, so USB003 stays, as do
    // the small devices on either side.
    EXPECT_THAT(list.Each("ipaddress"), ElementsAre("USB001", "USB003", "USB004"));

    // 18 Mi units
    Store(Device({{"ipaddress", "USB001"}}) + escaped("USB002", 18 << 18, "selecteddevice"));
    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    EXPECT_THAT(list.Each("ipaddress"), ElementsAre("USB001"));  // It is read.
    // The selected device is past the bound on its own. It is left out, and the call succeeds with
    // an empty list rather than an error or a cut text.
    ASSERT_EQ(GetSelectedDevice(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    EXPECT_LE(list.Text().size(), kLongestListText);
    EXPECT_THAT(list.Document().children, IsEmpty());
}

// A call that fails leaves the host's variable with what an earlier call gave it.
TEST_F(SavedList, AFileThatCannotBeReadOrWrittenStaysAndIsReported) {
    Store(Device({{"ipaddress", "USB001"}}) + Selected("USB001"));
    const std::string before = ReadBytes(m_file);
    Block list;
    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    // Kept to show that the failing calls below neither free nor replace the host's block.
    const HGLOBAL earlier = *list.Variable();
    const std::wstring earlierText = list.Text();
    {
        const auto lock = LockAgainstOthers(m_file);
        // A merge can only say 0, while the other exports give the system's reason.
        EXPECT_EQ(Merge(m_usbDevice), 0);
        EXPECT_EQ(Refresh(), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(GetSelectedDevice(m_app.c_str(), list.Variable()), ERROR_SHARING_VIOLATION);
        EXPECT_EQ(*list.Variable(), earlier);
        EXPECT_EQ(list.Text(), earlierText);
    }
    {
        // The file can still be read now, so the calls get as far as saving and fail there. The
        // exact error is left open.
        const auto lock = LockAgainstWriters(m_file);
        EXPECT_EQ(Merge(m_usbDevice), 0);
        EXPECT_NE(Refresh(), SCOUTWIN_OK);
    }
    EXPECT_EQ(ReadBytes(m_file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_file.parent_path()), {}), 1) << "a temporary file was left";
}

TEST_F(SavedList, AHostThatIsKilledWhileSavingLosesNothing) {
    // Both files that the library saves are tried: the application's list and the cache.
    const fs::path cache = NarvFolder(L"Killed") / L"NARVCache.xml";
    const fs::path list = SavedListPath(L"Killed");
    ASSERT_EQ(UpdateCache(L"198.18.0.10", L"00005E00530A", L"X1", L"Killed"), SCOUTWIN_OK);
    WriteBytes(list, "<devicelist>" + m_usbDevice + "</devicelist>");

    for (const fs::path& file : {list, cache}) {
        const std::string before = ReadBytes(file);
        const fs::path host = platform::ModulePath(nullptr).replace_filename(L"dying_host.exe");
        // With _P_WAIT the result is the host's exit code, so this makes sure that the host was
        // aborted and did not end normally.
        EXPECT_EQ(_wspawnl(_P_WAIT, host.c_str(), L"dying_host", file.filename().c_str(), nullptr),
                  ERROR_PROCESS_ABORTED);
        EXPECT_EQ(ReadBytes(file), before);
    }
}

TEST_F(SavedList, RemovalTakesOneFolderAndThenAnEmptyParent) {
    // Expects success for refused folders too, so only the files can tell whether anything was
    // removed.
    const auto remove = [](const std::wstring& folder, const std::wstring& vendor = L"Acme") {
        const std::wstring options =
            L"<option><vendor>" + vendor + L"</vendor><xmldevicepath>" + folder + L"</xmldevicepath></option>";
        EXPECT_EQ(RemoveDeviceList(options.c_str()), SCOUTWIN_OK);
    };
    const fs::path narv = NarvFolder(L"Acme");
    // The last two lie outside the vendor's folder: one where the folder "..\Other" leads, the
    // other where the vendor "Acme\.." with the folder "One" leads.
    const fs::path files[] = {narv / L"One/devices.xml",  narv / L"One/pictures/x1.gif",
                              narv / L"Two/devices.xml",  narv / L"NARVCache.xml",
                              narv / L"../Other/own.txt", narv / L"../../NARV/One/own.txt"};
    for (const fs::path& file : files) {
        WriteBytes(file.lexically_normal(), "kept");
    }

    // None of these names a single folder directly below the vendor's: they are empty, climb out,
    // name the folder itself, hold wildcards or name a file. Windows drops trailing spaces, so "..
    // " would climb as well.
    for (const wchar_t* folder :
         {L"", L"..", L"..\\Other", L"One\\..", L".", L".. ", L"\\", L"*", L"T??", L"One\\*", L"NARVCache.xml"}) {
        remove(folder);
    }
    remove(L"One", L"Acme\\..");
    remove(L"One", L"Ac*");
    for (const fs::path& file : files) {
        EXPECT_EQ(ReadBytes(file), "kept") << file;
    }

    remove(L"One");
    EXPECT_FALSE(fs::exists(narv / L"One"));
    EXPECT_TRUE(fs::exists(narv / L"Two/devices.xml"));
    // Also shows that removing One left the cache file alone. With it gone, Two is the last entry,
    // so the next removal empties the parent.
    EXPECT_TRUE(fs::remove(narv / L"NARVCache.xml"));
    // One trailing backslash is accepted, unlike a backslash alone.
    remove(L"Two\\");
    EXPECT_FALSE(fs::exists(narv));
}

// A roaming profile may keep the user's application data on a share. The folder of that name in the root of the
// current drive is anyone's, and stays.
TEST_F(SavedList, RemovalFromAProfileOnAShareTakesTheSharesFolder) {
    const std::wstring share = lab::ShareFolder(lab::NewFolder(), "server", "profiles");
    const auto folders = platform::RegKey::Open(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders",
        KEY_READ | KEY_WRITE);
    ASSERT_TRUE(folders);
    // Read with its type, so that the restored value has the same type as before and not just the
    // same text.
    const std::optional<platform::RegKey::Value> usual = folders->Read(L"AppData");
    ASSERT_TRUE(usual);
    // Stands before the write, so the user's setting comes back even when a later ASSERT leaves
    // the test.
    const platform::ScopeExit restore([&] { EXPECT_EQ(folders->Write(L"AppData", usual->type, usual->data), 0); });
    ASSERT_EQ(folders->WriteText(L"AppData", share + L"\\user"), ERROR_SUCCESS);
    const fs::path onTheShare = NarvFolder(L"Acme") / L"One";
    // Makes sure that the redirection works; without it the test would remove a folder in the
    // usual profile.
    ASSERT_EQ(onTheShare.native().substr(0, share.size()), share);

    // Dropping one of the two leading backslashes turns \\server\profiles into C:\server\profiles,
    // the place that the path would mean if its double backslash were collapsed.
    const fs::path lookalike = L"C:" + onTheShare.native().substr(1);
    WriteBytes(onTheShare / L"devices.xml", "<devicelist/>");
    WriteBytes(lookalike / L"devices.xml", "anyone's");
    const platform::ScopeExit goBack([previous = fs::current_path()] { fs::current_path(previous); });
    // The root of C: becomes current, so that a collapsed path would really lead to the lookalike.
    fs::current_path(L"C:\\");
    EXPECT_EQ(RemoveDeviceList(L"<option><vendor>Acme</vendor><xmldevicepath>One</xmldevicepath></option>"),
              SCOUTWIN_OK);
    EXPECT_FALSE(fs::exists(onTheShare));
    EXPECT_EQ(ReadBytes(lookalike / L"devices.xml"), "anyone's");
}

TEST_F(SavedList, WithoutANameNothingIsTouched) {
    Block list;
    // Gives the variable a block, so the check at the end can show that the calls in between did
    // not clear it.
    ASSERT_EQ(GetPrinterList(m_app.c_str(), list.Variable()), SCOUTWIN_OK);
    for (const wchar_t* name : {L"", static_cast<const wchar_t*>(nullptr)}) {
        EXPECT_EQ(GetPrinterList(name, list.Variable()), SCOUTWIN_MISSING_ARGUMENT);
        EXPECT_EQ(GetSelectedDevice(name, list.Variable()), SCOUTWIN_MISSING_ARGUMENT);
        EXPECT_EQ(RefreshDeviceList(name, Options().c_str()), SCOUTWIN_MISSING_ARGUMENT);
        EXPECT_EQ(RemoveDeviceList(name), SCOUTWIN_MISSING_ARGUMENT);
    }
    // Options that name no application are no error, unlike a missing name.
    EXPECT_EQ(GetSelectedDevice(L"<option><vendor>Acme</vendor></option>", list.Variable()), SCOUTWIN_OK);
    EXPECT_EQ(RefreshDeviceList(m_app.c_str(), nullptr), SCOUTWIN_OK);
    EXPECT_EQ(MergeDevicelistXML(nullptr), 0);
    EXPECT_EQ(MergeDevicelistXML(L""), 1);

    EXPECT_FALSE(list.IsNull());
    // Reading a list that was never saved must not create its file either.
    EXPECT_FALSE(fs::exists(m_file));
}

}  // namespace
}  // namespace e2e
