// The search dialog of dialog mode 1, shown by the release DLL and played by mouse and keys.
#include <gmock/gmock.h>

#include <atomic>
#include <mutex>
#include <regex>

#include "Cmn/Common/SNetDeviceInfo.h"
#include "dialog/DialogFixture.h"
#include "lab/Lab.h"
#include "lab/Printer.h"
#include "platform/Handle.h"
#include "platform/Module.h"
#include "platform/ScopeExit.h"

namespace dialog {
namespace {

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
    OpenDialog open(options, {.filter = Filter::Decide});
    const SearchDialog dialog;

    EXPECT_THAT(Filter::Asked(), UnorderedElementsAre(L"198.18.0.10", L"198.18.0.11", L"198.18.0.12", L"198.18.0.13"));
    const auto rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 2U);
    std::vector<lab::Strings> texts;
    for (const Row& row : rows) {
        EXPECT_FALSE(row.checked);
        texts.push_back({row.columns.begin(), row.columns.begin() + 4});
    }
    EXPECT_THAT(texts, UnorderedElementsAre(ElementsAre("Desk 10", "X7", "198.18.0.10", "SN00010"),
                                            ElementsAre("Desk 12", "X9", "198.18.0.12", "SN00012")));
    EXPECT_THAT(dialog.Captions(), testing::IsSupersetOf({"Desk", "Model", "Where", "Serial"}));
    EXPECT_EQ(driver::TextOf(dialog.Handle()), L"Pick printers");
    EXPECT_EQ(driver::TextOf(dialog.Handle(), IDC_ADD), L"Take");
    EXPECT_FALSE(dialog.IsEnabled(IDC_ADD));

    const int chosen = rows[0].columns[2] == "198.18.0.12" ? 0 : 1;
    dialog.ClickRow(chosen);
    EXPECT_TRUE(dialog.Rows()[chosen].checked);
    dialog.Click(IDC_ADD);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_EQ(open.resultCode, SCOUTWIN_OK);
    EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre("198.18.0.12"));
    EXPECT_THAT(open.result.Each("modelname"), ElementsAre("X9"));
}

// Accepts every printer, with no texts of its own, and keeps the address of each record that it was asked about.
class RecordingFilter {
public:
    static BOOL CALLBACK Decide(HGLOBAL deviceXml, HGLOBAL*) {
        const std::wstring device = static_cast<const wchar_t*>(deviceXml);
        const size_t start = device.find(L"<ipaddress>") + std::wcslen(L"<ipaddress>");
        const std::scoped_lock lock(s_mutex);
        s_asked.push_back(Narrow(device.substr(start, device.find(L'<', start) - start)));
        return TRUE;
    }

    static lab::Strings Asked() {
        const std::scoped_lock lock(s_mutex);
        return s_asked;
    }

private:
    static inline std::mutex s_mutex;
    static inline lab::Strings s_asked;
};

// A broadcast finds a printer with both kinds of address twice. Whichever record comes first, the host is asked about
// both, and the list shows the printer once.
TEST(ModeOne, SearchNowAsksTheHostAboutBothAddressesOfADualStackPrinter) {
    std::vector<lab::PrinterDescription> descriptions;
    for (int host = 40; host < 46; ++host) {
        descriptions.push_back({.host = host});
    }
    const auto printers = Printer::StartAll(descriptions);
    OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>DualStack</appname></option>",
                    {.filter = RecordingFilter::Decide});
    const SearchDialog dialog;
    EXPECT_EQ(dialog.RowCount(), std::ssize(printers));
    const lab::Strings asked = RecordingFilter::Asked();
    EXPECT_EQ(asked.size(), 2 * printers.size());
    for (const Printer& printer : printers) {
        EXPECT_THAT(asked, testing::Contains(printer.Address()).Times(1));
    }
    EXPECT_EQ(
        std::ranges::count_if(asked, [](const std::string& address) { return address.find(':') != address.npos; }),
        std::ssize(printers));
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

