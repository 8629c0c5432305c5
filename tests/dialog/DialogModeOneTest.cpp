// The search dialog of dialog mode 1, shown by the release DLL and played by mouse and keys.
#include <gmock/gmock.h>

#include <mutex>
#include <regex>

#include "dialog/DialogUser.h"
#include "e2e/support/Block.h"
#include "lab/Printer.h"
#include "ui/driver/Driver.h"
#include "ui/resources/ResourceIds.h"

namespace {

using dialog::SearchDialog;
using e2e::Block;
using lab::Printer;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

// A host's filter: it leaves out the printer at host 11, and names the others after their address.
class Filter {
public:
    static BOOL CALLBACK Decide(HGLOBAL deviceXml, HGLOBAL* contentXml) {
        const std::wstring device = static_cast<const wchar_t*>(deviceXml);
        const std::wstring address = Field(device, L"ipaddress");
        {
            const std::scoped_lock lock(s_mutex);
            s_asked.push_back(address);
        }
        if (address == L"198.18.0.11") {
            return FALSE;
        }
        const std::wstring content = L"<content><column1>Desk " + address.substr(address.rfind(L'.') + 1) +
                                     L"</column1><column2>" + Field(device, L"modelname") + L"</column2><column3>" +
                                     address + L"</column3><column4>" + Field(device, L"serialnumber") +
                                     L"</column4></content>";
        GlobalFree(*contentXml);
        *contentXml = GlobalAlloc(GPTR, (content.size() + 1) * sizeof(wchar_t));
        content.copy(static_cast<wchar_t*>(*contentXml), content.size());
        return TRUE;
    }

    static std::vector<std::wstring> Asked() {
        const std::scoped_lock lock(s_mutex);
        return s_asked;
    }

private:
    static std::wstring Field(const std::wstring& xml, const std::wstring& name) {
        std::wsmatch match;
        return std::regex_search(xml, match, std::wregex(L"<" + name + L">([^<]*)</" + name + L">")) ? match.str(1)
                                                                                                     : L"";
    }

    static inline std::mutex s_mutex;
    static inline std::vector<std::wstring> s_asked;
};

struct Outcome {
    int code = -1;
    int dialogResult = 0;
};

// Runs GetDeviceList with these options on the dialog's own thread.
driver::ModalRun Show(const std::wstring& options, Block& list, Outcome& outcome,
                      DeviceFilterCallback filter = nullptr) {
    return driver::ModalRun([&, options, filter] {
        outcome.code =
            GetDeviceList(nullptr, 1033, filter, options.c_str(), &outcome.dialogResult, list.Variable(), nullptr);
        return outcome.code;
    });
}

TEST(ModeOne, SearchNowListsWhatTheHostsFilterKeepsWithItsTextsAndAddReturnsTheTickedRows) {
    const auto printers = Printer::StartAll({
        {.host = 10, .model = "X7", .hasIPv6 = false},
        {.host = 11, .hasIPv6 = false},
        {.host = 12, .model = "X9", .hasIPv6 = false},
        {.host = 13, .model = "X4", .hasIPv6 = false},
    });
    // The host has the printer at host 13 already, and names the dialog's texts.
    const std::wstring options =
        L"<option><dialogmode>1</dialogmode><appname>Filtering</appname><caption>Pick printers</caption>"
        L"<smallbutton1>Take</smallbutton1><column1>Desk</column1><column2>Model</column2><column3>Where</column3>"
        L"<column4>Serial</column4><devicelist><device><ipaddress>198.18.0.13</ipaddress>"
        L"<macaddress>00005E00530D</macaddress></device></devicelist></option>";
    Block list;
    Outcome outcome;
    driver::ModalRun run = Show(options, list, outcome, Filter::Decide);
    const SearchDialog dialog;

    EXPECT_THAT(Filter::Asked(), UnorderedElementsAre(L"198.18.0.10", L"198.18.0.11", L"198.18.0.12", L"198.18.0.13"));
    const auto rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 2U);
    std::vector<std::vector<std::wstring>> texts;
    for (const dialog::Row& row : rows) {
        EXPECT_FALSE(row.checked);
        texts.push_back({row.columns.begin(), row.columns.begin() + 4});
    }
    EXPECT_THAT(texts, UnorderedElementsAre(ElementsAre(L"Desk 10", L"X7", L"198.18.0.10", L"SN00010"),
                                            ElementsAre(L"Desk 12", L"X9", L"198.18.0.12", L"SN00012")));
    EXPECT_THAT(dialog.Captions(), testing::IsSupersetOf({L"Desk", L"Model", L"Where", L"Serial"}));
    EXPECT_EQ(driver::TextOf(dialog.Handle()), L"Pick printers");
    EXPECT_EQ(driver::TextOf(dialog.Handle(), IDC_ADD), L"Take");
    EXPECT_FALSE(IsWindowEnabled(driver::Control(dialog.Handle(), IDC_ADD)));

