/*
 * Drives the exports that read a printer's texts and bytes through a cache on disk, and checks
 * from outside which calls reach the device and what they leave in the folder. Text and Bytes turn
 * a Request into a call, and the fixture's Fetches tells a network read from a cache hit by the
 * web server's request count. Other helpers read or edit the index and the item files directly,
 * and cache_writer.exe supplies writers that race or die halfway. The tests share one real folder,
 * which SetUp empties, so they must not run side by side.
 */
#include <gmock/gmock.h>

#include <future>

#include "e2e/devicedata/Outcome.h"
#include "e2e/support/Document.h"
#include "e2e/support/Profile.h"
#include "lab/Printer.h"
#include "platform/Files.h"
#include "platform/Module.h"
#include "platform/NamedMutex.h"
#include "platform/RegKey.h"

#include <psapi.h>
#include <shlobj.h>

namespace e2e {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

constexpr wchar_t kHost[] = L"198.18.0.10";
constexpr char kCapPath[] = "/IDS/CAP.XML";
// The limit of each single wait, not of a whole run of writers.
constexpr DWORD kPatienceMs = 120'000;
// What the writer keeps of the index, half of what its readers take.
constexpr size_t kMaxIndexBytesOfTheWriter = size_t{2} << 20;
constexpr size_t kMaxIndexNodesOfTheWriter = 32'768;

// A test names only what differs from these defaults. Designated initializers must follow the
// order of the declaration, so moving a field breaks the tests that set it. The host is the device
// to ask, while the key is what the cache entry is looked up by.
struct Request {
    const wchar_t* host = kHost;
    int policy = SCOUTWIN_POLICY_CACHE_IF_VALID;
    int check = SCOUTWIN_CHECK_AGE;
    int item = SCOUTWIN_ITEM_CAP_XML;
    int keyType = SCOUTWIN_KEY_PORT_NAME;
    const wchar_t* key = kHost;
    // 0 leaves the cache its own limit, which AnItemExpires finds to be five days.
    int validityDays = 0;
};

TextOutcome Text(const Request& request) {
    return CallForText(GetStringDataviaNetwork, request.item, request.host, request.keyType, request.key,
                       request.policy, request.check, L"Vendor", L"public", 0, 0, request.validityDays);
}

BytesOutcome Bytes(const Request& request) {
    return CallForBytes(GetBinaryDataviaNetwork, request.item, request.host, request.keyType, request.key,
                        request.policy, request.check, L"Vendor", L"public", 0, 0, request.validityDays);
}

TextOutcome CachedText(int item = SCOUTWIN_ITEM_CAP_XML) {
    return Text({.policy = SCOUTWIN_POLICY_CACHE_ONLY, .item = item});
}

std::filesystem::path IndexPath() {
    // The first folder comes from the vendor name that the calls pass, so the two must change
    // together.
    return platform::SpecialFolder(CSIDL_COMMON_APPDATA) / L"Vendor" / L"PrinterData" / L"CacheData.xml";
}

// The attribute of each entry's child.
lab::Strings EachValue(const std::string& child) {
    lab::Strings values;
    for (const Element& entry : ReadDocument(IndexPath()).children) {
        values.push_back(entry.Child(child).attributes.at("Value"));
    }
    return values;
}

// An item's file lies in a folder named by its entry's GUID. The index is parsed at each call, so
// it must be readable then, and the helper is meant for an index of one device.
std::filesystem::path ItemPath(const char* fileName) {
    return IndexPath().parent_path() / ReadDocument(IndexPath()).Child("CacheDevice").attributes.at("GUID") / fileName;
}

void BackdateItem(int hours) {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    // A FILETIME counts units of 100 ns, so dividing by 100,000 gives hundredths of a second, and
    // an hour is 360,000 of them. Five days back is 120 * 360,000 = 43,200,000. The index keeps
    // the number as two decimal halves of 32 bits, the high one first, with a tilde between them.
    const uint64_t hundredths = ((uint64_t{now.dwHighDateTime} << 32) + now.dwLowDateTime) / 100'000 - hours * 360'000;
    std::string index = ReadBytes(IndexPath());
    // Finds the text between the quotes of the first updatetime, so only one item is made older.
    // The tests that use this have just one item in the index.
    const size_t start = index.find('"', index.find("updatetime=")) + 1;
    index.replace(start, index.find('"', start) - start,
                  std::to_string(hundredths >> 32) + "~" + std::to_string(hundredths & MAXDWORD));
    WriteBytes(IndexPath(), index);
}

// Lets them all go at the same moment, and gives their exit codes.
std::vector<DWORD> RunWriters(const std::vector<std::wstring>& argumentLines) {
    // Both objects exist before any writer starts, so each can open them by name. The event is
    // reset by hand: once set it stays set and lets every writer through, not just one.
    const platform::Handle ready(CreateSemaphoreW(nullptr, 0, MAXLONG, L"CacheWritersReady"));
    const platform::Handle go(CreateEventW(nullptr, TRUE, FALSE, L"CacheWritersGo"));
    const std::filesystem::path program = platform::ModulePath(nullptr).replace_filename(L"cache_writer.exe");
    std::vector<platform::Handle> processes;
    for (const std::wstring& arguments : argumentLines) {
        // CreateProcessW may write to its command line, so it needs a buffer of its own, not a
        // literal. The first word stands for the program's name.
        std::wstring commandLine = L"cache_writer " + arguments;
        STARTUPINFOW startup{.cb = sizeof(startup)};
        PROCESS_INFORMATION started{};
        EXPECT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &started));
        const platform::Handle thread(started.hThread);
        processes.emplace_back(started.hProcess);
    }
    // Takes one count from the semaphore for each process, so the start signal waits until as many
    // have reported as were started.
    for (size_t waiting = 0; waiting < processes.size(); ++waiting) {
        EXPECT_EQ(WaitForSingleObject(ready.Get(), kPatienceMs), WAIT_OBJECT_0);
    }
    SetEvent(go.Get());
    std::vector<DWORD> codes;
    for (const platform::Handle& process : processes) {
        // The codes come in the order of the argument lines. A process that outlasts the wait
        // gives STILL_ACTIVE, which matches none of the codes that the tests expect.
        WaitForSingleObject(process.Get(), kPatienceMs);
        GetExitCodeProcess(process.Get(), &codes.emplace_back());
    }
    return codes;
}

