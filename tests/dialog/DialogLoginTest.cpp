// The delete mode and the profile modes, whose printers may ask for a login over http, through the release DLL.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "dialog/DialogFixture.h"
#include "lab/Printer.h"

namespace dialog {
namespace {

using driver::Click;
using driver::WaitForDialog;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr int kDeleteAddressColumn = 3;
constexpr int kProfileAddressColumn = 2;
constexpr char kLoginPath[] = "/FileDownload.cgi";

// The delete mode shows the host's own texts in its columns.
std::string HostDevice(const std::string& address, const std::string& iotype = "Network") {
    return "<device><ipaddress>" + address + "</ipaddress><iotype>" + iotype + "</iotype><column3>" + address +
           "</column3></device>";
}

std::wstring Options(int mode, const std::string& more) {
    return L"<option><dialogmode>" + std::to_wstring(mode) + L"</dialogmode><appname>" + TestName() + L"</appname>" +
           Wide(more) + L"</option>";
}

// A printer whose profile page wants this login, or none.
lab::Printer LoginPrinter(int host, const std::string& login) {
    lab::Printer printer({.host = host, .hasIPv6 = false, .web = "http"});
    printer.Serve(kLoginPath, {.body = "done", .login = login});
    return printer;
}

// The authorisation headers of the requests for the profile page, one text per request.
lab::Strings LoginRequests(const lab::Printer& printer) {
    lab::Strings requests;
    for (const lab::WebRequest& request : printer.WebRequests()) {
        if (request.path == kLoginPath) {
            EXPECT_EQ(request.method, "POST");
            const bool authorised = request.headers.find("Authorization: Basic ") != std::string::npos;
            requests.push_back(authorised ? "with login" : "without");
        }
    }
    return requests;
}

void LogIn(const std::wstring& userId, const std::wstring& password) {
    const HWND login = WaitForDialog(IDC_LOGIN_PASSWORD);
    Click(login, IDC_LOGIN_USER_ID);
    driver::Press({VK_CONTROL, 'A'});
    driver::Type(userId);
    Click(login, IDC_LOGIN_PASSWORD);
    driver::Type(password);
    Click(login, IDC_LOGIN_OK);
}

TEST(DeleteMode, ReturnsTheTickedHostDevicesOnceTheUserAgrees) {
    const std::vector<lab::Printer> printers = lab::Printer::StartAll({{.host = 10}, {.host = 11}});
    OpenDialog open(Options(
        2, "<devicelist>" + HostDevice(printers[0].Address()) + HostDevice(printers[1].Address()) + "</devicelist>"));
    const SearchDialog dialog(IDC_SEL_DELETE);
    ASSERT_THAT(dialog.Column(kDeleteAddressColumn),
                UnorderedElementsAre(printers[0].Address(), printers[1].Address()));
    EXPECT_FALSE(dialog.IsEnabled(IDC_SEL_DELETE));
    const int row = dialog.RowOf(printers[1].Address(), kDeleteAddressColumn);
    dialog.ClickCheckBox(row);
    ASSERT_TRUE(dialog.IsEnabled(IDC_SEL_DELETE));

    for (const int answer : {IDC_POPUP_CANCEL, IDC_POPUP_OK}) {
        dialog.Click(IDC_SEL_DELETE);
        Click(WaitForDialog(IDC_POPUP_MESSAGE), answer);
    }
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printers[1].Address()));
}

// Enter closes the dialog as a choice of nothing: the host's list variable must not keep whatever it held.
TEST(DeleteMode, EnterClosesWithAListOfNoDevice) {
    const lab::Printer printer({.host = 12});
    OpenDialog open(Options(2, "<devicelist>" + HostDevice(printer.Address()) + "</devicelist>"));
    const SearchDialog dialog(IDC_SEL_DELETE);
    dialog.ClickCheckBox(0);
    ASSERT_TRUE(dialog.IsChecked(0));
    driver::Press({VK_RETURN});
    EXPECT_EQ(open.Result(), IDOK);
    ASSERT_FALSE(open.result.IsNull());
    EXPECT_THAT(open.result.Each("ipaddress"), IsEmpty());
}

