// Device lists on their way to the host and to the saved list, and back.
#include "devicelist/Session.h"

#include <gmock/gmock.h>

#include <vector>

#include "devicelist/DeviceListXml.h"
#include "devicelist/SavedList.h"
#include "e2e/support/Document.h"
#include "e2e/support/Profile.h"
#include "platform/Text.h"

namespace devicelist {
namespace {

using search::PrinterInfo;
using testing::ElementsAre;
using testing::Pair;

PrinterInfo At(const wchar_t* address, const wchar_t* name = L"") {
    PrinterInfo record;
    record.ipaddress = address;
    record.devicename = name;
    return record;
}

// The session writes its result into m_result through the variable it is given, and a test reads
// it back with Result, which needs a result to be there. The running test's name serves as the
// application name, so each test has a saved list of its own.
class DeviceLists : public testing::Test {
protected:
    DeviceLists() {
        m_session.resultXml = ResultVariable(&m_result);
        m_session.options.appName = *platform::FromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The result block belongs to the fixture by the end of a test, so it is released here while
    // m_result, declared before the session, still exists.
    ~DeviceLists() override { m_session.resultXml.Clear(); }

    e2e::Element Result() const { return e2e::ParseDocument(TextOfBlock(m_result)); }
    std::filesystem::path File() const { return e2e::SavedListPath(m_session.options.appName); }

    HGLOBAL m_result = nullptr;
    Session m_session;
};

// While it lives, every free stretch of the address space of at least `size` bytes is reserved, so that nothing
// larger can be allocated, as where a host's memory has run short.
class AddressSpaceTaken {
public:
    explicit AddressSpaceTaken(size_t size) {
        // Takes the largest pieces first and halves the size whenever no more fit. With a size of
        // 1 MiB it goes from 1 GiB through 512 MiB down to 1 MiB, so smaller gaps remain for small
        // allocations. The regions are only reserved, which uses up addresses but no storage.
        for (size_t each = size_t{1} << 30; each >= size; each /= 2) {
            while (void* const region = VirtualAlloc(nullptr, each, MEM_RESERVE, PAGE_NOACCESS)) {
                m_regions.push_back(region);
            }
        }
    }
    ~AddressSpaceTaken() {
        for (void* const region : m_regions) {
            // With MEM_RELEASE the size must be 0, which frees the whole region.
            VirtualFree(region, 0, MEM_RELEASE);
        }
    }
    // A copy would release the same regions a second time.
    AddressSpaceTaken(const AddressSpaceTaken&) = delete;
    AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

private:
    std::vector<void*> m_regions;
};

// A window's command that can't write its list, where memory has run short, makes the failure the call's result: the
// window's message handling, which no exception may leave, would drop it, and the call would seem to have succeeded.
// Wine's library fails as it builds the document here, before its markup.
TEST_F(DeviceLists, AListThatAWindowCantWriteIsTheCallsResult) {
    // 1000 comments of 4000 characters at two bytes each make about 8 million bytes, well above
    // the 1 MiB that is the limit for a single piece below.
    constexpr size_t kDevices = 1000;
    constexpr size_t kCommentLength = 4000;  // 8 MiB of markup
    constexpr size_t kLargestLeft = size_t{1} << 20;
    search::PrinterList devices(kDevices, At(L"USB001"));
    for (PrinterInfo& device : devices) {
        device.comment.assign(kCommentLength, L'x');
    }
    m_session.WriteDeviceListXml({}, false);  // The library is loaded while there is room for it.
    // Clears the result of the call that only loaded the library, so that the null checked at the
    // end tells of the failed call.
    m_session.resultXml.Clear();
    {
        // The block ends before the checks, which may need memory of their own to report a
        // failure.
        const AddressSpaceTaken taken(kLargestLeft);
        m_session.WriteDeviceListXmlForWindow(devices, false);
    }
    EXPECT_THAT(m_session.resultCode, testing::AnyOf(ERROR_OUTOFMEMORY, ERROR_INVALID_DATA));
    EXPECT_EQ(m_result, nullptr);
}

TEST_F(DeviceLists, EveryFieldSurvivesReadingAndWriting) {
    std::string device;
    for (const std::string& name : e2e::DeviceFieldNames()) {
        // Each field is put in front of the ones before it, so the input runs in reverse and the
        // order found in the output must be the writer's own.
        device.insert(0, "<" + name + ">-7 " + name + "</" + name + ">\n");
    }
    const DeviceList list = ReadDeviceListText(
        *platform::FromUtf8("<devicelist><device>" + device + "</device><device/></devicelist>"), {});
    m_session.WriteDeviceListXml(list.devices, false);

    const e2e::Element root = Result();
    EXPECT_THAT(root.attributes, ElementsAre(Pair("version", "1.0.2")));
    ASSERT_THAT(root.ChildNames(), ElementsAre("device", "device"));
    EXPECT_EQ(root.children[0].ChildNames(), e2e::DeviceFieldNames());
    EXPECT_EQ(root.children[1].ChildNames(), e2e::DeviceFieldNames());
    for (const e2e::Element& field : root.children[0].children) {
        // Two fields don't come back as they went in: the mode is a number, so "-7 mode" is read
        // as -7, and the hostname is written with the device name's text.
        EXPECT_EQ(field.text, field.name == "mode"       ? "-7"
                              : field.name == "hostname" ? "-7 devicename"
                                                         : "-7 " + field.name);
    }
    EXPECT_EQ(m_session.resultDeviceCount, 2);
    // The block has room for the text and its closing null and not a byte more.
    EXPECT_EQ(GlobalSize(m_result), (TextOfBlock(m_result).size() + 1) * sizeof(wchar_t));
}

// Only a device that tells long texts of itself makes a document long, so those are what its bound leaves out first,
// and the rest keep their order. The characters that the library escapes take several times their own room.
TEST_F(DeviceLists, ADocumentPastItsBoundLeavesOutTheLargestDevices) {
    constexpr size_t kLongestText = 12'000;
    // Each ampersand is written as five characters. The one with 5000 takes 25,000 and can't fit
    // at all; those with 2000 and 1000 take 10,000 and 5000, together too much for 12,000. So b
    // and e go, the largest two, and d stays with the three that have no ampersands.
    const std::pair<const wchar_t*, size_t> ampersandsAt[] = {{L"a", 0},    {L"b", 5000}, {L"c", 0},
                                                              {L"d", 1000}, {L"e", 2000}, {L"f", 0}};
    search::PrinterList devices;
    for (const auto& [address, ampersands] : ampersandsAt) {
        devices.push_back(At(address));
        devices.back().location.assign(ampersands, L'&');
    }
    platform::XmlDocument document;
    EXPECT_EQ(BuildDeviceList(document, devices, std::nullopt, {}, kLongestText), 4u);
    const std::wstring text = document.Xml();
    EXPECT_LE(text.size(), kLongestText);
    EXPECT_THAT(e2e::ParseDocument(text).Each("device", "ipaddress"), ElementsAre("a", "c", "d", "f"));

    // Without a bound none of the six is left out.
    platform::XmlDocument whole;
    EXPECT_EQ(BuildDeviceList(whole, devices, std::nullopt), devices.size());
}

TEST_F(DeviceLists, ColumnsAreFilledFromTheBestTextAtHand) {
    const std::wstring common =
        L"<productname>P</productname><devicename>D</devicename><ipaddress>A</ipaddress><mode>1</mode>"
        L"<location>L</location><userlocation>U</userlocation>";
    const auto read = [&](const wchar_t* more) {
        const PrinterInfo record =
            ReadDeviceListText(L"<devicelist><device>" + common + more + L"</device></devicelist>", m_session.options)
                .devices.front();
        // The five columns and the mode in one text, one letter for each source: "PDAL1" means
        // product name, device name, address, location, an empty fifth column and mode 1.
        return record.column1 + record.column2 + record.column3 + record.column4 + record.column5 +
               std::to_wstring(record.mode);
    };
    EXPECT_EQ(read(L""), L"PDAL1");
    // The system's device name goes before the product name and the host name before the device
    // name, while a fifth column comes through as given.
    EXPECT_EQ(read(L"<systemdevicename>S</systemdevicename><hostname>H</hostname><column5>F</column5>"), L"SHALF1");
    m_session.options.properties = true;
    m_session.options.dialogMode = DialogMode::Select;
    // With properties in the selecting dialog, the user's location takes the place of the
    // device's, and the mode is the dialog's 5 rather than the 1 in the markup.
    EXPECT_EQ(read(L""), L"PDAU5");
}

TEST_F(DeviceLists, OnlyTheSavedListRemembersTheSelection) {
    PrinterInfo shownAsSelected = At(L"10.0.0.3", L"shown");
    // Its own address is another one, but its third column shows the selected address, and that is
    // enough for it to be written as selected too.
    shownAsSelected.column3 = L"10.0.0.2";
    const search::PrinterList devices{At(L"10.0.0.1"), At(L"10.0.0.2", L"chosen"), shownAsSelected};
    m_session.selectedAddress = L"10.0.0.2";

    // A list for the host leaves the selection out and touches no file.
    m_session.WriteDeviceListXml(devices, false);
    EXPECT_THAT(Result().ChildNames(), ElementsAre("device", "device", "device"));
    EXPECT_FALSE(exists(File()));

    m_session.WriteDeviceListXml(devices, true);
    // Saving gives the host no result unless returnXmlOnSave is set, and the earlier result is
    // gone.
    EXPECT_EQ(m_result, nullptr);
    const e2e::Element saved = e2e::ReadDocument(File());
    EXPECT_THAT(saved.Each("selecteddevice", "devicename"), ElementsAre("chosen", "shown"));
    EXPECT_EQ(saved.children.back().name, "selecteddevice");

    const SavedList read = ReadDeviceListFile(m_session.options);
    EXPECT_TRUE(read.file);
    EXPECT_EQ(read.selectedAddress, L"10.0.0.2");
    ASSERT_EQ(read.devices.size(), 3u);
    // What a file says of a device is old news, so a device read from it counts as not checked.
    EXPECT_EQ(read.devices.back().resultcode, search::kResultNotChecked);
}

TEST_F(DeviceLists, TheLoginPasswordReachesTheHostButNoFile) {
    m_session.options.loginId = L"admin";
    m_session.options.loginPassword = L"s3<ret";
    m_session.options.loginIsSavedId = 1;
    m_session.options.dialogMode = DialogMode::Select;
    m_session.WriteDeviceListXml({}, false);
    // In the selecting dialog the login isn't told even to the host; it takes the profile mode set
    // below.
    EXPECT_THAT(Result().attributes, ElementsAre(Pair("version", "1.0.2")));

    m_session.options.dialogMode = DialogMode::Profile4;
    m_session.updateProfile = true;
    m_session.returnXmlOnSave = true;
    // One call now writes both the result and the file from the same session, so the password's
    // absence from the second is the only difference between them.
    m_session.WriteDeviceListXml({}, true);
    EXPECT_THAT(Result().attributes, ElementsAre(Pair("loginid", "admin"), Pair("loginpassword", "s3<ret"),
                                                 Pair("saveid", "1"), Pair("update", "1"), Pair("version", "1.0.2")));
    EXPECT_THAT(e2e::ReadDocument(File()).attributes, ElementsAre(Pair("loginid", "admin"), Pair("saveid", "1"),
                                                                  Pair("update", "1"), Pair("version", "1.0.2")));
}

TEST_F(DeviceLists, AFailedSaveKeepsTheOldFileAndSaysWhy) {
    m_session.returnXmlOnSave = true;
    m_session.WriteDeviceListXml({At(L"10.0.0.1")}, true);
    {
        // The first save has made the file; the lock makes the second one fail, and must end
        // before the file is read again below.
        const auto lock = e2e::LockAgainstOthers(File());
        m_session.WriteDeviceListXml({At(L"10.0.0.2")}, true);
    }
    EXPECT_THAT(m_session.resultCode, testing::AnyOf(ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION));
    EXPECT_EQ(m_result, nullptr);
    EXPECT_THAT(e2e::ReadDocument(File()).Each("device", "ipaddress"), ElementsAre("10.0.0.1"));
}

TEST(SavedListPath, StaysBelowTheVendorsFolder) {
    // An empty expected path means that the names are refused. ".." as the application name is
    // passed over for the device path, and an empty one likewise, but the two dots in "v1..2" are
    // part of a name and no step upwards.
    const struct {
        const wchar_t* vendor;
        const wchar_t* appName;
        const wchar_t* xmlDevicePath;
        std::filesystem::path expected;
    } cases[] = {
        {L"Acme", L"X", L"", e2e::SavedListPath(L"X", L"Acme")},
        {L"Acme", L"..", L"Y", e2e::SavedListPath(L"Y", L"Acme")},
        {L"Acme\\Print", L"", L"Fax/v1..2", e2e::SavedListPath(L"Fax\\v1..2", L"Acme\\Print")},
        {L"Acme", L"", L"", {}},
        {L"..", L"X", L"", {}},
        {L"Acme", L"..\\..\\Other", L"", {}},
        {L"Acme", L"X", L"a/../../b", {}},
        {L"Acme", L"C:\\Windows", L"", {}},
        {L"Acme", L"\\Windows", L"", {}},
        {L"Acme", L"*", L"", {}},
    };
    for (const auto& names : cases) {
        Options options;
        options.vendor = names.vendor;
        options.appName = names.appName;
        options.xmlDevicePath = names.xmlDevicePath;
        const std::filesystem::path path = GetDevicesXmlPath(options);
        EXPECT_EQ(path, names.expected) << names.appName;
        // An accepted path has its folder made by the call, ready for the file; a refused one is
        // empty, and so is its parent, which is no folder.
        EXPECT_EQ(is_directory(path.parent_path()), !path.empty());
    }
}

}  // namespace
}  // namespace devicelist