    const int chosen = rows[0].columns[2] == L"198.18.0.12" ? 0 : 1;
    dialog.ClickRow(chosen);
    EXPECT_TRUE(dialog.Rows()[chosen].checked);
    dialog.Click(IDC_ADD);
    EXPECT_EQ(run.Result(), SCOUTWIN_OK);
    EXPECT_EQ(outcome.dialogResult, IDOK);
    EXPECT_THAT(list.Each("ipaddress"), ElementsAre("198.18.0.12"));
    EXPECT_THAT(list.Each("modelname"), ElementsAre("X9"));
}

TEST(ModeOne, SearchesByAddressAndByRangeFindPrintersThatCameLater) {
    Block list;
    Outcome outcome;
    driver::ModalRun run = Show(L"<option><dialogmode>1</dialogmode><appname>Later</appname></option>", list, outcome);
    const SearchDialog dialog;
    EXPECT_TRUE(dialog.Rows().empty());
    std::vector<lab::PrinterDescription> descriptions{{.host = 30, .hasIPv6 = false}};
    for (int host = 20; host < 26; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false});
    }
    const auto printers = Printer::StartAll(descriptions);

    // An address search keeps the rows that were there, and ticks what it found.
    dialog.ClickTab(1);
    dialog.TypeAddress(L"198.18.0.30");
    dialog.Click(IDC_SEARCH_BY_ADDRESS);
    dialog.WaitForSearch();
    auto rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].columns[2], L"198.18.0.30");
    EXPECT_TRUE(rows[0].checked);

    // A range search starts from an empty list, and lists every printer that answers, however close together.
    dialog.ClickTab(2);
    dialog.TypeRange(L"198.18.0.19", L"198.18.0.29");
    dialog.Click(IDC_SEARCH_BY_RANGE);
    dialog.WaitForSearch();
    EXPECT_THAT(dialog.Column(3), UnorderedElementsAre(L"198.18.0.20", L"198.18.0.21", L"198.18.0.22", L"198.18.0.23",
                                                       L"198.18.0.24", L"198.18.0.25"));
    for (const int row : {0, 1}) {
        EXPECT_FALSE(dialog.Rows()[row].checked);
        dialog.ClickRow(row);
    }
    lab::Strings ticked;
    for (const std::wstring& address : {dialog.Column(3).at(0), dialog.Column(3).at(1)}) {
        ticked.emplace_back(address.begin(), address.end());
    }
    dialog.Click(IDC_ADD);
    EXPECT_EQ(run.Result(), SCOUTWIN_OK);
    EXPECT_EQ(outcome.dialogResult, IDOK);
    EXPECT_THAT(list.Each("ipaddress"), testing::UnorderedElementsAreArray(ticked));
}

// Gives every printer the same third column and its address as the fifth.
BOOL CALLBACK SameThirdColumn(HGLOBAL deviceXml, HGLOBAL* contentXml) {
    const std::wstring device = static_cast<const wchar_t*>(deviceXml);
    const size_t start = device.find(L"<ipaddress>") + std::wcslen(L"<ipaddress>");
    const std::wstring content = L"<content><column1>Printer</column1><column3>-</column3><column5>" +
                                 device.substr(start, device.find(L'<', start) - start) + L"</column5></content>";
    GlobalFree(*contentXml);
    *contentXml = GlobalAlloc(GPTR, (content.size() + 1) * sizeof(wchar_t));
    content.copy(static_cast<wchar_t*>(*contentXml), content.size());
    return TRUE;
}

TEST(ModeOne, TheBasicColumnTellsPrintersApart) {
    const auto printers = Printer::StartAll(
        {{.host = 10, .hasIPv6 = false}, {.host = 11, .hasIPv6 = false}, {.host = 12, .hasIPv6 = false}});
    // A column outside the five is the third.
    for (const auto& [column, rows] : {std::pair(5, 3U), std::pair(3, 1U), std::pair(9, 1U)}) {
        SCOPED_TRACE(column);
        Block list;
        Outcome outcome;
        driver::ModalRun run = Show(L"<option><dialogmode>1</dialogmode><appname>Columns</appname><basiccolumn>" +
                                        std::to_wstring(column) + L"</basiccolumn></option>",
                                    list, outcome, SameThirdColumn);
        const SearchDialog dialog;
        EXPECT_EQ(dialog.Rows().size(), rows);
        dialog.Click(IDC_CANCEL);
        EXPECT_EQ(run.Result(), SCOUTWIN_OK);
        EXPECT_EQ(outcome.dialogResult, IDCANCEL);
        EXPECT_THAT(list.Each("ipaddress"), testing::IsEmpty());
    }
}

}  // namespace