TEST(ProfileMode, TheFirstPrintersLoginIsAcceptedOrRefusedWith1323) {
    const lab::Printer printer = LoginPrinter(20, "admin:secret");
    struct Case {
        const wchar_t* password;
        int dialogResult;
        int resultCode;
    };
    for (const Case& each : {Case{L"secret", IDOK, SCOUTWIN_OK}, Case{L"wrong", IDCANCEL, SCOUTWIN_LOGIN_REFUSED}}) {
        SCOPED_TRACE(platform::Encode(each.password, CP_UTF8));
        const size_t sent = LoginRequests(printer).size();
        AnsweringSink sink;
        sink.answers = {{L"savebtn.onclick", IDYES}, {L"loginwindow.failauthentication", IDOK}};
        OpenDialog open(
            Options(3, "<login_id>admin</login_id><devicelist>" + HostDevice(printer.Address()) + "</devicelist>"),
            {.sink = &sink});
        LogIn(L"admin", each.password);
        if (each.dialogResult == IDOK) {
            const SearchDialog dialog(IDC_SAVE_PROFILE);
            EXPECT_TRUE(dialog.IsChecked(0));
            dialog.Click(IDC_SAVE_PROFILE);
        }
        EXPECT_EQ(open.Result(), each.dialogResult);
        EXPECT_EQ(open.resultCode, each.resultCode);
        const lab::Strings requests = LoginRequests(printer);
        EXPECT_THAT(lab::Strings(requests.begin() + static_cast<std::ptrdiff_t>(sent), requests.end()),
                    ElementsAre("without", "with login"));
        if (each.dialogResult == IDOK) {
            EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre(printer.Address()));
            EXPECT_EQ(open.result.Document().attributes.at("loginpassword"), "secret");
            EXPECT_THAT(sink.Events(), ElementsAre(L"savebtn.onclick"));
        } else {
            EXPECT_THAT(open.result.Each("ipaddress"), IsEmpty());
            EXPECT_THAT(sink.Events(), ElementsAre(L"loginwindow.failauthentication"));
        }
    }
}

// A USB printer's address is a port name, which neither a web server nor an SNMP agent should be asked about, whatever
// it resolves to. The host gives the MAC address, which the dialog would otherwise look for.
TEST(ProfileMode, AskNoLoginOfAUsbPrinter) {
    lab::Printer printer({.host = 30, .hostName = "USB001", .hasIPv6 = false, .script = "healthy", .web = "http"});
    printer.Serve(kLoginPath, {.login = "admin:secret"});
    for (const char* iotype : {"", "Local", "Network"}) {
        SCOPED_TRACE(iotype);
        AnsweringSink sink;
        sink.answers = {{L"savebtn.onclick", IDYES}};
        const std::string device = HostDevice("USB001", iotype).insert(8, "<macaddress>00005E00531E</macaddress>");
        OpenDialog open(Options(4, "<devicelist>" + device + "</devicelist>"), {.sink = &sink});
        const SearchDialog dialog(IDC_SAVE_PROFILE);
        EXPECT_TRUE(dialog.IsChecked(0));
        dialog.Click(IDC_SAVE_PROFILE);
        EXPECT_EQ(open.Result(), IDOK);
        EXPECT_THAT(open.result.Each("ipaddress"), ElementsAre("USB001"));
    }
    EXPECT_THAT(LoginRequests(printer), IsEmpty());
    EXPECT_THAT(printer.SnmpRequests(), IsEmpty());
}

