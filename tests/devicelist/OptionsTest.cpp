#include "devicelist/Options.h"

#include <gmock/gmock.h>

namespace devicelist {
namespace {

Options Read(const std::wstring& keys) {
    Options options;
    ReadOptionXml((L"<option>" + keys + L"</option>").c_str(), options);
    return options;
}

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
    EXPECT_THAT(options.columnCaptions, testing::ElementsAre(L"First", L"", L"", L"", L"Last"));
    EXPECT_EQ(std::tie(options.basicColumn, options.loginIsSavedId, options.isOpenedCts), std::tuple(2, 7, 8));
    EXPECT_EQ(options.dialogMode, DialogMode::Select);
    EXPECT_TRUE(options.searchUsbScanner && options.properties && !options.showStatusIcon);
}

TEST(Options, FlagsAndNumbersAreReadToTheLetter) {
    EXPECT_FALSE(Read(L"<searchusbscanner>true</searchusbscanner>").searchUsbScanner);
    EXPECT_FALSE(Read(L"<searchusbscanner> 1</searchusbscanner>").searchUsbScanner);
    EXPECT_TRUE(Read(L"<showstatusicon>no</showstatusicon>").showStatusIcon);
    EXPECT_EQ(Read(L"<basiccolumn>abc</basiccolumn>").basicColumn, 0);
    EXPECT_EQ(Read(L"<basiccolumn/>").basicColumn, 3);
}

TEST(Options, ADocumentWithoutKeysResetsWhatNoDocumentLeaves) {
    const Options before = Read(L"<dialogmode>1</dialogmode><vendor>Acme</vendor><iotype>All</iotype>");
    for (const wchar_t* document : {L"<option><vendor>\r\n</vendor></option>", L"<other><vendor>X</vendor></other>",
                                    L"<option><dialogmode>2</dialogmode>", L""}) {
        Options options = before;
        ReadOptionXml(document, options);
        EXPECT_EQ(options.dialogMode, DialogMode::None) << document;
        EXPECT_THAT((std::vector{options.vendor, options.ioType, options.dialogCaption}),
                    testing::ElementsAre(L"Quorvel", L"Network", L"Select Printer"));
    }

    Options options = before;
    ReadOptionXml(nullptr, options);
    EXPECT_FALSE(SetOptionXml(L"<option>", options));
    EXPECT_EQ(options.dialogMode, DialogMode::Add);
    EXPECT_EQ(options.xml, before.xml);
}

TEST(Options, OnlyALongWellFormedTextIsADocument) {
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
    EXPECT_EQ(GetOptionValue(L"<option><codejock>a<b>c</b></codejock></option>", L"/option/codejock"), L"ac");
    EXPECT_EQ(GetOptionValue(L"<option>text</option>", L""), L"");
}

}  // namespace
}  // namespace devicelist