class Cache : public testing::Test {
protected:
    // Removes the folder itself, so the first recording has to create it. A folder that isn't
    // there is no error. Tests that loop over several setups call this again to start empty.
    void SetUp() override { std::filesystem::remove_all(IndexPath().parent_path()); }

    // In place of the printer that is there.
    void Start(lab::PrinterDescription description, const std::string& capabilities = "<cap/>") {
        // The old printer has to go before the new one starts, since both use the same address
        // unless the description says otherwise. The new one begins with an empty list of
        // requests.
        m_printer.reset();
        description.web = "http";
        m_printer.emplace(description);
        m_printer->Serve(kCapPath, {.body = capabilities});
    }

    // Replaces the caller's extDeviceId but keeps its other objects. The ACB in it matters:
    // AHigherBootCountMakesAnItemStale ends with a printer that lacks it, and that printer's items
    // aren't trusted by boot count.
    void StartCountingBoots(int bootCount, lab::PrinterDescription description = {}) {
        description.extDeviceId = "EXT:A,ACB,B;";
        description.objects.push_back("1.3.6.1.4.1.587.11.5.11.53.31.1.60.0 integer " + std::to_string(bootCount));
        Start(description);
    }

    // Whether a request that succeeds went to the web server.
    bool Fetches(const Request& request) {
        // Only web requests count, so SNMP traffic that merely checks the item isn't a fetch. The
        // text is compared too, so this works only while the printer or the cache holds "<cap/>".
        const size_t before = m_printer->WebRequests().size();
        EXPECT_EQ(Text(request), GotText(L"<cap/>"));
        return m_printer->WebRequests().size() > before;
    }

    std::optional<lab::Printer> m_printer;
};

TEST_F(Cache, EachPolicyAsksTheDeviceOnlyWhenItShould) {
    Start({.script = "healthy"});
    EXPECT_EQ(CachedText(), kNoCachedText);
    EXPECT_TRUE(Fetches({.policy = SCOUTWIN_POLICY_CACHE_IF_VALID}));
    EXPECT_FALSE(Fetches({.policy = SCOUTWIN_POLICY_CACHE_IF_VALID}));
    // An unknown policy uses a valid item from the cache, as CACHE_IF_VALID does.
    EXPECT_FALSE(Fetches({.policy = 9}));
    EXPECT_TRUE(Fetches({.policy = SCOUTWIN_POLICY_DEVICE_FIRST}));
    EXPECT_TRUE(Fetches({.policy = SCOUTWIN_POLICY_DEVICE_ONLY}));
    const lab::Strings asked = m_printer->SnmpRequests();
    EXPECT_FALSE(Fetches({.policy = SCOUTWIN_POLICY_CACHE_ONLY}));
    EXPECT_EQ(m_printer->SnmpRequests(), asked) << "a read of the cache alone sends nothing";

    m_printer.reset();
    // An unknown check takes even a young item for stale, as AnItemExpires shows. The call
    // therefore turns to the device, gets no answer and falls back on the cached text. Only
    // DEVICE_ONLY has no such fallback.
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_CACHE_IF_VALID, .check = 9}), GotText(L"<cap/>"));
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_FIRST}), GotText(L"<cap/>"));
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_ONLY}), kNoCachedText);
}