TEST(ModeOne, SearchesByAddressWhenTheSystemRefusesTheSearchsMutex) {
    const std::wstring name = platform::ToUpper(platform::ModulePath(nullptr).filename().wstring()) + L"_NARV";
    const platform::Handle squatter(CreateEventW(nullptr, TRUE, FALSE, name.c_str()));
    ASSERT_TRUE(squatter);
    OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>Refused</appname></option>");
    const SearchDialog dialog;
    const Printer printer({.host = 31, .hasIPv6 = false});
    dialog.ClickTab(1);
    dialog.TypeAddress(L"198.18.0.31");
    driver::Press({VK_RETURN});
    dialog.WaitForSearch();
    EXPECT_THAT(dialog.Column(3), ElementsAre("198.18.0.31"));
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

TEST(ModeOne, SearchesByAddressAndByRangeFindPrintersThatCameLater) {
    const std::wstring options = L"<option><dialogmode>1</dialogmode><appname>Later</appname></option>";
    OpenDialog open(options);
    const SearchDialog dialog;
    EXPECT_TRUE(dialog.Rows().empty());
    std::vector<lab::PrinterDescription> descriptions{{.host = 30, .hasIPv6 = false}};
    for (int host = 20; host < 26; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false});
    }
    const auto printers = Printer::StartAll(descriptions);

    // Enter starts an address search, which keeps the rows that were there and ticks what it found. Escape closes
    // nothing.
    dialog.ClickTab(1);
    dialog.TypeAddress(L"198.18.0.30");
    driver::Press({VK_RETURN});
    dialog.WaitForSearch();
    driver::Press({VK_ESCAPE});
    EXPECT_TRUE(IsWindowVisible(dialog.Handle()));
    auto rows = dialog.Rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].columns[2], "198.18.0.30");
    EXPECT_TRUE(rows[0].checked);

    // A range that ends before it begins is refused with a message.
    dialog.ClickTab(2);
    dialog.TypeRange(L"198.18.0.29", L"198.18.0.19");
    dialog.Click(IDC_SEARCH_BY_RANGE);
    const HWND message = driver::WaitForDialog(IDC_POPUP_MESSAGE);
    EXPECT_EQ(driver::TextOf(message), L"Add Device");
    EXPECT_THAT(driver::TextOf(message, IDC_POPUP_MESSAGE), testing::HasSubstr(L"valid IP Range"));
    driver::Press({VK_RETURN});
    EXPECT_EQ(dialog.RowCount(), 1);

    // A range search starts from an empty list, and lists every printer that answers, however close together. A
    // network's own address is no place to begin.
    dialog.TypeRange(L"198.18.0.0", L"198.18.0.29");
    dialog.Click(IDC_SEARCH_BY_RANGE);
    dialog.WaitForSearch();
    EXPECT_EQ(driver::TextOf(dialog.Handle(), IDC_RANGE_START), L"198.18.0.1");
    EXPECT_THAT(dialog.Column(3), UnorderedElementsAre("198.18.0.20", "198.18.0.21", "198.18.0.22", "198.18.0.23",
                                                       "198.18.0.24", "198.18.0.25"));
    for (const int row : {0, 1}) {
        EXPECT_FALSE(dialog.IsChecked(row));
        dialog.ClickRow(row);
    }
    const lab::Strings ticked = {dialog.Cell(0, 3), dialog.Cell(1, 3)};
    dialog.Click(IDC_ADD);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_EQ(open.resultCode, SCOUTWIN_OK);
    EXPECT_THAT(open.result.Each("ipaddress"), testing::UnorderedElementsAreArray(ticked));

    // The next dialog offers the range that was searched.
    OpenDialog next(options);
    const SearchDialog nextDialog;
    EXPECT_EQ(driver::TextOf(nextDialog.Handle(), IDC_RANGE_START), L"198.18.0.1");
    EXPECT_EQ(driver::TextOf(nextDialog.Handle(), IDC_RANGE_END), L"198.18.0.29");
    nextDialog.Click(IDC_CANCEL);
    EXPECT_EQ(next.Result(), IDCANCEL);
}

