/*
 * Checks how option documents become Options, and how the options for a nested add dialog are made
 * from them. Most tests wrap a few keys through Read and compare the resulting fields; others pass
 * broken, short or missing documents to see what is reset and what is kept. The last test goes the
 * whole way round: it reads options, builds the nested document, compares its markup and reads it
 * back.
 */
#include "devicelist/Options.h"

#include <gmock/gmock.h>

#include <regex>

#include "devicelist/NestedAddOptions.h"

namespace devicelist {
namespace {

// Starts from default options, so a key that isn't given shows its default in the result.
Options Read(const std::wstring& keys) {
    Options options;
    ReadOptionXml((L"<option>" + keys + L"</option>").c_str(), options);
    return options;
}

// Some values also show how they are read: " 5th" counts as 5, since the blank before the number
// and the letters after it are ignored; the password keeps its blanks; and of two vendors the
// first one counts.
TEST(Options, EveryKeyIsRead) {
    const Options options = Read(
        L"<snmp_community_key>Key</snmp_community_key><appname>Büro &amp; Co</appname><iotype>All</iotype>"
        L"<searchusbscanner>1</searchusbscanner><dialogcaption>Select Fax</dialogcaption>"
        L"<mui_filename>my.dll</mui_filename><basiccolumn>2</basiccolumn><login_id>admin</login_id>"
        L"<login_password> p w </login_password><dialogmode> 5th</dialogmode><properties>1</properties>"
        L"<login_issavedid>7</login_issavedid><isopenedcts>8</isopenedcts><showstatusicon>0</showstatusicon>"
        L"<vendor>Acme</vendor><vendor>Second</vendor><xmldevicepath>Lists</xmldevicepath>"
        L"<iprangepath>Ranges</iprangepath><caption>Pick</caption><smallbutton1>Take</smallbutton1>"
        L"<column1>First</column1><column5>Last</column5>");
    EXPECT_THAT((std::vector{options.communityKey, options.appName, options.ioType, options.dialogCaption,
                             options.muiFileName, options.loginId, options.loginPassword, options.vendor,
                             options.xmlDevicePath, options.ipRangePath, options.caption, options.addButtonText}),
                testing::ElementsAre(L"Key", L"Büro & Co", L"All", L"Select Fax", L"my.dll", L"admin", L" p w ",
                                     L"Acme", L"Lists", L"Ranges", L"Pick", L"Take"));
    // Only the first and fifth captions are given, so the empty ones between show that each keeps
    // its own place.
    EXPECT_THAT(options.columnCaptions, testing::ElementsAre(L"First", L"", L"", L"", L"Last"));
    EXPECT_EQ(std::tie(options.basicColumn, options.loginIsSavedId, options.isOpenedCts), std::tuple(2, 7, 8));
    EXPECT_EQ(options.dialogMode, DialogMode::Select);
    EXPECT_TRUE(options.searchUsbScanner && options.properties && !options.showStatusIcon);
}

// A switch changes only on its exact text: "true" and " 1" don't turn the scanner search on, and
// "no" doesn't turn the status icon off, as "0" does. For the number, a text without digits gives
// 0, while an empty element leaves the default of 3.
TEST(Options, FlagsAndNumbersAreReadToTheLetter) {
    EXPECT_FALSE(Read(L"<searchusbscanner>true</searchusbscanner>").searchUsbScanner);
    EXPECT_FALSE(Read(L"<searchusbscanner> 1</searchusbscanner>").searchUsbScanner);
    EXPECT_TRUE(Read(L"<showstatusicon>no</showstatusicon>").showStatusIcon);
    EXPECT_EQ(Read(L"<basiccolumn>abc</basiccolumn>").basicColumn, 0);
    EXPECT_EQ(Read(L"<basiccolumn/>").basicColumn, 3);
}

TEST(Options, ADocumentWithoutKeysResetsWhatNoDocumentLeaves) {
    const Options before = Read(L"<dialogmode>1</dialogmode><vendor>Acme</vendor><iotype>All</iotype>");
    // In turn: a vendor of nothing but white space, another root element, a document cut off
    // before its end, and an empty text. None leaves anything to read, not even the cut one, whose
    // dialogmode of 2 comes before the break.
    for (const wchar_t* document : {L"<option><vendor>\r\n</vendor></option>", L"<other><vendor>X</vendor></other>",
                                    L"<option><dialogmode>2</dialogmode>", L""}) {
        // Each document gets a fresh copy of the filled options; otherwise only the first one
        // would have anything to reset.
        Options options = before;
        ReadOptionXml(document, options);
        EXPECT_EQ(options.dialogMode, DialogMode::None) << document;
        EXPECT_THAT((std::vector{options.vendor, options.ioType, options.dialogCaption}),
                    testing::ElementsAre(L"Quorvel", L"Network", L"Select Printer"));
    }

    Options options = before;
    // Null isn't an empty document: it leaves the options as they were. SetOptionXml, too, refuses
    // the broken text and changes nothing, where ReadOptionXml would have reset them.
    ReadOptionXml(nullptr, options);
    EXPECT_FALSE(SetOptionXml(L"<option>", options));
    EXPECT_EQ(options.dialogMode, DialogMode::Add);
    EXPECT_EQ(options.xml, before.xml);
}

TEST(Options, OnlyALongWellFormedTextIsADocument) {
    // Length decides between the second and third case: the markup with 1234 has 21 characters and
    // is read as a document without an appname, while the one with 123 has 20 and is taken as the
    // name itself. The fourth is long enough but isn't well formed, so it is a name too.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<option><appname>Fax</appname></option>", L"Fax"},
        {L"<option>1234</option>", L""},
        {L"<option>123</option>", L"<option>123</option>"},
        {L"A rather long application name", L"A rather long application name"},
        {nullptr, L""},
    };
    for (const auto& [text, appName] : cases) {
        const Options options = OptionsFromText(text);
        EXPECT_EQ(options.appName, appName);
        EXPECT_EQ(options.vendor, L"Quorvel");
    }
}

TEST(Options, ASingleValueCanBeAskedFor) {
    // The value is the text of the element and all below it, so the "c" inside the inner element
    // is joined to "a".
    EXPECT_EQ(GetOptionValue(L"<option><codejock>a<b>c</b></codejock></option>", L"/option/codejock"), L"ac");
    EXPECT_EQ(GetOptionValue(L"<option>text</option>", L""), L"");
}

// The nineteen children of a listed device in the nested dialog's options, empty but for those given.
std::wstring NestedDevice(std::initializer_list<std::pair<std::wstring, std::wstring>> texts) {
    // The order of the children is fixed here, whatever order the texts are given in. A text for a
    // name that isn't in the list is dropped silently, so a misspelt one shows up as an empty
    // child. Texts are put in as markup and must already be escaped.
    std::wstring device = L"<device>";
    for (const wchar_t* name :
         {L"devicename", L"modelname", L"location", L"comment", L"userlocation", L"ipaddress", L"status", L"macaddress",
          L"deviceid", L"ext", L"ipv6address", L"systemdescription", L"serialnumber", L"column1", L"column2",
          L"column3", L"column4", L"column5", L"iotype"}) {
        std::wstring text;
        for (const auto& [given, value] : texts) {
            text = given == name ? value : text;
        }
        device += L'<' + std::wstring(name) + L'>' + text + L"</" + name + L'>';
    }
    return device + L"</device>";
}

// The markup without the line breaks and indentation that the XML library puts between elements.
std::wstring NestedOptions(const Options& options, const search::PrinterList* listed) {
    // A line break is removed with the tabs that follow it, wherever it stands, so the texts in
    // these tests must contain none.
    return std::regex_replace(BuildNestedAddOptions(options, listed), std::wregex(L"\r\n\t*"), L"");
}

TEST(Options, TheNestedAddDialogTakesTheSettingsAndTheListedDevicesButNoTextsOrLogins) {
    // Half of these keys must go no further: the names, captions, logins and column texts are
    // filled in so that a leak would show in the exact comparison.
    const Options options = Read(
        L"<snmp_community_key>Key</snmp_community_key><appname>Fax</appname><iotype>All</iotype>"
        L"<mui_filename>my.dll</mui_filename><vendor>Acme</vendor><xmldevicepath>Lists</xmldevicepath>"
        L"<iprangepath>Ranges</iprangepath><caption>Pick</caption><smallbutton1>Take</smallbutton1>"
        L"<column1>First</column1><login_id>admin</login_id><login_password>secret</login_password>"
        L"<login_issavedid>1</login_issavedid><dialogmode>5</dialogmode><basiccolumn>2</basiccolumn>"
        L"<properties>1</properties><showstatusicon>0</showstatusicon><dialogcaption>Select Fax</dialogcaption>");
    // The column count and the mode are 3 and 1 although the options say 2 and 5, so these two
    // aren't copied. The scanner setting is written even though no key gave it.
    const std::wstring settings =
        L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><option><basiccolumn>3</basiccolumn><dialogmode>1</dialogmode>"
        L"<snmp_community_key>Key</snmp_community_key><iotype>All</iotype><searchusbscanner>0</searchusbscanner>"
        L"<mui_filename>my.dll</mui_filename><vendor>Acme</vendor><xmldevicepath>Lists</xmldevicepath>"
        L"<iprangepath>Ranges</iprangepath>";
    EXPECT_EQ(NestedOptions(options, nullptr), settings + L"</option>");
    const search::PrinterList none;
    // An empty list isn't the same as none: it gives an empty devicelist element, where null gives
    // no element.
    EXPECT_EQ(NestedOptions(options, &none), settings + L"<devicelist version=\"1.0.2\"/></option>");

    // All four records get the same column texts, so a difference in column1 can come only from
    // the address. Two printer ports, one in lower case, stand beside a scanner's port and a
    // network address.
    search::PrinterList listed(4);
    auto device = listed.begin();
    for (const wchar_t* address : {L"USB001", L"usb002", L"\\\\.\\Usbscan0", L"10.0.0.7"}) {
        device->ipaddress = address;
        device->column1 = L"Model <X> & Co";
        // The step to the next record is taken in this last assignment, so any field to be filled
        // must be set before it.
        device->column5 = L"Fifth";
        (device++)->iotype = L"Local";
    }
    listed.back().iotype = L"Network";
    listed.back().macaddress = L"00:00:5E:00:53:01";
    // A printer's port hides its first column; a scanner's port and a network address don't.
    EXPECT_EQ(NestedOptions(options, &listed),
              settings + L"<devicelist version=\"1.0.2\">" +
                  NestedDevice({{L"ipaddress", L"USB001"}, {L"column5", L"Fifth"}, {L"iotype", L"Local"}}) +
                  NestedDevice({{L"ipaddress", L"usb002"}, {L"column5", L"Fifth"}, {L"iotype", L"Local"}}) +
                  NestedDevice({{L"ipaddress", L"\\\\.\\Usbscan0"},
                                {L"column1", L"Model &lt;X&gt; &amp; Co"},
                                {L"column5", L"Fifth"},
                                {L"iotype", L"Local"}}) +
                  NestedDevice({{L"ipaddress", L"10.0.0.7"},
                                {L"macaddress", L"00:00:5E:00:53:01"},
                                {L"column1", L"Model &lt;X&gt; &amp; Co"},
                                {L"column5", L"Fifth"},
                                {L"iotype", L"Network"}}) +
                  L"</devicelist></option>");

    // Read back, the document leaves every text, login and list option of the first dialog at its default.
    Options nested;
    // This is the text as built, with its line breaks, which must not disturb the reading.
    const std::wstring text = BuildNestedAddOptions(options, &listed);
    ASSERT_TRUE(SetOptionXml(text.c_str(), nested));
    EXPECT_EQ(std::tie(nested.dialogMode, nested.basicColumn, nested.showStatusIcon, nested.properties),
              std::tuple(DialogMode::Add, 3, true, false));
    EXPECT_THAT((std::vector{nested.appName, nested.caption, nested.addButtonText, nested.loginId, nested.loginPassword,
                             nested.dialogCaption}),
                testing::ElementsAre(L"", L"", L"", L"", L"", L"Select Printer"));
    EXPECT_THAT(nested.columnCaptions, testing::Each(L""));
    EXPECT_EQ(nested.loginIsSavedId, 0);
}

}  // namespace
}  // namespace devicelist