TEST_F(Cache, GivesBackEachItemAsTheDeviceGaveItUnderEachKey) {
    Start({.location = "B\xC3\xBCro <3>",
           .extDeviceId = "EXT:1;",
           .objects = {"1.3.6.1.4.1.587.11.5.11.64.1.2.1.9.1 text x1.gif"}});
    // The length is given because the bytes contain a zero, where a plain literal would end. The
    // line ends show whether a picture is ever treated as text on its way to the disk and back.
    const std::string picture("GIF\r\n\n\0\x1A", 8);
    m_printer->Serve("/images/x1.gif", {.body = picture});
    m_printer->Serve("/Kestrune/kt.xml",
                     {.body = "\xC3\xA9\n\r\n", .headers = "Content-Type: text/xml; charset=utf-8"});
    m_printer->Serve("/scan/scan.xml", {.body = "<scan/>"});
    // Indexed by the item constants, so the order here must be theirs, starting at 0.
    const std::wstring texts[] = {L"<cap/>", L"\u00E9\n\r\n", L"<scan/>", L"MFG:Quorvel;MDL:X1;CMD:PCL;",
                                  L"EXT:1;", L"B\u00FCro <3>"};
    // The order matters: the reads from the device fill the cache that the second round reads
    // alone.
    for (const int policy : {SCOUTWIN_POLICY_DEVICE_ONLY, SCOUTWIN_POLICY_CACHE_ONLY}) {
        for (int item = SCOUTWIN_ITEM_CAP_XML; item <= SCOUTWIN_ITEM_LOCATION; ++item) {
            EXPECT_EQ(Text({.policy = policy, .item = item}), GotText(texts[item])) << policy;
        }
        EXPECT_EQ(Bytes({.policy = policy, .item = SCOUTWIN_ITEM_DEVICE_IMAGE}), GotBytes(picture));
    }
    // A text is stored with each \n written as \r\n, so \n\r\n becomes \r\n\r\r\n. Reading turns
    // each \r\n back into \n, which restores the original, as the second round above has shown.
    EXPECT_EQ(ReadBytes(ItemPath("kt.xml")), "\xC3\xA9\r\n\r\r\n");
    EXPECT_THAT(EachValue("MACAddress"), ElementsAre("00005E00530A"));
    // Counting up relies on the key types for serial number, MAC address and model following each
    // other. Each key is in the other case than the device's own value, so the lookup must ignore
    // case.
    int keyType = SCOUTWIN_KEY_SERIAL_NUMBER;
    for (const wchar_t* key : {L"sn00010", L"00005e00530a", L"x1"}) {
        EXPECT_FALSE(Fetches({.keyType = keyType++, .key = key}));
    }

    // These transfer nothing, so they must not touch what is cached.
    const std::string index = ReadBytes(IndexPath());
    EXPECT_EQ(Bytes({.policy = SCOUTWIN_POLICY_DEVICE_ONLY}), GotBytes("<cap/>"));
    EXPECT_EQ(Bytes({.policy = SCOUTWIN_POLICY_DEVICE_ONLY, .item = SCOUTWIN_ITEM_DEVICE_ID}),
              NoBytes(SCOUTWIN_NO_DEVICE_DATA));
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_ONLY, .item = SCOUTWIN_ITEM_DEVICE_IMAGE}), GotText(L""));
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_ONLY, .item = 7}), GotText(L""));
    // Compared byte for byte, so even a renewed updatetime would show.
    EXPECT_EQ(ReadBytes(IndexPath()), index);
    EXPECT_EQ(ReadBytes(ItemPath("image.gif")), picture);
}

TEST_F(Cache, AHigherBootCountMakesAnItemStale) {
    const Request request{.check = SCOUTWIN_CHECK_BOOT_COUNT};
    StartCountingBoots(12);
    EXPECT_TRUE(Fetches(request));
    EXPECT_FALSE(Fetches(request));
    // A lower count isn't a sign of a restart since the recording: with 12 recorded, 11 leaves the
    // item valid and 13 makes it stale.
    StartCountingBoots(11);
    EXPECT_FALSE(Fetches(request));
    StartCountingBoots(13);
    EXPECT_TRUE(Fetches(request));
    EXPECT_FALSE(Fetches(request));
    Start({.extDeviceId = "EXT:A,B;"});
    EXPECT_TRUE(Fetches(request)) << "the printer doesn't count its starts";
}

TEST_F(Cache, AnotherBootTimeMakesAnItemStale) {
    for (const int check : {SCOUTWIN_CHECK_BOOT_TIME, SCOUTWIN_CHECK_ALL}) {
        // The time ticks are hundredths of a second, so 8,640,000 means a printer that has been up
        // for one day. The next start has another uptime but the same boot count, which is why the
        // check of the count alone still finds the item valid. The second round begins with the
        // first one's item, stale again by its boot time.
        StartCountingBoots(1, {.objects = {"1.3.6.1.2.1.1.3.0 timeticks 8640000"}, .script = "healthy"});
        EXPECT_TRUE(Fetches({.check = check}));
        StartCountingBoots(1);
        EXPECT_FALSE(Fetches({.check = SCOUTWIN_CHECK_BOOT_COUNT}));
        EXPECT_TRUE(Fetches({.check = check}));
        EXPECT_FALSE(Fetches({.check = check}));
    }
}

TEST_F(Cache, AnItemExpires) {
    StartCountingBoots(1);
    EXPECT_TRUE(Fetches({}));
    BackdateItem(5 * 24 - 1);
    EXPECT_FALSE(Fetches({}));
    // The limit itself is already too old: 119 hours pass, 120 don't, unless the caller allows six
    // days. Each fetch renews the time, so the item must be backdated again before the next check.
    BackdateItem(5 * 24);
    EXPECT_FALSE(Fetches({.validityDays = 6}));
    EXPECT_TRUE(Fetches({}));
    BackdateItem(5 * 24);
    EXPECT_TRUE(Fetches({.check = SCOUTWIN_CHECK_ALL}));
    // The fetch just before made the item new, so it is the unknown check that causes this one,
    // not the age.
    EXPECT_TRUE(Fetches({.check = 9}));
}