// The host's login serves every printer found. One that refuses it can be logged in by hand, and every row that has
// its login can be ticked.
TEST(ProfileMode, ASearchProbesEachPrinterAndLeavesTheRowsTickable) {
    const lab::Printer open1 = LoginPrinter(40, "");
    const lab::Printer known = LoginPrinter(41, "admin:secret");
    const lab::Printer other = LoginPrinter(42, "other:pass");
    AnsweringSink sink;
    sink.answers = {{L"savebtn.onclick", IDYES}};
    OpenDialog open(Options(4, "<login_id>admin</login_id><login_password>secret</login_password>"), {.sink = &sink});
    const SearchDialog dialog(IDC_ADVANCE);
    dialog.Click(IDC_ADVANCE);
    dialog.WaitUntilEnabled(IDC_SEARCH_NOW);
    dialog.Click(IDC_SEARCH_NOW);
    dialog.WaitForSearch();
    const auto row = [&](const lab::Printer& printer) {
        return dialog.RowOf(printer.Address(), kProfileAddressColumn);
    };
    ASSERT_EQ(dialog.RowCount(), 3);
    EXPECT_THAT(LoginRequests(open1), ElementsAre("with login"));
    EXPECT_THAT(LoginRequests(known), ElementsAre("with login"));

    for (const lab::Printer* printer : {&open1, &known, &other}) {
        dialog.ClickCheckBox(row(*printer));
    }
    EXPECT_TRUE(dialog.IsChecked(row(open1)));
    EXPECT_TRUE(dialog.IsChecked(row(known)));
    EXPECT_FALSE(dialog.IsChecked(row(other))) << "it has not had its login";

    dialog.ClickRow(row(other), 3);
    ASSERT_TRUE(dialog.IsEnabled(IDC_LOGIN));
    dialog.Click(IDC_LOGIN);
    LogIn(L"other", L"pass");
    driver::Settle(dialog.Handle());
    EXPECT_FALSE(dialog.IsEnabled(IDC_LOGIN));
    dialog.ClickCheckBox(row(other));
    EXPECT_TRUE(dialog.IsChecked(row(other)));
    dialog.ClickCheckBox(row(open1));

    dialog.Click(IDC_SAVE);
    EXPECT_EQ(open.Result(), IDOK);
    EXPECT_THAT(open.result.Each("ipaddress"), UnorderedElementsAre(known.Address(), other.Address()));
    EXPECT_THAT(open.result.Document().attributes.at("loginid"), "admin");
    EXPECT_THAT(open.result.Text(), testing::Not(HasSubstr(L"pass<")));
}

// The probe waits 5 s for the printer's status, whatever WinINet does meanwhile, and follows at most 10 redirects: to
// the same page again with a body that comes a byte a second; to a TLS handshake that does; or it gets a refusal
// without end. A dialog that opens with such a printer probes it at least once before it shows, and again as it lists
// it.
TEST(ProfileMode, TheLoginProbeEndsWithinItsWaitWhateverThePrinterSends) {
    constexpr auto kProbesBeforeShowing = 2 * std::chrono::seconds(5);
    constexpr auto kSlack = std::chrono::seconds(5);
    constexpr size_t kMostRedirects = 10;
    const auto printers = lab::Printer::StartAll({{.host = 50, .hasIPv6 = false, .web = "http"},
                                                  {.host = 51, .hasIPv6 = false, .web = "http stalled-https"},
                                                  {.host = 52, .hasIPv6 = false, .web = "http"}});
    printers[0].Serve(kLoginPath, {.body = std::string(90, 'x'),
                                   .status = 302,
                                   .headers = std::string("Location: ") + kLoginPath,
                                   .framing = "trickle"});
    printers[1].Serve(kLoginPath, {.status = 302, .headers = "Location: https://" + printers[1].Address() + "/"});
    printers[2].Serve(kLoginPath, {.body = "done", .login = "admin:secret", .refusalFraming = "endless"});
    for (const lab::Printer& printer : printers) {
        SCOPED_TRACE(printer.Address());
        const bool asksLogin = &printer == &printers[2];
        const auto start = std::chrono::steady_clock::now();
        OpenDialog open(
            Options(3, "<login_id>admin</login_id><devicelist>" + HostDevice(printer.Address()) + "</devicelist>"));
        WaitForDialog(asksLogin ? IDC_LOGIN_PASSWORD : IDC_SAVE_PROFILE);
        EXPECT_LT(std::chrono::steady_clock::now() - start, kProbesBeforeShowing + kSlack);
        if (asksLogin) {
            LogIn(L"admin", L"secret");
        }
        const SearchDialog dialog(IDC_SAVE_PROFILE);
        dialog.Click(IDC_CANCEL_PROFILE);
        EXPECT_EQ(open.Result(), IDCANCEL) << "the dialog goes on";
    }
    // Each probe posts once, and each redirect is followed with a get. A probe that was left goes on by itself.
    std::this_thread::sleep_for(kSlack);
    size_t posts = 0;
    size_t gets = 0;
    for (const lab::WebRequest& request : printers[0].WebRequests()) {
        (request.method == "POST" ? posts : gets) += 1;
    }
    EXPECT_GT(posts, 0u);
    EXPECT_LE(gets, kMostRedirects * posts);
}

}  // namespace
}  // namespace dialog
