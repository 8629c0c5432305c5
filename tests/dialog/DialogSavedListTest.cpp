// The saved-list mode and the properties of one device, as a user works with them through the release DLL.
#include <gmock/gmock.h>

#include <filesystem>

#include "dialog/DialogFixture.h"
#include "lab/Printer.h"

namespace dialog {
namespace {

namespace fs = std::filesystem;
using driver::Click;
using driver::WaitForDialog;
using e2e::ReadDocument;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

using Fields = std::vector<std::pair<std::string, std::string>>;

constexpr int kNameColumn = 2;
constexpr int kAddressColumn = 3;

std::string Device(const Fields& fields, const std::string& name = "device") {
    std::string markup = '<' + name + '>';
    for (const auto& [field, text] : fields) {
        markup += '<' + field + '>' + text + "</" + field + '>';
    }
    return markup + "</" + name + '>';
}

// As the device would have been saved long ago, with the user's own texts.
std::string SavedPrinter(const lab::Printer& printer, const std::string& user) {
    std::string mac = printer.Mac();
    std::erase(mac, ':');
    return Device({{"devicename", "old name " + user},
                   {"iotype", "Network"},
                   {"ipaddress", printer.Address()},
                   {"macaddress", mac},
                   {"comment", "comment " + user},
                   {"userlocation", "room " + user}});
}

void AnswerPopup(bool yes) {
    const HWND popup = WaitForDialog(IDC_POPUP_MESSAGE);
    Click(popup, yes ? IDC_POPUP_OK : IDC_POPUP_CANCEL);
}

class SavedListDialog : public testing::Test {
protected:
    std::wstring Options(const std::string& more = {}) const {
        return L"<option><dialogmode>5</dialogmode><appname>" + m_app + L"</appname>" + Wide(more) + L"</option>";
    }

    void Store(const std::string& devices) const {
        e2e::WriteBytes(m_file, "<devicelist>" + devices + "</devicelist>");
    }
    lab::Strings Saved(const std::string& field) const { return ReadDocument(m_file).Each("device", field); }

    // Waits until the refresh that opening starts has reached every row.
    static HWND WaitForRefreshedList() {
        const HWND dialog = WaitForDialog(IDC_SEL_OK);
        WaitUntilEnabled(dialog, IDC_SEL_REFRESH);
        return dialog;
    }

    const std::wstring m_app = TestName();
    const fs::path m_file = e2e::SavedListPath(m_app);
};

TEST_F(SavedListDialog, RefreshesTheRowsAndOkSavesTheSelectedDeviceAfterASort) {
    std::vector<lab::Printer> printers = lab::Printer::StartAll({{.host = 10, .name = "hall"}, {.host = 11, .name = "attic"},
                                                                 {.host = 12, .name = "gone"}});
    printers[2].Stop();
    Store(SavedPrinter(printers[0], "1") + SavedPrinter(printers[1], "2") + SavedPrinter(printers[2], "3"));

    OpenDialog open(Options());
    const HWND dialog = WaitForRefreshedList();
    EXPECT_THAT(Column(dialog, kAddressColumn),
                UnorderedElementsAre(printers[0].Address(), printers[1].Address(), printers[2].Address()));
    EXPECT_EQ(CellText(dialog, RowOf(dialog, printers[0].Address()), kNameColumn), L"hall");
    EXPECT_EQ(CellText(dialog, RowOf(dialog, printers[1].Address()), kNameColumn), L"attic");
    EXPECT_EQ(CellText(dialog, RowOf(dialog, printers[2].Address()), kNameColumn), L"old name 3");

    ClickRow(dialog, RowOf(dialog, printers[1].Address()));
    for (const int column : {kNameColumn, kNameColumn, kAddressColumn}) {
        driver::ClickHeader(ListOf(dialog), column);
    }
    WaitUntilEnabled(dialog, IDC_SEL_OK);
    Click(dialog, IDC_SEL_OK);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_EQ(open.resultCode, SCOUTWIN_OK);

    EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printers[1].Address()));
    EXPECT_THAT(open.result.Each("devicename"), ElementsAre("attic"));
    const e2e::Element saved = ReadDocument(m_file);
    EXPECT_THAT(saved.Each("selecteddevice", "ipaddress"), ElementsAre(printers[1].Address()));
    EXPECT_THAT(Saved("devicename"), UnorderedElementsAre("hall", "attic", "old name 3"));
    EXPECT_THAT(Saved("comment"), UnorderedElementsAre("comment 1", "comment 2", "comment 3"));
    EXPECT_THAT(Saved("userlocation"), UnorderedElementsAre("room 1", "room 2", "room 3"));
}