TEST_F(Cache, APrinterInheritsNothingFromTheOneThatItReplaces) {
    Start({.serial = "OLD"}, "<old/>");
    ASSERT_EQ(Text({}), GotText(L"<old/>"));
    Start({.serial = "NEW", .objects = {"1.3.6.1.2.1.2.2.1.6.1 hex 00005E0053FF"}});
    // This request, for another item, is how the cache learns that a new printer sits at the port.
    // From then on the port leads to the new entry, while the old one can still be found by its
    // serial number.
    ASSERT_EQ(Text({.item = SCOUTWIN_ITEM_DEVICE_ID}).first, SCOUTWIN_OK);
    EXPECT_EQ(CachedText(), kNoCachedText);
    EXPECT_TRUE(Fetches({}));
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_CACHE_ONLY, .keyType = SCOUTWIN_KEY_SERIAL_NUMBER, .key = L"OLD"}),
              GotText(L"<old/>"));

    // Unlike the step before, no other request announces this printer. The device's identity must
    // therefore be checked before the item's age, or the young item of the previous printer would
    // be returned.
    Start({.serial = "THIRD"}, "<third/>");
    EXPECT_EQ(Text({}), GotText(L"<third/>")) << "the very first request, for an item that is still young";
}

// One lost answer must not make the printer look like another one, which would inherit nothing.
TEST_F(Cache, ASerialNumberLostAtTheFirstReadCostsThePrinterNoItems) {
    Start({.objects = {"1.3.6.1.4.1.587.11.5.1.1.1.4.0 absent"}});
    ASSERT_TRUE(Fetches({}));
    ASSERT_EQ(Text({.item = SCOUTWIN_ITEM_DEVICE_ID}).first, SCOUTWIN_OK);
    // The entry is recorded without a serial number, which leaves the element with no attributes
    // at all.
    EXPECT_THAT(ReadDocument(IndexPath()).Child("CacheDevice").Child("SerialNumber").attributes, testing::IsEmpty());

    Start({});
    EXPECT_FALSE(Fetches({})) << "the printer at the port was taken for another one";
    // Reading from the device again fills in the serial number that was missing. The single value
    // below also proves that no second entry was made for the same printer.
    ASSERT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_ONLY, .item = SCOUTWIN_ITEM_LOCATION}).first, SCOUTWIN_OK);
    EXPECT_THAT(EachValue("SerialNumber"), ElementsAre("SN00010"));
    EXPECT_FALSE(Fetches({}));
    EXPECT_EQ(CachedText(SCOUTWIN_ITEM_DEVICE_ID).first, SCOUTWIN_OK);
}

TEST_F(Cache, WhatCannotBeReadIsFetchedAgain) {
    Start({});
    EXPECT_TRUE(Fetches({}));
    // The index still names the file, so an entry alone is no proof that the item can be had.
    std::filesystem::remove(ItemPath("cap.xml"));
    EXPECT_EQ(CachedText(), kNoCachedText);
    EXPECT_EQ(Bytes({.policy = SCOUTWIN_POLICY_CACHE_ONLY}), NoBytes(SCOUTWIN_NO_DEVICE_DATA));
    EXPECT_TRUE(Fetches({}));
    const std::string damaged = "<CacheDeviceList><Cache";
    // Cut off in the middle of a tag. Such an index is neither used nor overwritten, so each call
    // goes to the device until someone removes the file, and then recording starts afresh.
    WriteBytes(IndexPath(), damaged);
    EXPECT_TRUE(Fetches({}));
    EXPECT_TRUE(Fetches({})) << "a damaged index is out of use";
    EXPECT_EQ(ReadBytes(IndexPath()), damaged);
    std::filesystem::remove(IndexPath());
    EXPECT_TRUE(Fetches({}));
    EXPECT_FALSE(Fetches({}));
    // The first call reads the empty text from the device and the second finds it recorded. An
    // empty location is a valid answer and not a failure.
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(Text({.item = SCOUTWIN_ITEM_LOCATION}), GotText(L"")) << "a printer without a location";
    }
}

size_t PeakMemory() {
    PROCESS_MEMORY_COUNTERS memory{.cb = sizeof(memory)};
    EXPECT_TRUE(GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory)));
    // The peak never falls while the process lives, so only the growth between two readings says
    // anything about the calls between them.
    return memory.PeakWorkingSetSize;
}

// Anyone may plant a file there, as large as the disk allows: this one is sparse, so it costs the test nothing.
TEST_F(Cache, AFileOverItsBoundIsRefusedBeforeItIsRead) {
    // Reading 300 MiB whole would raise the peak far beyond the 64 MiB that are spared for
    // everything else.
    constexpr size_t kPlantedBytes = size_t{300} << 20;
    constexpr size_t kSpareBytes = size_t{64} << 20;
    Start({});
    EXPECT_TRUE(Fetches({}));
    // Both paths are worked out before the loop starts, since ItemPath needs an index that can
    // still be parsed.
    for (const std::filesystem::path& file : {IndexPath(), ItemPath("cap.xml")}) {
        const std::string kept = ReadBytes(file);
        lab::Output({"truncate", "-s", std::to_string(kPlantedBytes), lab::UnixPath(file)});
        const size_t before = PeakMemory();
        EXPECT_EQ(CachedText(), kNoCachedText) << file;
        EXPECT_EQ(Bytes({.policy = SCOUTWIN_POLICY_CACHE_ONLY}), NoBytes(SCOUTWIN_NO_DEVICE_DATA)) << file;
        EXPECT_LT(PeakMemory(), before + kSpareBytes) << file;
        EXPECT_EQ(std::filesystem::file_size(file), kPlantedBytes) << "left as it is";
        // Puts the small file back, so that the next round fails for its own file only.
        WriteBytes(file, kept);
    }
    EXPECT_EQ(CachedText(), GotText(L"<cap/>"));
}

