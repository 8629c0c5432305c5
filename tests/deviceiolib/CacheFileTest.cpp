/*
 * Tests an XML index of cached devices and the store around it, which keeps each device's files in
 * a folder named by its GUID. The index tests parse texts derived from kIndex and compare them
 * with SampleDevice. The store tests share the CacheStore fixture: they lay out an index, folders
 * or links on disk, record items through RecordItem or call the store directly, then read index
 * and files back. Some redirect CreateFileW and SetFileInformationByHandle to doubles that count
 * or refuse calls through globals, which have to be set before a recording and read after it.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <future>
#include <thread>

#include "deviceiolib/Cache/CacheDataStore.h"
#include "deviceiolib/Cache/CacheIndex.h"
#include "deviceiolib/Cache/CacheRecording.h"
#include "deviceiolib/Texts.h"
#include "e2e/support/Document.h"
#include "e2e/support/Profile.h"
#include "lab/ImportRedirection.h"
#include "platform/Files.h"
#include "platform/Text.h"

namespace deviceiolib {
namespace {

using platform::AsBytes;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Optional;

// The exact bytes that SampleDevice prints to, with CRLF line ends and four-space steps. Many
// tests derive their input from it by replacing pieces of text, so a change to its wording has to
// be carried into the patterns that they search for, and into the node and attribute counts of
// TakesNoMoreThanItsBounds.
const std::string kIndex =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
    "<CacheDeviceList>\r\n"
    "    <CacheDevice GUID=\"9f1c2a4e-0b7d-4c55-8e21-3f6a9d0c7b12\">\r\n"
    "        <SerialNumber Value=\"ZX1\" />\r\n"
    "        <MACAddress Value=\"00005E0053AB\" />\r\n"
    "        <DevicePath Value=\"\" />\r\n"
    "        <MDL Value=\"X1\" />\r\n"
    "        <PortName Value=\"198.18.0.10\" />\r\n"
    "        <CacheItemList>\r\n"
    "            <CacheItem bootcount=\"12\" itemtype=\"capxml\" file=\"cap.xml\" uptime=\"1~2\" updatetime=\"3~4\""
    " value=\"\" />\r\n"
    "        </CacheItemList>\r\n"
    "    </CacheDevice>\r\n"
    "</CacheDeviceList>\r\n";

// The device that kIndex describes, field for field, so that a parsed index can be compared with
// it as a whole. The item's texts are given by position: type, boot count, uptime, update time,
// file and value, which is not the order of the attributes in kIndex.
CacheDevice SampleDevice() {
    return {.guid = "9f1c2a4e-0b7d-4c55-8e21-3f6a9d0c7b12",
            .serialNumber = "ZX1",
            .macAddress = "00005E0053AB",
            .model = "X1",
            .portName = "198.18.0.10",
            .items = {{CacheItemType::CapXml, {"capxml", "12", "1~2", "3~4", "cap.xml", ""}}}};
}

TEST(CacheIndex, KeepsTheFormatThatOtherProcessesShare) {
    // Both directions are checked on their own. A round trip alone would still pass if printer and
    // parser changed together, and the bytes are what the other processes depend on.
    EXPECT_EQ(platform::AsText(PrintCacheIndex({SampleDevice()})), kIndex);
    EXPECT_THAT(ParseCacheIndex(AsBytes(kIndex)), Optional(ElementsAre(SampleDevice())));
}

// Older entries always have a value, and keep what it meant.
TEST(CacheIndex, TellsASerialNumberThatWasNotReadFromAnEmptyOne) {
    // An element without its Value attribute means that the serial number was not read, which
    // parses to nullopt. An attribute with nothing in it means that the device answered with an
    // empty one, which parses to "".
    const std::string unread = ReplaceAll(kIndex, "<SerialNumber Value=\"ZX1\" />", "<SerialNumber />");
    const std::string empty = ReplaceAll(kIndex, "Value=\"ZX1\"", "Value=\"\"");
    for (const auto& [index, serialNumber] :
         {std::pair{unread, std::optional<std::string>()}, std::pair{empty, std::optional<std::string>("")}}) {
        CacheDevice device = SampleDevice();
        device.serialNumber = serialNumber;
        EXPECT_THAT(ParseCacheIndex(AsBytes(index)), Optional(ElementsAre(device)));
        // Printing has to give back the same form, or the difference would be lost the first time
        // that the index is rewritten.
        EXPECT_EQ(platform::AsText(PrintCacheIndex({device})), index);
    }
    // An index with no SerialNumber element at all counts as unread too. The pattern leaves out
    // the indentation, so its eight spaces stay in front of the next element, where they do no
    // harm.
    const std::string noElement = ReplaceAll(kIndex, "<SerialNumber Value=\"ZX1\" />\r\n", "");
    EXPECT_EQ(ParseCacheIndex(AsBytes(noElement)).value().at(0).serialNumber, std::nullopt);
}

// The parser recurses for each level, and its stack would overflow long before the file grew large.
std::string NestedDeep(const std::string& index, size_t levels) {
    // The elements are opened and not closed. A caller that wants the same number of them without
    // the depth turns each into "<a/>", which makes them siblings.
    std::string nested;
    for (size_t level = 0; level < levels; ++level) {
        nested += "<a>";
    }
    // The insertion goes inside the device, right before its first child, so that whatever follows
    // sits below all the levels.
    const size_t inDevice = index.find("<SerialNumber");
    return index.substr(0, inDevice) + nested + index.substr(inDevice);
}

TEST(CacheIndex, IsDamagedWhenItIsNestedTooDeep) {
    // 100000 levels stand for a file made to exhaust the stack, and 300 for one just deep enough
    // to be refused. The third input has 250 elements side by side at one level and has to parse
    // as if they were not there: it is depth that is refused here, not unknown elements.
    EXPECT_EQ(ParseCacheIndex(AsBytes(NestedDeep(kIndex, 100000))), std::nullopt);
    EXPECT_EQ(ParseCacheIndex(AsBytes(NestedDeep(kIndex, 300))), std::nullopt);
    EXPECT_THAT(ParseCacheIndex(AsBytes(ReplaceAll(NestedDeep(kIndex, 250), "<a>", "<a/>"))),
                Optional(ElementsAre(SampleDevice())));
}

// Such an index is never replaced: nothing of it can be known to be ours.
TEST(CacheIndex, IsDamagedWhenEmptyCutShortOrWithoutItsRoot) {
    // Nothing at all, a byte order mark alone, a file cut in half, and a well-formed one under
    // another root. They have to give nullopt and not an empty list, as an empty list would let
    // the store write its own index over them.
    for (const std::string& damaged : {std::string(), std::string("\xEF\xBB\xBF"), kIndex.substr(0, kIndex.size() / 2),
                                       ReplaceAll(kIndex, "CacheDeviceList", "CacheList")}) {
        EXPECT_EQ(ParseCacheIndex(AsBytes(damaged)), std::nullopt) << damaged;
    }
    // A root without devices is a valid, empty index. The space in "<CacheDevice " and the bracket
    // in "</CacheDevice>" keep the replacement from touching the tags of CacheDeviceList, which
    // would turn this into the case of the missing root.
    const std::string noDevice =
        ReplaceAll(ReplaceAll(kIndex, "<CacheDevice ", "<Other "), "</CacheDevice>", "</Other>");
    EXPECT_THAT(ParseCacheIndex(AsBytes(noDevice)), Optional(IsEmpty()));
}

// kIndex with `extra` inside its root, after the device.
std::string WithinRoot(const std::string& extra) {
    // The slash makes the pattern match the end tag alone, so `extra` goes in once.
    return ReplaceAll(kIndex, "</CacheDeviceList>", extra + "</CacheDeviceList>");
}

std::string Repeated(const std::string& piece, size_t times) {
    std::string repeated;
    for (size_t time = 0; time < times; ++time) {
        repeated += piece;
    }
    return repeated;
}

// Each is read up to its bound and refused one past it, before the parser would have to build it.
TEST(CacheIndex, TakesNoMoreThanItsBounds) {
    // The declaration, the root, the device and its seven elements, and three end tags.
    constexpr size_t kIndexNodes = 13;
    // One GUID, five Value attributes and the six of the CacheItem. The version and encoding of
    // the XML declaration are not part of the count.
    constexpr size_t kIndexAttributes = 12;
    // The parser refuses an element with two attributes of one name.
    const auto element = [](size_t count) {
        // A count of 2 gives <a a0="" a1=""/>, and 0 gives <a/>, so an element for a remainder of
        // zero is still well formed.
        std::string tag = "<a";
        for (size_t attribute = 0; attribute < count; ++attribute) {
            tag += " a" + std::to_string(attribute) + "=\"\"";
        }
        return tag + "/>";
    };
    // Spreads what is left of the total over as many full elements as fit, and one more for the
    // remainder. With 25 attributes left and 10 to an element, that would be two full ones and one
    // of 5.
    const size_t fullElements = (kMaxIndexAttributes - kIndexAttributes) / kMaxAttributesOnOneElement;
    // The remainder is smaller than the bound of one element, so rest + 1 still fits on one. The
    // case past the total is therefore refused for its total and not for the size of its last
    // element.
    const size_t rest = (kMaxIndexAttributes - kIndexAttributes) % kMaxAttributesOnOneElement;
    const std::string full = Repeated(element(kMaxAttributesOnOneElement), fullElements);
    // Each pair differs by one unit of the thing it measures. For bytes, kIndex is padded with
    // spaces to exactly kMaxIndexBytes and then by one more. For nodes, the text past the bound
    // uses empty comments in place of elements, which shows that comments are counted as well.
    const struct {
        const char* what;
        std::string atBound;
        std::string pastIt;
    } cases[] = {
        {"bytes", WithinRoot(std::string(kMaxIndexBytes - kIndex.size(), ' ')),
         WithinRoot(std::string(kMaxIndexBytes - kIndex.size() + 1, ' '))},
        {"nodes", WithinRoot(Repeated("<a/>", kMaxIndexNodes - kIndexNodes)),
         WithinRoot(Repeated("<!---->", kMaxIndexNodes - kIndexNodes + 1))},
        {"attributes on one element", WithinRoot(element(kMaxAttributesOnOneElement)),
         WithinRoot(element(kMaxAttributesOnOneElement + 1))},
        {"attributes", WithinRoot(full + element(rest)), WithinRoot(full + element(rest + 1))},
    };
    // At the bound, the result still has to be the sample device alone: what was added is unknown
    // to the index and is skipped, not reported.
    for (const auto& each : cases) {
        EXPECT_THAT(ParseCacheIndex(AsBytes(each.atBound)), Optional(ElementsAre(SampleDevice()))) << each.what;
        EXPECT_EQ(ParseCacheIndex(AsBytes(each.pastIt)), std::nullopt) << each.what;
    }
}

// Entries of many sizes past the bound of the bytes: the first ones go, as many as must and no more, and what is
// kept prints as it would alone.
TEST(CacheIndex, LeavesOutOnlyTheFirstEntriesThatMustGo) {
    std::vector<CacheDevice> devices;
    // Runs until the estimated size is a quarter over the bound, so that a good number of entries
    // must go and not just one. The 600 added for each entry is a rough figure for the markup
    // around its value.
    for (size_t number = 0, bytes = 0; bytes < kMaxWrittenIndexBytes + kMaxWrittenIndexBytes / 4; ++number) {
        CacheDevice device = SampleDevice();
        // Offset 24 is where the last group of a GUID starts, and the group has 12 digits. Number
        // 7 becomes 000000000007, so the GUID keeps its length and its form and differs for each
        // device.
        device.guid.replace(24, 12, std::string(12 - std::to_string(number).size(), '0') + std::to_string(number));
        // The remainder is taken before the sum, so the sizes run from 1000 to 3999 in steps of 37
        // and wrap: number 1 gives 1037, 81 gives 3997 and 82 gives 1034. Uneven sizes make a
        // wrong count of what has to go show up, where equal ones could hide it.
        const std::string value(1000 + number * 37 % 3000, 'v');
        device.items[CacheItemType::Location] = {.itemtype = "location", .value = value};
        bytes += value.size() + 600;
        devices.push_back(device);
    }
    const auto bounded = PrintBoundedCacheIndex(devices);
    ASSERT_TRUE(bounded);
    const size_t leftOut = bounded->leftOut.size();
    // The last check steps back by one from leftOut, which needs at least one entry to have been
    // left out.
    ASSERT_GT(leftOut, 0u);
    // What goes has to be an unbroken run from the front, in the order of the index.
    EXPECT_THAT(bounded->leftOut, testing::ElementsAreArray(devices.begin(), devices.begin() + leftOut));
    const platform::Bytes kept = PrintCacheIndex({devices.begin() + leftOut, devices.end()});
    EXPECT_EQ(bounded->file, kept);
    EXPECT_LE(kept.size(), kMaxWrittenIndexBytes);
    // Putting back the last entry that was left out has to break the bound. Together with the
    // check before it, this pins the cut to one place.
    EXPECT_GT(PrintCacheIndex({devices.begin() + leftOut - 1, devices.end()}).size(), kMaxWrittenIndexBytes)
        << "one more was left out than had to be";
}

TEST(CacheIndex, LeavesOutNamesThatCouldLeadElsewhere) {
    // The third name has the 36 characters of a GUID, so a check of the length alone would let it
    // through. The whole device goes, since its GUID is what names its folder, and the index still
    // counts as valid.
    for (const char* guid : {"..", "C:\\Windows", "..\\..\\..\\0b7d-4c55-8e21-3f6a9d0c7b12", ""}) {
        EXPECT_THAT(ParseCacheIndex(AsBytes(ReplaceAll(kIndex, SampleDevice().guid, guid))), Optional(IsEmpty()))
            << guid;
    }
    // Here the item goes and its device stays. "kt.xml" is a name the cache does use, but for
    // another type of item, so a capxml item that claims it is refused as well.
    for (const char* file : {"..\\..\\secret.txt", "C:\\secret.txt", "kt.xml"}) {
        EXPECT_THAT(ParseCacheIndex(AsBytes(ReplaceAll(kIndex, "cap.xml", file))).value().at(0).items, IsEmpty())
            << file;
    }
}

// Gives each test a store whose index is absent at first. The folders of devices from earlier
// tests stay where they are, so a test that lists the cache's folder, or expects one of its
// folders to be missing, has to empty it first.
class CacheStore : public testing::Test {
protected:
    // A file that isn't there is no error for remove. RecordsTheSecondReadInTheRightEntry calls
    // this again between its cases to start each from no index.
    void SetUp() override { std::filesystem::remove(m_store.GetCacheFilePath()); }

    // Each entry as "serial/MAC/port:number of items", with "?" for a serial number that was not read.
    lab::Strings Entries() const {
        lab::Strings entries;
        // A damaged index comes out as no entries here. A test that expects entries therefore
        // fails on damage too, without a check of its own.
        for (const CacheDevice& device : ParseCacheIndex(AsBytes(e2e::ReadBytes(m_store.GetCacheFilePath())))
                                             .value_or(std::vector<CacheDevice>())) {
            entries.push_back(device.serialNumber.value_or("?") + "/" + device.macAddress + "/" + device.portName +
                              ":" + std::to_string(device.items.size()));
        }
        return entries;
    }

    // The names of the device folders that no entry of the index names.
    lab::Strings FoldersWithoutEntry() const {
        // When the index can't be parsed, no folder has an entry and all of them are returned, so
        // a damaged index doesn't pass for a tidy folder.
        const auto devices = ParseCacheIndex(AsBytes(e2e::ReadBytes(m_store.GetCacheFilePath())));
        lab::Strings folders;
        for (const auto& each : std::filesystem::directory_iterator(m_store.GetCacheFolder())) {
            const std::string name = each.path().filename().string();
            if (each.is_directory() &&
                std::ranges::none_of(devices.value_or(std::vector<CacheDevice>()),
                                     [&](const CacheDevice& device) { return device.guid == name; })) {
                folders.push_back(name);
            }
        }
        return folders;
    }

    // The word given here doesn't set the store's folder apart:
    // FindsTheFirstMatchAndPutsAnUpdatedEntryLast shows that a store made with another word has
    // the same one. Tests on the cache can't run side by side in one environment.
    CacheDataStore m_store{L"StoreTest"};
};

// Some builds of TinyXML print whatever follows "&#x" unescaped, which would let a device write into the index.
TEST_F(CacheStore, KeepsWhateverTextADeviceSends) {
    // Combines a character reference that isn't one, a real one, text that would close the
    // attribute and open an item of its own, entities, a tab, a line break, a character outside
    // ASCII, and spaces at both ends. Each has to come back as the literal text, neither decoded
    // nor trimmed.
    const std::string text = " a&#xZZ; &#x41; &#x\"/><CacheItem x=\"; <'\">&amp;\t\xC3\xA9\r\n  b ";
    CacheDevice device = SampleDevice();
    device.items = {{CacheItemType::Location, {.itemtype = "location", .value = text}}};
    ASSERT_TRUE(m_store.AddDevice(device));
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::SerialNumber, L"ZX1"));
    EXPECT_EQ(m_store.CurrentDevice(), device);
    // Reads the file again without the store, since text that only the store's own reader could
    // restore would still be wrong for the others that share the index.
    const e2e::Element index = e2e::ReadDocument(m_store.GetCacheFilePath());
    EXPECT_EQ(index.Child("CacheDevice").Child("CacheItemList").Child("CacheItem").attributes.at("value"), text);
}

TEST_F(CacheStore, FindsTheFirstMatchAndPutsAnUpdatedEntryLast) {
    // Differs from the sample in its GUID and port alone, so both entries match the same serial
    // number, MAC address and model, and which of them is found depends on their order.
    CacheDevice second = SampleDevice();
    second.guid.back() = '3';
    second.portName = "USB001";
    // With no index there is nothing to update, and AddDevice is what creates one. Once it exists,
    // UpdateDevice also takes a device whose GUID is not in it yet, as it does for `second` below.
    EXPECT_FALSE(m_store.UpdateDevice(SampleDevice()));
    ASSERT_TRUE(m_store.AddDevice(SampleDevice()));
    ASSERT_TRUE(m_store.UpdateDevice(second));
    // The lookup ignores case, here for the MAC address and below for the model.
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::MacAddress, L"00005e0053ab"));
    EXPECT_EQ(m_store.CurrentDevice(), SampleDevice());

    // The sample was first until now. Updating it moves it behind `second`, which the same kind of
    // lookup then finds first.
    ASSERT_TRUE(m_store.UpdateDevice(SampleDevice()));
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::Model, L"x1"));
    EXPECT_EQ(m_store.CurrentDevice(), second);
    // A key has to match the whole field, as "X" is only the start of "X1". A key type of 4 finds
    // nothing either, not even with an empty text, which could otherwise match a field that is
    // empty.
    EXPECT_FALSE(m_store.ReadDevice(CacheKeyType::Model, L"X"));
    EXPECT_FALSE(m_store.ReadDevice(CacheKeyType{4}, L"X1"));
    EXPECT_FALSE(m_store.ReadDevice(CacheKeyType{4}, L""));
    EXPECT_EQ(CacheDataStore(L"AnotherWord").GetCacheFolder(), m_store.GetCacheFolder());
}

// Whoever damaged it, the index may hold what another program needs: it is out of use until it is mended or removed.
TEST_F(CacheStore, LeavesADamagedIndexAndOneThatItCannotOpenAlone) {
    // Each of these has to make reading, adding and updating fail and leave the bytes on disk as
    // they were, so that no call repairs the index by overwriting it.
    for (const std::string& damaged :
         {std::string(), kIndex.substr(0, kIndex.size() / 2), std::string("<Other/>"), NestedDeep(kIndex, 100000)}) {
        e2e::WriteBytes(m_store.GetCacheFilePath(), damaged);
        EXPECT_FALSE(m_store.ReadDevice(CacheKeyType::SerialNumber, L"ZX1"));
        EXPECT_FALSE(m_store.AddDevice(SampleDevice()));
        EXPECT_FALSE(m_store.UpdateDevice(SampleDevice()));
        EXPECT_EQ(e2e::ReadBytes(m_store.GetCacheFilePath()), damaged);
    }
    // Removing the damaged file is enough to put the cache back into use, with the same store
    // object.
    std::filesystem::remove(m_store.GetCacheFilePath());
    EXPECT_TRUE(m_store.AddDevice(SampleDevice()));
    EXPECT_EQ(e2e::ReadBytes(m_store.GetCacheFilePath()), kIndex);
    {
        const auto locked = e2e::LockAgainstOthers(m_store.GetCacheFilePath());
        EXPECT_FALSE(m_store.AddDevice(SampleDevice()));
    }
    {
        // This handle shares reading, so the store can still load the index and fails later, when
        // it replaces the file. The lock in the block before stops it at the first step.
        const platform::FileHandle reader(CreateFileW(m_store.GetCacheFilePath().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                      nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(m_store.AddDevice(SampleDevice())) << "the save failed";
    }
    EXPECT_EQ(e2e::ReadBytes(m_store.GetCacheFilePath()), kIndex);
}

TEST_F(CacheStore, RecordsTheSecondReadInTheRightEntry) {
    // A serial number that isn't given is nullopt, one that was not read, and Entries shows it as
    // "?". A MAC address that isn't given is just empty.
    const DeviceIdentity full{.address = "host", .serialNumber = "S", .macAddress = "M"};
    const DeviceIdentity noMac{.address = "host", .serialNumber = "S"};
    const DeviceIdentity mute{.address = "host"};
    const DeviceIdentity usb{.isUsb = true, .address = "USB001", .serialNumber = "S"};
    // The first read records one item and the second another, so ":2" means that both went into
    // one entry, and ":1" that the second read was taken for another device. In "replaced", S/M is
    // at host, then T/N answers there: the old entry keeps its item but loses its port, giving
    // "S/M/:1" and "T/N/host:1". An empty serial number that was read counts as an answer, so a
    // later "S" at that address is a new device, while an unread one is filled in and the items
    // stay.
    const struct {
        const char* what;
        DeviceIdentity first;
        DeviceIdentity second;
        lab::Strings entries;
    } cases[] = {
        {"moved", full, {.address = "new", .serialNumber = "S", .macAddress = "M"}, {"S/M/new:2"}},
        {"moved, no MAC address", noMac, {.address = "new", .serialNumber = "S"}, {"S//new:2"}},
        {"no identity at all", mute, mute, {"?//host:2"}},
        {"identity reads lost later", full, mute, {"S/M/host:2"}},
        {"MAC address lost at first", noMac, full, {"S/M/host:2"}},
        {"MAC address lost at first, elsewhere", {.address = "old", .serialNumber = "S"}, full, {"S/M/host:2"}},
        {"serial number lost at first", {.address = "host", .macAddress = "M"}, full, {"S/M/host:2"}},
        {"identity reads lost at first", mute, full, {"S/M/host:2"}},
        {"serial number lost on USB at first", {.isUsb = true, .address = "USB001"}, usb, {"S//USB001:2"}},
        {"no serial number at all", {.address = "host", .serialNumber = ""}, noMac, {"S//host:1"}},
        {"replaced", full, {.address = "host", .serialNumber = "T", .macAddress = "N"}, {"S/M/:1", "T/N/host:1"}},
        {"replaced, no MAC address", full, {.address = "host", .serialNumber = "T"}, {"T//host:1"}},
        {"serial number lost on USB later", usb, {.isUsb = true, .address = "USB001"}, {"S//USB001:2"}},
        {"replaced on USB", usb, {.isUsb = true, .address = "USB001", .serialNumber = "T"}, {"T//USB001:1"}},
        {"replaced on USB before the serial number was read",
         {.isUsb = true, .address = "USB001", .model = "X1"},
         {.isUsb = true, .address = "USB001", .serialNumber = "S", .model = "X2"},
         {"S//USB001:1"}},
        {"the same model, and its serial number read later",
         {.isUsb = true, .address = "USB001", .model = "X1"},
         {.isUsb = true, .address = "USB001", .serialNumber = "S", .model = "X1"},
         {"S//USB001:2"}},
        {"attached both ways", usb, noMac, {"S//USB001:1", "S//host:1"}},
    };
    for (const auto& each : cases) {
        SetUp();
        // The two item types have to differ. A second DeviceId would replace the first one, and
        // the count would be 1 even in the right entry.
        RecordItem(m_store, each.first, CacheItemType::DeviceId, AsBytes("id"), "1~2");
        RecordItem(m_store, each.second, CacheItemType::CapXml, AsBytes("<cap/>"), "1~2");
        EXPECT_EQ(Entries(), each.entries) << each.what;
    }
}

// A device that gives a new MAC address at each read adds an entry each time.
TEST_F(CacheStore, MakesRoomRatherThanWriteAnIndexThatItsReadersRefuse) {
    // A quote is written as &quot;, so 8192 of them take 49152 bytes in the file. The bound of one
    // text is met before escaping, and the size of the index grows by six times as much.
    const std::string largest(8192, '"');  // Each is stored as six bytes.
    // The recordings below pass negative numbers, which give "host-1" and "M-1" and so can't meet
    // the MAC address of an entry made by `entry`.
    const auto device = [](int number) {
        return DeviceIdentity{.address = "host" + std::to_string(number), .macAddress = "M" + std::to_string(number)};
    };
    // As the writer left it, one entry short of its bound.
    const auto entry = [&](int number) {
        CacheDevice made = SampleDevice();
        made.guid =
            "00000000-0000-0000-0000-" + std::string(12 - std::to_string(number).size(), '0') + std::to_string(number);
        made.macAddress = "M" + std::to_string(number);
        made.items = {{CacheItemType::DeviceId, {.itemtype = "deviceid", .value = largest}}};
        return made;
    };
    // The size of one entry alone: the declaration and the root are in both prints and cancel out.
    // Numbers 10 and 11 have as many digits as each other, so the two entries are of equal size.
    const size_t entryBytes = PrintCacheIndex({entry(10), entry(11)}).size() - PrintCacheIndex({entry(10)}).size();
    std::vector<CacheDevice> full;
    for (int number = 0; full.size() < kMaxWrittenIndexBytes / entryBytes; ++number) {
        full.push_back(entry(number));
    }
    e2e::WriteBytes(m_store.GetCacheFilePath(), platform::AsText(PrintCacheIndex(full)));
    // Gives the first entry a folder with a file, so that there is something to delete when the
    // entry makes room.
    ASSERT_TRUE(m_store.WriteItemFile(full.front(), CacheItemType::CapXml, AsBytes("<cap/>")));
    const std::filesystem::path firstFolder = m_store.GetDeviceFolder(full.front());
    // Anyone may have put a link in the place of another's folder: what it points to stays.
    const std::filesystem::path elsewhere = lab::NewFolder();
    e2e::WriteBytes(elsewhere / "cap.xml", "kept");
    // The second entry goes as well, when the second new device is recorded, and its files are
    // then looked for under a name that is now a link.
    lab::Output({"ln", "-s", lab::UnixPath(elsewhere), lab::UnixPath(m_store.GetDeviceFolder(full[1]))});

    constexpr int kNewDevices = 3;
    // Each recording adds one entry and pushes out one. After three, entries 0, 1 and 2 are gone,
    // M3 is the first and M-3 the last, and the number of entries is what it was.
    for (int number = 1; number <= kNewDevices; ++number) {
        RecordItem(m_store, device(-number), CacheItemType::DeviceId, AsBytes(largest), "1~2");
    }
    const std::string index = e2e::ReadBytes(m_store.GetCacheFilePath());
    EXPECT_LE(index.size(), kMaxWrittenIndexBytes);
    const auto entries = ParseCacheIndex(AsBytes(index));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), full.size());
    EXPECT_EQ(entries->front().macAddress, "M" + std::to_string(kNewDevices)) << "the oldest made room";
    EXPECT_EQ(entries->back().macAddress, "M-3");
    EXPECT_FALSE(std::filesystem::exists(firstFolder)) << "its files went with its entry";
    EXPECT_EQ(e2e::ReadBytes(elsewhere / "cap.xml"), "kept");
    // Takes the link away, as SetUp would leave it for the tests that follow.
    lab::Output({"rm", lab::UnixPath(m_store.GetDeviceFolder(full[1]))});

    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::MacAddress, L"M-3"));
    // The longest text that is taken comes back whole, after its escaping and the removal of other
    // entries.
    EXPECT_EQ(m_store.GetItem(CacheItemType::DeviceId)->value, largest);
    // One character more than the text that was recorded above, and below an address of 257
    // characters. Neither may change the index at all, not even the order or the times of an entry
    // that is already there.
    RecordItem(m_store, device(-1), CacheItemType::Location, AsBytes(largest + "+"), "1~2");
    RecordItem(m_store, {.address = std::string(257, 'h')}, CacheItemType::Location, AsBytes("x"), "1~2");
    EXPECT_EQ(e2e::ReadBytes(m_store.GetCacheFilePath()), index) << "a text over its bound is not recorded";
}

// A device that is told from the others by its MAC address, port and GUID, as all share the
// sample's serial number and model. Number 7 has the MAC address M7, the port host7 and a GUID
// that ends in 000000000007.
CacheDevice FillerDevice(size_t number) {
    CacheDevice device = SampleDevice();
    device.guid =
        "00000000-0000-0000-0000-" + std::string(12 - std::to_string(number).size(), '0') + std::to_string(number);
    device.macAddress = "M" + std::to_string(number);
    device.portName = "host" + std::to_string(number);
    return device;
}

// Up to their share, entries whose files are at their bound, as the index says. The first is an older build's, which
// doesn't say, and whose file is as large on disk.
TEST_F(CacheStore, KeepsTheFilesWithinTheirShareOfTheDisk) {
    // How many files of the largest size fit in the share. If the share were 100 and a file at
    // most 30, three would fit and 10 would be left.
    const size_t fitting = kMaxKeptItemFilesBytes / kMaxItemFileBytes;
    std::vector<CacheDevice> full;
    for (size_t number = 0; number < fitting; ++number) {
        full.push_back(FillerDevice(number));
        // The size is stated in the index and no such file is written. The store has to go by the
        // index here, which also spares the test from filling the disk.
        full.back().items.at(CacheItemType::CapXml).fileBytes = kMaxItemFileBytes;
    }
    // Without a stated size, the store has to look at the file itself, which is made below.
    full.front().items.at(CacheItemType::CapXml).fileBytes.reset();
    e2e::WriteBytes(m_store.GetCacheFilePath(), platform::AsText(PrintCacheIndex(full)));
    ASSERT_EQ(platform::CreateFolders(m_store.GetDeviceFolder(full.front())), 0U);
    // Sets the length of the file without writing its content.
    lab::Output({"truncate", "-s", std::to_string(kMaxItemFileBytes),
                 lab::UnixPath(m_store.GetDeviceFolder(full.front()) / "cap.xml")});

    // One byte more than the room that is left.
    const std::string document(kMaxKeptItemFilesBytes - fitting * kMaxItemFileBytes + 1, 'x');
    RecordItem(m_store, {.address = "new", .macAddress = "N1"}, CacheItemType::CapXml, AsBytes(document), "1~2");
    auto entries = ParseCacheIndex(AsBytes(e2e::ReadBytes(m_store.GetCacheFilePath()))).value();
    // One went and one came. Had the first entry's file been counted as nothing, its removal would
    // have freed no room and a second entry would have gone too.
    ASSERT_EQ(entries.size(), fitting);
    EXPECT_EQ(entries.front().guid, full[1].guid) << "the first made room, and only it";
    EXPECT_FALSE(std::filesystem::exists(m_store.GetDeviceFolder(full.front()))) << "with its file";
    EXPECT_EQ(entries.back().items.at(CacheItemType::CapXml).fileBytes.value_or(0), document.size())
        << "counted as written";

    // The removal freed a whole file's worth and the document took all but one byte less than that
    // from the room, 29 bytes being left in the example, so a small file fits with nothing
    // removed.
    RecordItem(m_store, {.address = "newer", .macAddress = "N2"}, CacheItemType::CapXml, AsBytes("<cap/>"), "1~2");
    entries = ParseCacheIndex(AsBytes(e2e::ReadBytes(m_store.GetCacheFilePath()))).value();
    EXPECT_EQ(entries.size(), fitting + 1) << "there was room for a small one";
    EXPECT_EQ(entries.front().guid, full[1].guid);
}

// What one address holds: a device there that is a new one at every read, among others. Before the new entry, those
// that the address holds, the first one recorded by an older build, which gave up no port, and others at another
// address. The oldest of the address make room for its share, as few as it takes, with their files, and nothing of the
// others goes.
TEST_F(CacheStore, KeepsWhatOneAddressHoldsWithinItsShare) {
    // An entry that no longer has a port but remembers where it was recorded. The capitals check
    // that addresses are compared without regard to case, as the recording below is at "host".
    const auto atHost = [](size_t number, CacheItem item) {
        CacheDevice device = FillerDevice(number);
        device.portName = "";
        device.recordedAt = "HOST";
        device.items = {{ItemTypeOfName(item.itemtype), std::move(item)}};
        return device;
    };
    const CacheItem largeFile{
        .itemtype = "capxml", .updatetime = "1~2", .file = "cap.xml", .fileBytes = kMaxItemFileBytes};
    const CacheItem longText{.itemtype = "location", .updatetime = "1~2", .value = std::string(8000, 'v')};
    // Each case goes over one of the two shares of an address: six files at their bound for the
    // files, which are only stated in the index, and forty texts of 8000 characters for the index
    // itself.
    const struct {
        const char* what;
        CacheItem item;
        size_t atHost;
    } cases[] = {
        {"files", largeFile, 6},
        {"the index", longText, 40},
    };
    for (const auto& each : cases) {
        // The loop below checks which folders exist, so none may be left from the case before.
        std::filesystem::remove_all(m_store.GetCacheFolder());
        std::vector<CacheDevice> index;
        for (size_t number = 0; number < each.atHost; ++number) {
            index.push_back(atHost(number, each.item));
            // Entries of the address and others alternate, so going by age alone would remove some
            // of the others. Their ports, host100 and up, begin with "host" and still have to
            // count as different addresses. Starting at 100 keeps their GUIDs apart from those of
            // the at most 40 entries at the host.
            index.push_back(FillerDevice(100 + number));  // At an address of its own.
            // States a size of zero, so that the others take nothing from the share of files.
            index.back().items.at(CacheItemType::CapXml).fileBytes = 0;
        }
        // The first entry becomes the one from an older build: it names its address by its port
        // and has no record of where it was.
        index.front().recordedAt.clear();
        index.front().portName = "host";
        e2e::WriteBytes(m_store.GetCacheFilePath(), platform::AsText(PrintCacheIndex(index)));
        for (const CacheDevice& device : index) {
            // Gives each device a folder, whatever its items say, so that the folder's presence
            // can be compared with that of its entry.
            ASSERT_TRUE(m_store.WriteItemFile(device, CacheItemType::ScanXml, AsBytes("<scan/>")));
        }

        RecordItem(m_store, {.address = "host", .macAddress = "new"}, CacheItemType::CapXml, AsBytes("<cap/>"), "1~2");
        const auto entries = ParseCacheIndex(AsBytes(e2e::ReadBytes(m_store.GetCacheFilePath()))).value();
        std::vector<CacheDevice> kept;
        std::vector<CacheDevice> went;
        for (const CacheDevice& device : index) {
            const bool stayed =
                std::ranges::any_of(entries, [&](const CacheDevice& entry) { return entry.guid == device.guid; });
            (stayed ? kept : went).push_back(device);
            EXPECT_EQ(std::filesystem::exists(m_store.GetDeviceFolder(device)), stayed) << each.what;
        }
        // The new entry is the only one added, so nothing was merged or entered twice.
        EXPECT_EQ(entries.size(), kept.size() + 1) << each.what;
        EXPECT_EQ(entries.back().portName, "host") << each.what;
        std::vector<CacheDevice> ofHost;
        std::ranges::copy_if(index, std::back_inserter(ofHost),
                             [](const CacheDevice& device) { return WasRecordedAt(device, "host"); });
        ASSERT_FALSE(went.empty()) << each.what;
        // What went has to be a run from the start of the address's own entries, in the order of
        // the index. An entry of another address in `went` would break the match.
        EXPECT_THAT(went, testing::ElementsAreArray(ofHost.begin(), ofHost.begin() + went.size()))
            << each.what << ": the oldest of the address, and only those";
        // What the address holds, without the oldest that went, and with it.
        std::vector<CacheDevice> held = {entries.back()};
        for (const CacheDevice& device : kept) {
            if (WasRecordedAt(device, "host")) {
                held.push_back(device);
            }
        }
        // Tells whether the devices fit both shares of one address. The print of an empty index is
        // taken off, as the declaration and the root belong to no address.
        const auto takes = [&](const std::vector<CacheDevice>& devices) {
            uint64_t files = 0;
            for (const CacheDevice& device : devices) {
                files += ItemFileBytes(device);
            }
            const size_t indexBytes = PrintCacheIndex(devices).size() - PrintCacheIndex({}).size();
            return files <= kMaxItemFilesBytesOfOneAddress && indexBytes <= kMaxIndexBytesOfOneAddress;
        };
        // What stayed fits. With the youngest of those that went added back, it doesn't, so one
        // fewer would not have been enough.
        EXPECT_TRUE(takes(held)) << each.what;
        held.push_back(went.back());
        EXPECT_FALSE(takes(held)) << each.what << ": more went than had to";
    }
}

// An older build, or another writer, may have left more than one entry for a device, and readers take the first.
TEST_F(CacheStore, ARecordingLeavesOneEntryForADevice) {
    // Makes an entry with one capxml item. `recordedAt` is for one whose port was given up and
    // that still has to be known as recorded there.
    const auto entry = [](size_t number, const std::optional<std::string>& serial, const std::string& mac,
                          const std::string& port, const std::string& recordedAt = "") {
        CacheDevice device = FillerDevice(number);
        device.serialNumber = serial;
        device.macAddress = mac;
        device.portName = port;
        device.recordedAt = recordedAt;
        return device;
    };
    const DeviceIdentity full{.address = "host", .serialNumber = "S", .macAddress = "M"};
    // An item count of 2 is the old capxml item plus the new one. "twice under its MAC address"
    // has M and m, which are one address, so the second entry goes and T's stays. An entry that
    // came over USB is not merged with one from the network, even with the same serial number:
    // there the first stays as "S//:1".
    const struct {
        const char* what;
        std::vector<CacheDevice> index;
        DeviceIdentity identity;
        lab::Strings entries;
        size_t kept = 0;  // The entry that stays, with the new item.
        // Reading by serial number finds the first entry that has it. Where an entry over USB with
        // the same one stays in front, the recorded entry has to be looked up by its MAC address.
        CacheKeyType readBy = CacheKeyType::SerialNumber;
    } cases[] = {
        {"twice under its MAC address",
         {entry(1, "S", "M", "host"), entry(2, "S", "m", "old"), entry(3, "T", "N", "other")},
         full,
         {"T/N/other:1", "S/M/host:2"}},
        {"twice from reads that gave no MAC address",
         {entry(1, "S", "", "host"), entry(2, "S", "", "host")},
         full,
         {"S/M/host:2"}},
        {"twice without a MAC address",
         {entry(1, "S", "", "old"), entry(2, "S", "", "host")},
         {.address = "host", .serialNumber = "S"},
         {"S//host:2"}},
        {"twice on USB",
         {entry(1, "S", "", "USB001"), entry(2, "S", "", "USB001")},
         {.isUsb = true, .address = "USB001", .serialNumber = "S"},
         {"S//USB001:2"}},
        {"and another device that was at its port before",
         {entry(1, "S", "", "USB001"), entry(2, "T", "", "USB001")},
         {.isUsb = true, .address = "USB001", .serialNumber = "S"},
         {"T//:1", "S//USB001:2"}},
        {"from a read that gave no MAC address, and one that did",
         {entry(1, "S", "", "host"), entry(2, "S", "M", "host")},
         full,
         {"S/M/host:2"},
         1},
        {"from a read elsewhere that gave no MAC address, and one that did",
         {entry(1, "S", "", "old"), entry(2, "S", "M", "host")},
         full,
         {"S/M/host:2"},
         1},
        {"from a read that gave no serial number, and one that gave no MAC address",
         {entry(1, std::nullopt, "M", "old"), entry(2, "S", "", "host")},
         full,
         {"S/M/host:2"}},
        {"and its entry over USB, whose port another device took",
         {entry(1, "S", "", "", "USB001"), entry(2, "S", "", "old")},
         full,
         {"S//:1", "S/M/host:2"},
         1,
         CacheKeyType::MacAddress},
        {"from reads that gave no MAC address, and another device's that gave none either",
         {entry(1, "T", "", "host"), entry(2, "S", "M", "old")},
         full,
         {"T//:1", "S/M/host:2"},
         1},
    };
    for (const auto& each : cases) {
        std::filesystem::remove_all(m_store.GetCacheFolder());
        e2e::WriteBytes(m_store.GetCacheFilePath(), platform::AsText(PrintCacheIndex(each.index)));
        for (const CacheDevice& device : each.index) {
            // Each entry gets a real file, so that a merge that forgets the files of the entry it
            // drops leaves a folder that FoldersWithoutEntry finds.
            ASSERT_TRUE(m_store.WriteItemFile(device, CacheItemType::CapXml, AsBytes("<old/>")));
        }
        RecordItem(m_store, each.identity, CacheItemType::DeviceId, AsBytes("fresh"), "1~2");
        EXPECT_EQ(Entries(), each.entries) << each.what;
        ASSERT_TRUE(m_store.ReadDevice(each.readBy, each.readBy == CacheKeyType::SerialNumber ? L"S" : L"M"))
            << each.what;
        // The entry that stays keeps its GUID, and with it the folder in which its older files
        // are.
        EXPECT_EQ(m_store.CurrentDevice().guid, each.index[each.kept].guid) << each.what;
        EXPECT_EQ(m_store.GetItem(CacheItemType::DeviceId).value().value, "fresh") << each.what << ": a stale entry";
        EXPECT_THAT(FoldersWithoutEntry(), IsEmpty()) << each.what << ": the files of the other stayed";
    }
}

// Another user's index can't be replaced: Windows refuses its opening for deletion and the rename over it, and so
// does the double below, since under Wine everyone may. There another's handle that doesn't share its deletion stands
// for that, as the rename fails with the same error.
std::atomic<bool> g_indexIsAnothers = false;
// Counts the calls that ask for a file that must not exist yet, which is how a new temporary file
// is opened.
std::atomic<int> g_temporaryFiles = 0;
// Counts attempts, the refused ones included, so a zero means that no rename was even tried.
std::atomic<int> g_renamesOverIndex = 0;
// The machine's mutex of the cache, and how many files were deleted while someone held it.
std::wstring g_machineMutex;
std::atomic<int> g_deletedUnderLock = 0;

// Tells whether some thread holds the mutex at this moment. It asks from a thread of its own
// because a mutex lets its owner in again: on the thread that holds it, the wait would succeed and
// the mutex would look free.
bool IsHeldByAnyone(const std::wstring& name) {
    return std::async(
               std::launch::async,
               [&name] {
                   const platform::Handle mutex(OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, name.c_str()));
                   // Waits for no time at all. A mutex that can't be opened gives WAIT_FAILED and
                   // so counts as not held.
                   const DWORD waited = mutex ? WaitForSingleObject(mutex.Get(), 0) : WAIT_FAILED;
                   // Both results make this thread the owner, an abandoned mutex as well, so it
                   // has to be released before the answer.
                   if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
                       ReleaseMutex(mutex.Get());
                       return false;
                   }
                   return waited == WAIT_TIMEOUT;
               })
        .get();
}

// The leading backslash makes the whole file name count, so a name that merely ends in the same
// letters is not taken for the index, nor is one with something after it, such as a temporary
// file.
bool NamesIndex(std::wstring_view path) {
    return platform::ToUpper(path).ends_with(L"\\CACHEDATA.XML");
}

// Stands in for CreateFileW while a test has the import redirected. It refuses to open the index
// with the right to delete it, as for a file of another user, and passes on the rest, so the index
// can still be read.
HANDLE WINAPI CreateFileAsUser(const wchar_t* name, DWORD access, DWORD sharing, SECURITY_ATTRIBUTES* security,
                               DWORD disposition, DWORD flags, HANDLE model) {
    // The real function is looked up in kernel32, since a plain call from this module would go
    // through the redirected import and end up here again.
    static const auto create = reinterpret_cast<decltype(&CreateFileW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateFileW")));
    g_temporaryFiles += disposition == CREATE_NEW ? 1 : 0;
    if (g_indexIsAnothers && (access & DELETE) != 0 && NamesIndex(name)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return create(name, access, sharing, security, disposition, flags, model);
}

// Watches the two ways in which this call matters here: a deletion, which is counted if the
// machine's mutex is held at that moment, and a rename over the index, which is counted and then
// refused if the index is another's.
BOOL WINAPI SetFileInformationAsUser(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* information, DWORD size) {
    static const auto set = reinterpret_cast<decltype(&SetFileInformationByHandle)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetFileInformationByHandle")));
    // An empty name turns the check off, so tests that don't set it pay for no extra thread.
    if (kind == FileDispositionInfo && !g_machineMutex.empty() && IsHeldByAnyone(g_machineMutex)) {
        ++g_deletedUnderLock;
    }
    if (kind == FileRenameInfo) {
        const auto* rename = static_cast<const FILE_RENAME_INFO*>(information);
        // The target's name comes with its length in bytes and need not end in a null, so the
        // length is turned into characters and given along.
        if (NamesIndex({rename->FileName, rename->FileNameLength / sizeof(wchar_t)})) {
            ++g_renamesOverIndex;
            if (g_indexIsAnothers) {
                SetLastError(ERROR_ACCESS_DENIED);
                return FALSE;
            }
        }
    }
    return set(file, kind, information, size);
}

// Checks that a recording finds out that the index can't be replaced before it writes anything,
// first with the double's refusal and then with a real handle that is open on the index.
TEST_F(CacheStore, DoesNoWorkForAnIndexThatItCannotReplace) {
    const DeviceIdentity known{.address = "host", .serialNumber = "S"};
    RecordItem(m_store, known, CacheItemType::CapXml, AsBytes("<old/>"), "1~1");
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::PortName, L"host"));
    const std::filesystem::path file = m_store.GetDeviceFolder(m_store.CurrentDevice()) / "cap.xml";
    const std::string index = e2e::ReadBytes(m_store.GetCacheFilePath());
    // From here to the end of the test the calls of this module go through the doubles.
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(CreateFileW)>("CreateFileW", CreateFileAsUser);
    imports.Redirect<decltype(SetFileInformationByHandle)>("SetFileInformationByHandle", SetFileInformationAsUser);

    for (const bool anothers : {true, false}) {
        std::optional<platform::FileHandle> held;
        if (!anothers) {
            held = e2e::LockAgainstWriters(m_store.GetCacheFilePath());
        }
        g_indexIsAnothers = anothers;
        g_temporaryFiles = 0;
        g_renamesOverIndex = 0;
        RecordItem(m_store, known, CacheItemType::CapXml, AsBytes("<new/>"), "2~2");
        // A device that is not in the index yet takes another path than a known one, as it would
        // need a new entry and a new folder.
        RecordItem(m_store, {.address = "other", .serialNumber = "T"}, CacheItemType::CapXml, AsBytes("<cap/>"), "2~2");
        // Ends the refusal before the checks, which read files through the same functions.
        g_indexIsAnothers = false;
        EXPECT_EQ(g_temporaryFiles, 0) << anothers;
        EXPECT_EQ(g_renamesOverIndex, 0) << anothers;
        EXPECT_EQ(e2e::ReadBytes(file), "<old/>") << anothers;
        EXPECT_EQ(e2e::ReadBytes(m_store.GetCacheFilePath()), index) << anothers;
    }
    // The handle went with the last round of the loop and the flag is off, so the same recording
    // now succeeds. The count was 0 after that round, so 1 means a single rename, with no trial
    // before it.
    RecordItem(m_store, known, CacheItemType::CapXml, AsBytes("<new/>"), "2~2");
    EXPECT_EQ(g_renamesOverIndex, 1) << "one that can be replaced is, at once";
    EXPECT_EQ(e2e::ReadBytes(file), "<new/>");
}

// Thousands may go at once, as when an older build's index is cut, which takes seconds that every reader of the
// machine would wait. Here the files of a second entry for the device, and those of the items that an entry loses when
// a device that keeps its MAC address gives another model, and no serial number, which makes it another device.
TEST_F(CacheStore, DeletesTheFilesOfWhatGoesOnceTheLockIsReleased) {
    std::vector<CacheDevice> twice = {FillerDevice(1), FillerDevice(2)};
    // The same MAC address makes the two entries one device, and the recording at "host" merges
    // them into the first. The folder of the second is then to be deleted.
    twice[1].macAddress = twice[0].macAddress;
    e2e::WriteBytes(m_store.GetCacheFilePath(), platform::AsText(PrintCacheIndex(twice)));
    ASSERT_TRUE(m_store.WriteItemFile(twice[1], CacheItemType::CapXml, AsBytes("<cap/>")));
    const DeviceIdentity before{.address = "moved", .macAddress = "K", .model = "X1"};
    RecordItem(m_store, before, CacheItemType::CapXml, AsBytes("<cap/>"), "1~2");
    RecordItem(m_store, before, CacheItemType::DeviceImage, AsBytes("GIF"), "1~2");
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::MacAddress, L"K"));
    const std::filesystem::path folder = m_store.GetDeviceFolder(m_store.CurrentDevice());
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(SetFileInformationByHandle)>("SetFileInformationByHandle", SetFileInformationAsUser);
    // This has to be spelled just as the store names its lock. A name that nobody holds reads as
    // free, and the count would stay at 0 whatever the store did.
    g_machineMutex =
        L"Global\\" + platform::ToUpper(platform::MutexNameOf(m_store.GetCacheFilePath().native() + L"_mutex"));
    g_deletedUnderLock = 0;
    RecordItem(m_store, {.address = "host", .serialNumber = "ZX1", .macAddress = twice[0].macAddress},
               CacheItemType::DeviceId, AsBytes("id"), "1~2");
    // The same MAC address with another model: the entry stays with its folder and loses its two
    // items, whose files have to go while the new kt.xml stays.
    RecordItem(m_store, {.address = "moved", .macAddress = "K", .model = "X2"}, CacheItemType::KtXml, AsBytes("<kt/>"),
               "1~2");
    // Ends the counting before the checks below.
    g_machineMutex.clear();
    EXPECT_FALSE(std::filesystem::exists(m_store.GetDeviceFolder(twice[1])));
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::MacAddress, L"K"));
    EXPECT_THAT(m_store.CurrentDevice().items, ElementsAre(testing::Key(CacheItemType::KtXml)));
    lab::Strings files;
    for (const auto& each : std::filesystem::directory_iterator(folder)) {
        files.push_back(each.path().filename().string());
    }
    EXPECT_THAT(files, ElementsAre("kt.xml")) << "the lost items' files stayed";
    EXPECT_EQ(g_deletedUnderLock, 0);
}

// A writer that was killed after it saved the index and before it deleted the files of what went leaves folders that
// no entry names. A few go at each recording, and all of them in turn: only the files that this library writes in
// them, and nothing through a link.
TEST_F(CacheStore, SweepsFoldersThatNoEntryNamesAFewAtEachRecording) {
    // The number of values for the first digit of a GUID. The folders made below are spread evenly
    // over them, three to each.
    constexpr size_t kDigits = 16;
    // The most that one recording may remove, as far as this test allows: enough to catch up, and
    // few enough not to be felt.
    constexpr size_t kMostSweptAtOnce = 8;
    std::filesystem::remove_all(m_store.GetCacheFolder());
    const DeviceIdentity device{.address = "host", .serialNumber = "S"};
    RecordItem(m_store, device, CacheItemType::CapXml, AsBytes("<cap/>"), "1~2");
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::PortName, L"host"));
    const std::filesystem::path named = m_store.GetDeviceFolder(m_store.CurrentDevice());
    std::vector<std::filesystem::path> unnamed;
    for (size_t number = 0; number < 3 * kDigits; ++number) {
        const std::string digits = std::to_string(number);
        CacheDevice gone{.guid = "0000000-0000-0000-0000-" + std::string(12 - digits.size(), '0') + digits};
        // The text above lacks its first digit, which goes in here. Number 17 gives
        // 10000000-0000-0000-0000-000000000017.
        gone.guid.insert(0, 1, "0123456789ABCDEF"[number % kDigits]);
        unnamed.push_back(m_store.GetDeviceFolder(gone));
        ASSERT_TRUE(m_store.WriteItemFile(gone, CacheItemType::ScanXml, AsBytes("<scan/>")));
    }
    // A folder whose name is no GUID is not a device's, and it stays although the file in it has a
    // name that the library uses.
    const std::filesystem::path others = m_store.GetCacheFolder() / "Other";
    e2e::WriteBytes(others / "cap.xml", "kept");
    const std::filesystem::path withOthers = unnamed.front();
    // A file that the library doesn't write. The scan.xml beside it has to go, and the folder has
    // to stay because of this one.
    e2e::WriteBytes(withOthers / "notes.txt", "kept");
    const std::filesystem::path elsewhere = lab::NewFolder();
    e2e::WriteBytes(elsewhere / "cap.xml", "kept");
    // Has the form of a device's name and no entry, so the sweep does come to it, and has to leave
    // the file that it leads to.
    const std::filesystem::path link = m_store.GetCacheFolder() / "f0000000-0000-0000-0000-000000000099";
    lab::Output({"ln", "-s", lab::UnixPath(elsewhere), lab::UnixPath(link)});
    const auto left = [&] {
        return std::ranges::count_if(unnamed, [](const auto& folder) { return std::filesystem::exists(folder); });
    };

    RecordItem(m_store, device, CacheItemType::DeviceId, AsBytes("id"), "1~2");
    // Of 48 folders, at least 40 are left after the first recording.
    EXPECT_GE(left(), static_cast<std::ptrdiff_t>(unnamed.size() - kMostSweptAtOnce)) << "only a few at once";
    // Fifteen more, so sixteen recordings in all, one for each first digit, have to be enough to
    // come around to every folder.
    for (size_t recording = 1; recording < kDigits; ++recording) {
        RecordItem(m_store, device, CacheItemType::DeviceId, AsBytes("id"), "1~2");
    }
    EXPECT_EQ(left(), 1) << "all in turn, but the one with another file";
    EXPECT_EQ(e2e::ReadBytes(withOthers / "notes.txt"), "kept");
    EXPECT_FALSE(std::filesystem::exists(withOthers / "scan.xml"));
    EXPECT_EQ(e2e::ReadBytes(others / "cap.xml"), "kept");
    EXPECT_EQ(e2e::ReadBytes(elsewhere / "cap.xml"), "kept");
    // The folder of the device that was recorded is named by its entry, and the sweeps passed it
    // by each time.
    EXPECT_EQ(e2e::ReadBytes(named / "cap.xml"), "<cap/>");
    lab::Output({"rm", lab::UnixPath(link)});
}

// Anyone may put a link in the cache's folder under the name of a device, and that device in the index.
TEST_F(CacheStore, WritesNoFileBelowADeviceFolderThatIsALink) {
    // The entry is there before the recording, so the store has a known device whose folder's name
    // is already taken by the link.
    ASSERT_TRUE(m_store.AddDevice(SampleDevice()));
    const std::filesystem::path elsewhere = lab::NewFolder();
    lab::Output({"ln", "-s", lab::UnixPath(elsewhere), lab::UnixPath(m_store.GetDeviceFolder(SampleDevice()))});
    RecordItem(m_store, {.address = "198.18.0.10", .serialNumber = "ZX1", .macAddress = "00005E0053AB"},
               CacheItemType::KtXml, AsBytes("<kt/>"), "1~2");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    lab::Output({"rm", lab::UnixPath(m_store.GetDeviceFolder(SampleDevice()))});
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::SerialNumber, L"ZX1"));
    // An entry for a file that isn't there would send readers after it, so the item must not be in
    // the index.
    EXPECT_EQ(m_store.GetItem(CacheItemType::KtXml), std::nullopt) << "a file that could not be written";
}

TEST_F(CacheStore, DoesNotCallAFileFreshThatItCouldNotWrite) {
    const DeviceIdentity device{.address = "host", .serialNumber = "S"};
    RecordItem(m_store, device, CacheItemType::CapXml, AsBytes("old"), "1~1");
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::PortName, L"host"));
    // Held until the test ends, so the second recording can't replace the file. The index may
    // still be written.
    const auto locked = e2e::LockAgainstOthers(m_store.GetDeviceFolder(m_store.CurrentDevice()) / "cap.xml");
    RecordItem(m_store, device, CacheItemType::CapXml, AsBytes("new"), "2~2");
    ASSERT_TRUE(m_store.ReadDevice(CacheKeyType::PortName, L"host"));
    // Readers judge by the update time how old the file is. With "2~2" beside the old content,
    // they would take it for the new one.
    EXPECT_EQ(m_store.GetItem(CacheItemType::CapXml)->updatetime, "1~1");
}

// An index that can't be read is left before anything is written; one that can't be replaced, once the device's
// file was written, and then that file and its folder go.
TEST_F(CacheStore, LeavesNoFolderForADeviceThatItCouldNotEnter) {
    // The first lock stops the store when it reads the index, the second when it replaces it. Each
    // is released at the end of its round, before the folder is emptied again.
    for (const auto lockIndex : {e2e::LockAgainstOthers, e2e::LockAgainstWriters}) {
        std::filesystem::remove_all(m_store.GetCacheFolder());
        ASSERT_TRUE(m_store.AddDevice(SampleDevice()));
        const auto locked = lockIndex(m_store.GetCacheFilePath());
        RecordItem(m_store, {.address = "host", .serialNumber = "S"}, CacheItemType::CapXml, AsBytes("<cap/>"), "1~1");
        // With the index alone in the folder, neither a device folder nor a temporary file is
        // left.
        for (const auto& each : std::filesystem::directory_iterator(m_store.GetCacheFolder())) {
            EXPECT_EQ(each.path(), m_store.GetCacheFilePath());
        }
    }
}

// Whoever may rename entries in the cache's folder can swap a new device's folder for a link once its file is written
// and before the entry fails to go into an index that can't be replaced by then. The file is then deleted through the
// folder that was written, which is no longer there, and nothing that the link points to.
TEST_F(CacheStore, DeletesNothingThroughALinkPutInPlaceOfANewDevicesFolder) {
    std::filesystem::remove_all(m_store.GetCacheFolder());
    // Large enough that its print leaves the swap time to happen first.
    std::vector<CacheDevice> others;
    // More than one entry takes, as it counts the markup of two devices and the root for one value
    // of 2000. The index below therefore stays within three quarters of its bound, and no entry
    // has to make room.
    const size_t entryBytes = PrintCacheIndex({SampleDevice(), SampleDevice()}).size() + 2000;
    for (int number = 0; others.size() < kMaxWrittenIndexBytes * 3 / 4 / entryBytes; ++number) {
        CacheDevice other = SampleDevice();
        other.guid =
            "00000000-0000-0000-0000-" + std::string(12 - std::to_string(number).size(), '0') + std::to_string(number);
        other.items = {{CacheItemType::Location, {.itemtype = "location", .value = std::string(2000, 'x')}}};
        others.push_back(other);
    }
    e2e::WriteBytes(m_store.GetCacheFilePath(), platform::AsText(PrintCacheIndex(others)));
    const std::filesystem::path elsewhere = lab::NewFolder();
    e2e::WriteBytes(elsewhere / "cap.xml", "kept");

    // Once the new folder holds its file, the index is held, the folder goes aside and a link takes its name.
    std::atomic<bool> recorded = false;
    std::filesystem::path swapped;
    std::optional<platform::FileHandle> locked;
    bool inTime = false;
    std::thread swapper([&] {
        while (!recorded && swapped.empty()) {
            for (const auto& each : std::filesystem::directory_iterator(m_store.GetCacheFolder())) {
                const std::filesystem::path folder = each.path();
                // The others have no folder on disk, so the first one with a name as long as a
                // GUID that holds cap.xml is the new device's, and its file is already written.
                if (folder.filename().native().size() == SampleDevice().guid.size() &&
                    std::filesystem::exists(folder / "cap.xml")) {
                    // The index is held before the folder is moved, so that the entry is bound to
                    // fail. The handle lives outside the thread and is kept to the end of the
                    // test.
                    locked = e2e::LockAgainstWriters(m_store.GetCacheFilePath());
                    const std::filesystem::path aside = folder.native() + L".aside";
                    // The move fails while the store has the folder in use, so it is tried again
                    // until it works or the recording is over.
                    while (!recorded && !MoveFileW(folder.c_str(), aside.c_str())) {
                    }
                    lab::Output({"ln", "-s", lab::UnixPath(elsewhere), lab::UnixPath(folder)});
                    swapped = folder;
                    // If the recording was over by now, the store did its deletion before the link
                    // was there, and the result would prove nothing.
                    inTime = !recorded;
                    break;
                }
            }
        }
    });
    RecordItem(m_store, {.address = "host", .serialNumber = "S"}, CacheItemType::CapXml, AsBytes("<cap/>"), "1~1");
    // Also ends the swapper's loops if it has found no folder.
    recorded = true;
    swapper.join();
    ASSERT_TRUE(inTime) << "the swap came too late";
    EXPECT_EQ(e2e::ReadBytes(elsewhere / "cap.xml"), "kept");
    lab::Output({"rm", lab::UnixPath(swapped)});
}

}  // namespace
}  // namespace deviceiolib