TEST_F(SavedListDialog, DeletedDevicesAreGoneFromTheFileOnlyAfterOk) {
    const std::vector<lab::Printer> printers = lab::Printer::StartAll({{.host = 20}, {.host = 21}, {.host = 22}});
    Store(SavedPrinter(printers[0], "1") + SavedPrinter(printers[1], "2") + SavedPrinter(printers[2], "3"));

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        OpenDialog open(Options());
        const HWND dialog = WaitForRefreshedList();
        ClickRow(dialog, RowOf(dialog, printers[1].Address()));
        Click(dialog, IDC_SEL_DELETE);
        AnswerPopup(false);
        EXPECT_EQ(RowCount(dialog), 3);
        Click(dialog, IDC_SEL_DELETE);
        AnswerPopup(true);
        EXPECT_THAT(Column(dialog, kAddressColumn),
                    UnorderedElementsAre(printers[0].Address(), printers[2].Address()));
        if (!confirm) {
            Click(dialog, IDC_CANCEL);
            EXPECT_EQ(open.Result(), IDCANCEL);
            EXPECT_THAT(open.result.Each("ipaddress"),
                        UnorderedElementsAre(printers[0].Address(), printers[2].Address()));
            EXPECT_THAT(Saved("ipaddress"),
                        UnorderedElementsAre(printers[0].Address(), printers[1].Address(), printers[2].Address()));
            continue;
        }
        ClickRow(dialog, RowOf(dialog, printers[2].Address()));
        WaitUntilEnabled(dialog, IDC_SEL_OK);
        Click(dialog, IDC_SEL_OK);
        EXPECT_EQ(open.Result(), IDOK);
        EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printers[2].Address()));
        EXPECT_THAT(Saved("ipaddress"), UnorderedElementsAre(printers[0].Address(), printers[2].Address()));
    }
}

TEST_F(SavedListDialog, TheNestedSearchAddsAPrinterThatOkThenSaves) {
    const std::vector<lab::Printer> printers =
        lab::Printer::StartAll({{.host = 30, .name = "saved", .hasIPv6 = false}, {.host = 31, .name = "new", .hasIPv6 = false}});
    Store(SavedPrinter(printers[0], "1"));

    OpenDialog open(Options());
    const HWND dialog = WaitForRefreshedList();
    Click(dialog, IDC_SEL_ADD);
    const HWND nested = WaitForDialog(IDC_ADD);
    ASSERT_NE(nested, dialog);
    WaitForSearch(nested);
    // The printer that is listed already is not offered again.
    EXPECT_THAT(Column(nested, kAddressColumn), ElementsAre(printers[1].Address()));
    ClickCheckBox(nested, 0);
    Click(nested, IDC_ADD);

    ASSERT_TRUE(lab::Eventually([&] { return RowCount(dialog) == 2; }));
    EXPECT_THAT(Column(dialog, kAddressColumn), UnorderedElementsAre(printers[0].Address(), printers[1].Address()));
    EXPECT_EQ(e2e::ReadBytes(m_file).find(printers[1].Address()), std::string::npos) << "saved before OK";
    ClickRow(dialog, RowOf(dialog, printers[1].Address()));
    WaitUntilEnabled(dialog, IDC_SEL_OK);
    Click(dialog, IDC_SEL_OK);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_THAT(open.result.Each("devicename"), ElementsAre("new"));
    EXPECT_THAT(Saved("ipaddress"), UnorderedElementsAre(printers[0].Address(), printers[1].Address()));
}

}  // namespace
}  // namespace dialog