// The worst within the bounds is timed by the device-data benchmark. Here: one that the writer would leave, full of
// the largest entries that it keeps, stays in use.
TEST_F(Cache, AFullIndexIsReadAndMakesRoomForTheNextDevice) {
    Start({});
    EXPECT_TRUE(Fetches({}));
    const std::string entry = ReadBytes(IndexPath());
    // The four spaces keep the search from stopping at the root element, whose name begins the
    // same way.
    const size_t start = entry.find("    <CacheDevice");
    const std::string device = entry.substr(start, entry.find("</CacheDeviceList>") - start);
    // Such entries reach the writer's bound of the nodes first, at 10 each with their end tags.
    constexpr int kMostEntries = (kMaxIndexNodesOfTheWriter - 3) / 10;
    std::string filler;
    // The bound allows (32,768 - 3) / 10 = 3,276 entries. The loop makes 3,275, and the printer's
    // own is the last.
    for (int number = 0; number + 1 < kMostEntries; ++number) {
        std::string other = device;
        const auto replace = [&other](const std::string& from, const std::string& to) {
            other.replace(other.find(from), from.size(), to);
        };
        // Each copy needs its own port, MAC address and GUID, or it would count as the same device
        // as another entry. The port is only a distinct text here and needn't be a real address.
        replace("198.18.0.10", "198.18.1." + std::to_string(number));
        replace("00005E00530A", "AA" + std::to_string(100000 + number) + "AAAA");
        // The last group of a GUID starts 24 characters in and has 12 digits, so number 17 ends in
        // 000000000017.
        const size_t guid = other.find("GUID=\"") + 6;
        other.replace(guid + 24, 12, std::string(12 - std::to_string(number).size(), '0') + std::to_string(number));
        filler += other;
    }
    // Entries stand from oldest to newest. The printer's own goes last, so the fillers make room
    // before it does.
    WriteBytes(IndexPath(), entry.substr(0, start) + filler + entry.substr(start));
    EXPECT_EQ(CachedText(), GotText(L"<cap/>"));
    const size_t entries = ReadDocument(IndexPath()).children.size();

    Start({.host = 12});  // Another printer adds an entry.
    EXPECT_EQ(CallForText(GetStringDataviaNetwork, SCOUTWIN_ITEM_CAP_XML, L"198.18.0.12", SCOUTWIN_KEY_PORT_NAME,
                          L"198.18.0.12", SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Vendor", L"public", 0, 0, 0),
              GotText(L"<cap/>"));
    EXPECT_LE(std::filesystem::file_size(IndexPath()), kMaxIndexBytesOfTheWriter);
    EXPECT_EQ(ReadDocument(IndexPath()).children.size(), entries) << "the oldest made room";
    EXPECT_EQ(CallForText(GetStringDataviaNetwork, SCOUTWIN_ITEM_CAP_XML, L"198.18.0.12", SCOUTWIN_KEY_PORT_NAME,
                          L"198.18.0.12", SCOUTWIN_POLICY_CACHE_ONLY, 0, L"Vendor", L"public", 0, 0, 0),
              GotText(L"<cap/>"));
    EXPECT_EQ(CachedText(), GotText(L"<cap/>")) << "the first printer's entry was the newest but one";
}

// Entries of the usual size, some kilobytes with the texts kept inline, reach the bound of the bytes first: one more
// device of that size leaves out one entry, the first, and no more.
TEST_F(Cache, AFullIndexLeavesOutOneEntryForOneMoreDevice) {
    constexpr size_t kUsualEntryBytes = 2048;
    Start({});
    EXPECT_TRUE(Fetches({}));
    const std::string index = ReadBytes(IndexPath());
    const size_t start = index.find("    <CacheDevice");
    const std::string device = index.substr(start, index.find("</CacheDeviceList>") - start);
    const size_t capItem = device.find("            <CacheItem");
    const std::string capLine = device.substr(capItem, device.find('\n', capItem) + 1 - capItem);
    // Turns a copy of the line of the cap item into a location, which keeps its text in the index
    // and has no file. That gives the filler a value that can be stretched to any length.
    std::string locationLine = capLine;
    for (const auto& [from, to] :
         {std::pair<std::string, std::string>{"\"capxml\"", "\"location\""}, {"\"cap.xml\"", "\"\""}}) {
        locationLine.replace(locationLine.find(from), from.size(), to);
    }
    // An item kept inline has no file size.
    const size_t fileSize = locationLine.find(" filesize=\"");
    // The name with its space, equals sign and opening quote takes 11 characters, so the search
    // from there finds the closing quote.
    locationLine.erase(fileSize, locationLine.find('"', fileSize + 11) + 1 - fileSize);
    const size_t valueAt = locationLine.find("value=\"") + 7;
    // The padding brings a filler to exactly 2,048 bytes, which the arithmetic below depends on.
    const size_t valueBytes = kUsualEntryBytes - device.size() - locationLine.size();
    const auto filler = [&](size_t number, size_t extra) {
        std::string other = device;
        // The insertion comes first because its position was measured in the unchanged entry. The
        // replacements after it keep every length: 11 characters for the port, 12 for the MAC
        // address and 12 for the GUID's last group.
        other.insert(capItem + capLine.size(), std::string(locationLine).insert(valueAt, valueBytes + extra, 'x'));
        // Adding 100,000,000 and dropping the leading 1 pads to eight digits: 7 becomes 00000007.
        const std::string digits = std::to_string(100'000'000 + number).substr(1);
        other.replace(other.find("00005E00530A"), 12, "AAAA" + digits);
        other.replace(other.find("198.18.0.10"), 11, "10." + digits);
        const size_t guid = other.find("GUID=\"") + 6;
        other.replace(guid + 24, 12, "0000" + digits);
        return other;
    };
    const size_t fillers = (kMaxIndexBytesOfTheWriter - index.size()) / kUsualEntryBytes;
    const size_t room = kMaxIndexBytesOfTheWriter - index.size() - fillers * kUsualEntryBytes;
    // Too little for another entry like the printer's, which differs from it only in its times' digits.
    const size_t roomLeft = device.size() - 64;
    // The first filler swallows the surplus, so that the next device can't fit without pushing
    // something out. With an entry of 900 bytes and 1,500 left over, for example, 836 may stay
    // free and the filler grows by 664.
    std::string fill = filler(0, room > roomLeft ? room - roomLeft : 0);
    for (size_t number = 1; number < fillers; ++number) {
        fill += filler(number, 0);
    }
    WriteBytes(IndexPath(), index.substr(0, start) + fill + index.substr(start));
    ASSERT_LE(std::filesystem::file_size(IndexPath()), kMaxIndexBytesOfTheWriter);
    ASSERT_EQ(CachedText(), GotText(L"<cap/>"));
    const size_t entries = ReadDocument(IndexPath()).children.size();
    ASSERT_EQ(entries, fillers + 1);

    Start({.host = 12});
    EXPECT_EQ(CallForText(GetStringDataviaNetwork, SCOUTWIN_ITEM_CAP_XML, L"198.18.0.12", SCOUTWIN_KEY_PORT_NAME,
                          L"198.18.0.12", SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Vendor", L"public", 0, 0, 0),
              GotText(L"<cap/>"));
    EXPECT_LE(std::filesystem::file_size(IndexPath()), kMaxIndexBytesOfTheWriter);
    const Element kept = ReadDocument(IndexPath());
    EXPECT_EQ(kept.children.size(), entries) << "one entry made room";
    // The fillers are numbered from 0 in the order of the file, so number 1 at the front means
    // that number 0 alone has gone.
    EXPECT_THAT(kept.children.front().attributes.at("GUID"), testing::EndsWith("000000000001")) << "the first went";
    EXPECT_EQ(kept.children.back().Child("PortName").attributes.at("Value"), "198.18.0.12");
    EXPECT_EQ(CachedText(), GotText(L"<cap/>"));
}

size_t FolderBytes(const std::filesystem::path& folder) {
    size_t bytes = 0;
    // Walks the subfolders too, so the index, the items and leftover temporary files all count.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

// What the files that the index names take, as it says.
size_t CountedBytes() {
    size_t bytes = 0;
    for (const Element& entry : ReadDocument(IndexPath()).children) {
        for (const Element& item : entry.Child("CacheItemList").children) {
            // An item kept inline has no filesize and takes no file, so it adds nothing.
            const auto size = item.attributes.find("filesize");
            bytes += size != item.attributes.end() ? std::stoul(size->second) : 0;
        }
    }
    return bytes;
}

// Every user of the machine shares the folder. A device that gives another MAC address in every answer is a new one at
// every read, here at each of nine addresses, and each brings capabilities of 8,000,000 bytes: past what the
// addresses' shares leave, the devices recorded longest ago make room.
TEST_F(Cache, StaysWithinItsBudgetOnDiskAsEachReadAddsADevice) {
    constexpr size_t kBudgetBytes = size_t{256} << 20;
    // What the index may take beside the files, while a recording writes it and one document.
    constexpr size_t kRecordingRoomBytes = size_t{16} << 20;
    constexpr size_t kDocumentBytes = 8'000'000;
    constexpr int kAddresses = 9;
    // A share of 32 MiB holds four such documents, so nine addresses could keep 36 of them, or
    // 288,000,000 bytes. That is still more than the budget of 268,435,456, so the overall bound
    // must act as well.
    constexpr int kReadsAtEach = 5;  // 343 MiB without any bound, 275 MiB within the addresses' shares
    std::vector<lab::PrinterDescription> descriptions;
    for (int host = 20; host < 20 + kAddresses; ++host) {
        descriptions.push_back({.host = host, .script = "new_mac_each_answer " + std::to_string(host), .web = "http"});
    }
    const std::vector<lab::Printer> printers = lab::Printer::StartAll(descriptions);
    for (const lab::Printer& printer : printers) {
        printer.Serve(kCapPath, {.body = std::string(kDocumentBytes, 'x')});
    }
    size_t mostBytes = 0;
    for (int read = 0; read < kReadsAtEach; ++read) {
        for (const lab::Printer& printer : printers) {
            const std::wstring host = printer.WideAddress();
            ASSERT_EQ(Text({.host = host.c_str(), .policy = SCOUTWIN_POLICY_DEVICE_FIRST, .key = host.c_str()}).first,
                      SCOUTWIN_OK)
                << read;
            // Measured after each read, since a bound exceeded halfway wouldn't show in the final
            // state.
            mostBytes = std::max(mostBytes, FolderBytes(IndexPath().parent_path()));
        }
    }
    EXPECT_LE(mostBytes, kBudgetBytes);
    const Element index = ReadDocument(IndexPath());
    size_t folders = 0;
    for (const auto& entry : std::filesystem::directory_iterator(IndexPath().parent_path())) {
        folders += entry.is_directory() ? 1 : 0;
    }
    EXPECT_EQ(folders, index.children.size()) << "each entry that went took its folder";
    // Guards against dropping too much: (256 - 16) MiB divided by 8,000,000 bytes gives at least
    // 31 entries.
    EXPECT_GE(index.children.size(), (kBudgetBytes - kRecordingRoomBytes) / kDocumentBytes) << "as few as it takes";
    const std::wstring newest = printers.back().WideAddress();
    const TextOutcome cached =
        Text({.host = newest.c_str(), .policy = SCOUTWIN_POLICY_CACHE_ONLY, .key = newest.c_str()});
    EXPECT_EQ(cached.first, SCOUTWIN_OK);
    EXPECT_EQ(cached.second.value_or(L"").size(), kDocumentBytes) << "the newest stayed";
}

// A device at one address that is a new one at every read: by another MAC address in each answer, or by another model
// in each answer while it keeps its MAC address for three reads, and without a serial number. It is read for its three
// documents of 8,000,000 bytes in turn. What it holds stays within the address's share, every file in the folder is
// one that the index counts, and an ordinary printer's document stays.
TEST_F(Cache, ADeviceThatIsNewAtEveryReadKeepsToTheShareOfItsAddress) {
    constexpr size_t kShareBytes = size_t{32} << 20;
    // The index and the ordinary printer's document.
    constexpr size_t kRoomBytes = size_t{1} << 20;
    constexpr size_t kDocumentBytes = 8'000'000;
    constexpr int kReads = 18;  // 144,000,000 bytes without the share
    constexpr wchar_t kHostile[] = L"198.18.0.20";
    const char* const documents[] = {kCapPath, "/Kestrune/kt.xml", "/scan/scan.xml"};
    for (const char* script : {"new_mac_each_answer", "new_model_each_answer 3"}) {
        // Each script starts with an empty folder, or the first one's entries would count against
        // the second.
        SetUp();
        Start({});
        ASSERT_TRUE(Fetches({}));
        lab::Printer hostile(
            {.host = 20, .objects = {"1.3.6.1.4.1.587.11.5.1.1.1.4.0 absent"}, .script = script, .web = "http"});
        for (const char* path : documents) {
            hostile.Serve(path, {.body = std::string(kDocumentBytes, 'x')});
        }
        for (int read = 0; read < kReads; ++read) {
            ASSERT_EQ(Text({.host = kHostile,
                            .policy = SCOUTWIN_POLICY_DEVICE_ONLY,
                            .item = SCOUTWIN_ITEM_CAP_XML + read % 3,
                            .key = kHostile})
                          .first,
                      SCOUTWIN_OK)
                << script << ", read " << read;
            const size_t files = FolderBytes(IndexPath().parent_path()) - std::filesystem::file_size(IndexPath());
            EXPECT_LE(files, kShareBytes + kRoomBytes) << script << ", read " << read;
            // An exact match, so a folder that outlived its entry or a forgotten temporary file
            // fails here even while the share is kept.
            EXPECT_EQ(files, CountedBytes()) << script << ", read " << read << ": a file that nothing counts";
        }
        EXPECT_EQ(CachedText(), GotText(L"<cap/>")) << script;
        // The ordinary printer's entry and the four documents that fit: 33,554,432 / 8,000,000,
        // rounded down, is 4.
        EXPECT_EQ(ReadDocument(IndexPath()).children.size(), 1 + kShareBytes / kDocumentBytes) << script;
    }
}

TEST_F(Cache, AnErrorPageIsNotTheDocument) {
    Start({});
    EXPECT_TRUE(Fetches({}));
    // The error page must neither be returned nor replace the good copy, which the second call
    // falls back on.
    m_printer->Serve(kCapPath, {.body = "Busy", .status = 400});
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_ONLY}), kNoCachedText);
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_FIRST}), GotText(L"<cap/>"));
}

