// The login probe of the profile modes against printers' web servers. The dialog's use of it is tested through the
// release DLL.
#include "devicelist/DeviceLogin.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <vector>

#include "lab/ImportRedirection.h"
#include "lab/Printer.h"
#include "platform/Module.h"

#include <wininet.h>

namespace devicelist {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char kLoginPath[] = "/FileDownload.cgi";
constexpr auto kProbeWait = std::chrono::seconds(5);
// For the lab's own pace, which may be an emulator's.
constexpr auto kSlack = std::chrono::seconds(5);
constexpr int kMostConnectionsToOneDevice = 4;

search::PrinterInfo NetworkRecord(const lab::Printer& printer) {
    search::PrinterInfo record;
    record.iotype = search::kIoTypeNetwork;
    record.ipaddress = printer.WideAddress();
    return record;
}

// A printer that sends each probe to another of its own ports, whose page trickles its status line, holds each probe
// far past the probe's wait. Probes started at once are counted against the printer whatever port they reach: they
// connect to it four at a time and the others wait their turn; once the four are left, a probe is no answer at once,
// and asks nothing, though the page now wants a login straight away. Another printer is asked all the same.
TEST(LoginProbe, ProbesPastTheShareOfOnePrinterAreNoAnswer) {
    constexpr int kProbes = 8;
    std::string web = "http";
    for (int port = 1; port <= kProbes; ++port) {
        web += " http:" + std::to_string(8000 + port);
    }
    const auto printers = lab::Printer::StartAll(
        {{.host = 60, .hasIPv6 = false, .web = web}, {.host = 61, .hasIPv6 = false, .web = "http"}});
    const lab::Printer& held = printers[0];
    held.Serve(kLoginPath, {.status = 302, .headers = "Location: http://198.18.0.60:80{turn}/held", .turns = kProbes});
    held.Serve("/held", {.body = std::string(60, 'x'), .framing = "trickle-head"});
    const Options options;
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::future<bool>> probes;
    for (int each = 0; each < kProbes; ++each) {
        probes.push_back(std::async(std::launch::async,
                                    [&] { return LoginProbe(NetworkRecord(held), options).IsDeviceLoginRequired(); }));
    }
    for (std::future<bool>& probe : probes) {
        EXPECT_FALSE(probe.get());
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, kProbeWait + kSlack);
    EXPECT_GT(held.CountWebConnections().most, 0);
    EXPECT_LE(held.CountWebConnections().most, kMostConnectionsToOneDevice);

    held.Serve(kLoginPath, {.login = "admin:secret"});
    const size_t asked = held.WebRequests().size();
    const LoginProbe late(NetworkRecord(held), options);
    const auto lateStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(late.IsDeviceLoginRequired());
    EXPECT_FALSE(late.DeviceLogin(L"admin", L"secret"));
    EXPECT_LT(std::chrono::steady_clock::now() - lateStart, kSlack);
    EXPECT_EQ(held.WebRequests().size(), asked);
    EXPECT_LE(held.CountWebConnections().most, kMostConnectionsToOneDevice);

    printers[1].Serve(kLoginPath, {.login = "admin:secret"});
    EXPECT_TRUE(LoginProbe(NetworkRecord(printers[1]), options).IsDeviceLoginRequired()) << "another printer is asked";
}

// The probe follows a redirect by the same reading of its address as the web client: the login goes to the printer's
// own server alone, and only that server's answer can accept it; a fragment is not sent, and an address that hides
// another host behind a user-info part leads nowhere.
TEST(LoginProbe, SendsTheLoginOnlyToThePrintersOwnServer) {
    const auto printers = lab::Printer::StartAll(
        {{.host = 62, .hasIPv6 = false, .web = "http"}, {.host = 63, .hasIPv6 = false, .web = "http"}});
    const lab::Printer& printer = printers[0];
    const lab::Printer& other = printers[1];
    printer.Serve("/y", {.body = "done", .login = "admin:secret"});
    other.Serve("/x", {.body = "done"});
    struct Case {
        std::string location;
        const lab::Printer* askedThere;  // Or none
        const char* path = "";
        bool accepted = false;
    };
    const Case cases[] = {
        {"/y#top", &printer, "/y", true},
        {"http://198.18.0.62:80/y#top", &printer, "/y", true},
        {"http://198.18.0.63/x", &other, "/x", false},
        {"http://198.18.0.62?@198.18.0.63/x", nullptr},
        {"//198.18.0.62#@198.18.0.63/x", nullptr},
    };
    const Options options;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.location);
        printer.Serve(kLoginPath, {.status = 302, .headers = "Location: " + each.location});
        const size_t askedOther = other.WebRequests().size();
        EXPECT_EQ(LoginProbe(NetworkRecord(printer), options).DeviceLogin(L"admin", L"secret"), each.accepted);
        if (each.askedThere == nullptr) {
            EXPECT_EQ(other.WebRequests().size(), askedOther);
            continue;
        }
        const lab::WebRequest request = each.askedThere->WebRequests().back();
        EXPECT_EQ(request.path, each.path);
        if (each.askedThere == &other) {
            EXPECT_THAT(request.headers, Not(HasSubstr("Authorization")));
        }
    }
}

// Its login is a header of its own, so WinINet is told to add nothing of the user's to a request: no cookie stored for
// the host that a redirect names, no Windows sign-in for a server that asks for one, no window. Wine adds none of them
// either way, so this looks at what WinINet is told.
TEST(LoginProbe, OpensEachRequestWithoutTheUsersCookiesSignInOrWindows) {
    const auto printers = lab::Printer::StartAll(
        {{.host = 64, .hasIPv6 = false, .web = "http"}, {.host = 65, .hasIPv6 = false, .web = "http"}});
    printers[0].Serve(kLoginPath, {.status = 302, .headers = "Location: http://198.18.0.65/x"});
    printers[1].Serve("/x", {.status = 401, .headers = "WWW-Authenticate: Negotiate"});
    static std::vector<DWORD> opened;
    opened.clear();
    const auto recordFlags = [](HINTERNET connection, const wchar_t* verb, const wchar_t* path, const wchar_t* version,
                                const wchar_t* referrer, const wchar_t** types, DWORD flags, DWORD_PTR context)
                                 WINAPI -> HINTERNET {
        opened.push_back(flags);
        const auto open =
            platform::FindExport<decltype(&HttpOpenRequestW)>(GetModuleHandleW(L"wininet.dll"), "HttpOpenRequestW");
        return open(connection, verb, path, version, referrer, types, flags, context);
    };
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(HttpOpenRequestW)>("HttpOpenRequestW", recordFlags);
    const Options options;
    EXPECT_FALSE(LoginProbe(NetworkRecord(printers[0]), options).DeviceLogin(L"admin", L"secret"));
    ASSERT_EQ(opened.size(), 2u);
    constexpr DWORD kNothingOfTheUsers = INTERNET_FLAG_NO_AUTH | INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                                         INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;
    for (const DWORD flags : opened) {
        EXPECT_EQ(flags & kNothingOfTheUsers, kNothingOfTheUsers) << std::hex << flags;
    }
}

}  // namespace
}  // namespace devicelist
