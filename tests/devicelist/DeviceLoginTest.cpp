// The login probe of the profile modes against printers' web servers. The dialog's use of it is tested through the
// release DLL.
#include "devicelist/DeviceLogin.h"

#include <gmock/gmock.h>

#include <chrono>
#include <future>
#include <vector>

#include "lab/Printer.h"

namespace devicelist {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char kLoginPath[] = "/FileDownload.cgi";
constexpr auto kProbeWait = std::chrono::seconds(5);
// For the lab's own pace, which may be an emulator's.
constexpr auto kSlack = std::chrono::seconds(5);
constexpr int kMostConnectionsToOneServer = 4;

search::PrinterInfo NetworkRecord(const lab::Printer& printer) {
    search::PrinterInfo record;
    record.iotype = search::kIoTypeNetwork;
    record.ipaddress = printer.WideAddress();
    return record;
}

// A printer whose page trickles its status line holds each probe far past the probe's wait. Probes started at once
// connect to it four at a time and the others wait their turn; once the four are left, a probe is no answer at once,
// and asks nothing, though the page now wants a login straight away.
TEST(LoginProbe, ProbesPastTheBoundOfOneServerAreNoAnswer) {
    constexpr int kProbes = 8;
    const auto printers = lab::Printer::StartAll(
        {{.host = 60, .hasIPv6 = false, .web = "http"}, {.host = 61, .hasIPv6 = false, .web = "http"}});
    const lab::Printer& held = printers[0];
    held.Serve(kLoginPath, {.body = std::string(60, 'x'), .framing = "trickle-head"});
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
    EXPECT_LE(held.CountWebConnections().most, kMostConnectionsToOneServer);

    held.Serve(kLoginPath, {.login = "admin:secret"});
    const size_t asked = held.WebRequests().size();
    const LoginProbe late(NetworkRecord(held), options);
    const auto lateStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(late.IsDeviceLoginRequired());
    EXPECT_FALSE(late.DeviceLogin(L"admin", L"secret"));
    EXPECT_LT(std::chrono::steady_clock::now() - lateStart, kSlack);
    EXPECT_EQ(held.WebRequests().size(), asked);
    EXPECT_LE(held.CountWebConnections().most, kMostConnectionsToOneServer);

    printers[1].Serve(kLoginPath, {.login = "admin:secret"});
    EXPECT_TRUE(LoginProbe(NetworkRecord(printers[1]), options).IsDeviceLoginRequired()) << "another printer is asked";
}

// The probe follows a redirect by the same reading of its address as the web client: the login goes to the printer's
// own server alone, a fragment is not sent, and an address that hides another host behind a user-info part leads
// nowhere.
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
        {"http://198.18.0.63/x", &other, "/x", true},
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

}  // namespace
}  // namespace devicelist