TEST_F(Cache, StoresTheCommunityOfEachRequest) {
    const auto storedBy = [](const wchar_t* community) {
        // The result is ignored: with no host and the cache alone there is nothing to read, yet
        // the community is stored all the same.
        CallForText(GetStringDataviaNetwork, 0, nullptr, 0, nullptr, SCOUTWIN_POLICY_CACHE_ONLY, 0, L"Vendor",
                    community, 0, 0, 0);
        return platform::RegKey::Open(HKEY_CURRENT_USER, L"Software\\Vendor\\SNMPCommunityName")
            .value()
            .ReadText(L"NARV");
    };
    EXPECT_EQ(storedBy(L"secret"), L"secret");
    EXPECT_EQ(storedBy(nullptr), L"public");
}

// The path of the index in capitals, with underscores for the backslashes, which an object's name
// can't contain after its prefix. It must match the name that the cache itself forms, or the tests
// below would lock something else.
constexpr wchar_t kMutexName[] = L"C:_PROGRAMDATA_VENDOR_PRINTERDATA_CACHEDATA.XML_MUTEX";

// The session's name is what older processes take; a process of another session sees only the machine's.
TEST_F(Cache, ReadsTheDeviceButRecordsNothingWhileItIsLocked) {
    Start({});
    EXPECT_TRUE(Fetches({}));
    const std::string index = ReadBytes(IndexPath());
    for (const std::wstring& name : {std::wstring(kMutexName), L"Global\\" + std::wstring(kMutexName)}) {
        const platform::NamedMutexLock lock(name, std::chrono::seconds(1));
        ASSERT_TRUE(lock);
        // A mutex lets the thread that owns it in again, so the request has to come from another
        // thread to find it locked.
        EXPECT_TRUE(std::async(std::launch::async, [this] { return Fetches({}); }).get());
        EXPECT_EQ(ReadBytes(IndexPath()), index);
    }
}