// A host in the range meets its request with a report that our clock is off, and sends the same to every port where
// the sweep's other requests wait (here the few that the test's machine hands out), with the request id that the
// sweep gives every target. Reports are no answer of any kind to the sweep's v1 requests, so printers that answer
// late are all listed.
TEST(ModeOne, ARangeSearchListsPrintersThatAnswerLateBesideAHostThatReports) {
    const lab::Strings ports = {"40000", "40127"};
    lab::Output({"sysctl", "-q", "-w", "net.ipv4.ip_local_port_range=" + ports[0] + " " + ports[1]});
    const platform::ScopeExit restore([] {
        lab::Run({"sysctl", "-q", "-w", "net.ipv4.ip_local_port_range=32768 60999"});
    });
    std::vector<lab::PrinterDescription> descriptions{
        {.host = 10, .hasIPv6 = false, .script = "reports_to_ports " + ports[0] + " " + ports[1] + " clock"}};
    lab::Strings late;
    for (int host = 11; host <= 20; ++host) {
        descriptions.push_back({.host = host, .hasIPv6 = false, .answerDelayMs = 300});
        late.push_back("198.18.0." + std::to_string(host));
    }
    const auto printers = Printer::StartAll(descriptions);
    OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>Reported</appname></option>");
    const SearchDialog dialog;
    dialog.ClickTab(2);
    dialog.TypeRange(L"198.18.0.10", L"198.18.0.20");
    dialog.Click(IDC_SEARCH_BY_RANGE);
    dialog.WaitForSearch();
    EXPECT_THAT(dialog.Column(3), testing::UnorderedElementsAreArray(late));
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

// A host may hand a range search a device of its own, with the plain message 10001. Unlike the sweep's, it is listed
// without a MAC address.
TEST(ModeOne, ARangeSearchListsADeviceThatTheHostHandsIt) {
    constexpr UINT kSearchPrinterMessage = 10001;
    const Printer printer({.host = 60, .link = 1, .hasIPv6 = false, .objects = {"1.3.6.1.2.1.2.2.1.6.1 absent"}});
    QuorvelFramework::Common::Net::SNetDeviceInfo device;
    device.address = printer.WideAddress();
    OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>Handed</appname></option>");
    const SearchDialog dialog;
    dialog.ClickTab(2);
    dialog.TypeRange(L"198.18.0.1", L"198.18.0.20");
    dialog.Click(IDC_SEARCH_BY_RANGE);
    ASSERT_TRUE(lab::Eventually([&] { return !dialog.IsEnabled(IDC_CANCEL); }));
    PostMessageW(dialog.Handle(), kSearchPrinterMessage, reinterpret_cast<WPARAM>(&device), 0);
    dialog.WaitForSearch();
    EXPECT_THAT(dialog.Column(3), ElementsAre(printer.Address()));
    dialog.Click(IDC_CANCEL);
    EXPECT_EQ(open.Result(), IDCANCEL);
}

// A host that takes its time over the first device that it is asked about once it is told to, so that a device that
// is listed side by side with it has been found unlisted by then.
class SlowFilter {
public:
    static BOOL CALLBACK Decide(HGLOBAL, HGLOBAL*) {
        if (s_slowNext.exchange(false)) {
            Sleep(3000);
        }
        return TRUE;
    }

    static void SlowDownTheNext() { s_slowNext = true; }

private:
    static inline std::atomic<bool> s_slowNext = false;
};

// Whether it comes in copies that the host hands over together, or from the sweep and the host at once, one device
// gets one row.
TEST(ModeOne, ARangeSearchListsADeviceThatItIsHandedTwiceOnce) {
    constexpr UINT kSearchPrinterMessage = 10001;
    struct Case {
        const char* name;
        // On the swept link, or off it.
        int link;
        int copies;
    };
    for (const Case& handed : {Case{"copies", 1, 3}, Case{"swept and handed", 0, 1}}) {
        SCOPED_TRACE(handed.name);
        const Printer printer({.host = 60, .link = handed.link, .hasIPv6 = false});
        QuorvelFramework::Common::Net::SNetDeviceInfo device;
        device.address = printer.WideAddress();
        OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>HandedTwice</appname></option>",
                        {.filter = SlowFilter::Decide});
        const SearchDialog dialog;
        dialog.ClickTab(2);
        dialog.TypeRange(L"198.18.0.50", L"198.18.0.70");
        SlowFilter::SlowDownTheNext();
        dialog.Click(IDC_SEARCH_BY_RANGE);
        ASSERT_TRUE(lab::Eventually([&] { return !dialog.IsEnabled(IDC_CANCEL); }));
        for (int copy = 0; copy < handed.copies; ++copy) {
            PostMessageW(dialog.Handle(), kSearchPrinterMessage, reinterpret_cast<WPARAM>(&device), 0);
        }
        dialog.WaitForSearch();
        EXPECT_THAT(dialog.Column(3), ElementsAre(printer.Address()));
        dialog.Click(IDC_CANCEL);
        EXPECT_EQ(open.Result(), IDCANCEL);
    }
}

// Gives every printer the same third column, an empty second one, and its address as the fifth.
BOOL CALLBACK SameThirdColumn(HGLOBAL deviceXml, HGLOBAL* contentXml) {
    const std::wstring device = static_cast<const wchar_t*>(deviceXml);
    const size_t start = device.find(L"<ipaddress>") + std::wcslen(L"<ipaddress>");
    const std::wstring content =
        L"<content><column1>Printer</column1><column2></column2><column3>-</column3><column5>" +
        device.substr(start, device.find(L'<', start) - start) + L"</column5></content>";
    GlobalFree(*contentXml);
    *contentXml = GlobalAlloc(GPTR, (content.size() + 1) * sizeof(wchar_t));
    content.copy(static_cast<wchar_t*>(*contentXml), content.size());
    return TRUE;
}

TEST(ModeOne, TheBasicColumnTellsPrintersApart) {
    const auto printers = Printer::StartAll(
        {{.host = 10, .hasIPv6 = false}, {.host = 11, .hasIPv6 = false}, {.host = 12, .hasIPv6 = false}});
    // A column outside the five is the third. One that the host leaves empty tells nothing: the MAC addresses do.
    for (const auto& [column, rows] : {std::pair(5, 3), std::pair(3, 1), std::pair(9, 1), std::pair(2, 3)}) {
        SCOPED_TRACE(column);
        OpenDialog open(L"<option><dialogmode>1</dialogmode><appname>Columns</appname><basiccolumn>" +
                            std::to_wstring(column) + L"</basiccolumn></option>",
                        {.filter = SameThirdColumn});
        const SearchDialog dialog;
        EXPECT_EQ(dialog.RowCount(), rows);
        dialog.Click(IDC_CANCEL);
        EXPECT_EQ(open.Result(), IDCANCEL);
        EXPECT_EQ(open.resultCode, SCOUTWIN_OK);
        EXPECT_THAT(open.result.Each("ipaddress"), testing::IsEmpty());
    }
}

}  // namespace
}  // namespace dialog