// Anyone may take a name first with another kind of object. Nobody holds a mutex that can't be made.
TEST_F(Cache, StaysInUseWhenANameOfItsMutexIsTakenByAnotherObject) {
    for (const std::wstring& name : {std::wstring(kMutexName), L"Global\\" + std::wstring(kMutexName)}) {
        SetUp();
        // Creating a mutex fails while an object of another kind has its name. The event is closed
        // at the end of each round, which frees the name for the next test.
        const platform::Handle squatter(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
        ASSERT_TRUE(squatter);
        Start({});
        EXPECT_TRUE(Fetches({}));
        EXPECT_FALSE(Fetches({}));
        EXPECT_EQ(CachedText(), GotText(L"<cap/>"));
    }
}

TEST_F(Cache, ProcessesAtOnceLeaveOneEntryForEachDevice) {
    // This printer reports an empty MAC address, so its three writers can't be brought together by
    // it and must still end up in one entry.
    Start({.objects = {"1.3.6.1.2.1.2.2.1.6.1 text"}});
    const lab::Printer second({.host = 11});
    EXPECT_THAT(RunWriters({L"198.18.0.10 3 0", L"198.18.0.10 3 0", L"198.18.0.10 5 0", L"198.18.0.11 3 0",
                            L"198.18.0.11 5 0"}),
                testing::Each(SCOUTWIN_OK));
    // The writers race, so the order of the entries is open, but each serial number may appear
    // only once.
    EXPECT_THAT(EachValue("SerialNumber"), UnorderedElementsAre("SN00010", "SN00011"));
}

TEST_F(Cache, SurvivesAProcessThatIsKilledWhileItWrites) {
    Start({});
    EXPECT_TRUE(Fetches({}));
    const std::string index = ReadBytes(IndexPath());
    m_printer->Serve(kCapPath, {.body = "<newer/>"});
    // The last argument picks where the writer aborts: 1 in the item's file, 2 in the index, and 0
    // lets it finish. Aborted at 1, it leaves the old item whole, so new content can't have been
    // written over it in place.
    EXPECT_THAT(RunWriters({L"198.18.0.10 0 1"}), ElementsAre(ERROR_PROCESS_ABORTED)) << "in the item's file";
    EXPECT_EQ(CachedText(), GotText(L"<cap/>"));
    EXPECT_THAT(RunWriters({L"198.18.0.10 0 2"}), ElementsAre(ERROR_PROCESS_ABORTED)) << "in the index";
    // The item's file is replaced before the index, so the new text is already there while the
    // index is still the old one, byte for byte.
    EXPECT_EQ(CachedText(), GotText(L"<newer/>"));
    EXPECT_EQ(ReadBytes(IndexPath()), index);

    // A later request still records, so neither the dead writers' lock nor their leftovers block
    // the cache.
    ASSERT_EQ(Text({.item = SCOUTWIN_ITEM_DEVICE_ID}).first, SCOUTWIN_OK);
    EXPECT_EQ(CachedText(SCOUTWIN_ITEM_DEVICE_ID).first, SCOUTWIN_OK);
}

// The names of the temporary files in the cache's folders.
lab::Strings TemporaryFiles() {
    lab::Strings names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(IndexPath().parent_path())) {
        // Covers the index's own folder and those of the items, since each kind of file has its
        // temporary file beside it.
        if (entry.path().extension() == ".tmp") {
            names.push_back(entry.path().filename().string());
        }
    }
    return names;
}

TEST_F(Cache, NoTemporaryFileOfAKilledWriterOutlivesTheNextReplacementOfItsFile) {
    using testing::StartsWith;
    Start({});
    EXPECT_TRUE(Fetches({}));
    EXPECT_THAT(RunWriters({L"198.18.0.10 0 1"}), ElementsAre(ERROR_PROCESS_ABORTED));
    EXPECT_THAT(TemporaryFiles(), ElementsAre(StartsWith("cap.xml.")));
    EXPECT_THAT(RunWriters({L"198.18.0.10 0 2"}), ElementsAre(ERROR_PROCESS_ABORTED));
    // The second writer got as far as replacing cap.xml, which cleared the first one's leftover,
    // and then left one of its own for the index. The complete recording that follows clears that
    // one too.
    EXPECT_THAT(TemporaryFiles(), ElementsAre(StartsWith("CacheData.xml.")));
    EXPECT_EQ(Text({.policy = SCOUTWIN_POLICY_DEVICE_ONLY}), GotText(L"<cap/>"));
    EXPECT_THAT(TemporaryFiles(), testing::IsEmpty());
}

}  // namespace
}  // namespace e2e
