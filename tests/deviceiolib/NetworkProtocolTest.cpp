// What the network protocol and its HTTP client do beyond the reach of the exports.
#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>

#include "Cmn/LogCapture.h"
#include "deviceiolib/DeviceProtocolNetwork.h"
#include "deviceiolib/WinHttpClient.h"
#include "e2e/support/Profile.h"
#include "lab/ImportRedirection.h"
#include "lab/Printer.h"
#include "platform/Files.h"
#include "platform/GlobalMemory.h"
#include "platform/Module.h"
#include "platform/RegKey.h"

#include <shlobj.h>

namespace deviceiolib {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// The object that names the device's picture. Its value x1.gif is what the picture test serves as
// /images/x1.gif.
const std::string kImageName = "1.3.6.1.4.1.587.11.5.11.64.1.2.1.9.1 text x1.gif";

// Gives the community outright, so that these tests don't depend on one stored in the registry.
DeviceProtocolNetwork Protocol(const lab::Printer& printer) {
    return {printer.WideAddress(), L"Quorvel", L"NARV", L"public", 0, 10000};
}

TEST(NetworkProtocol, ReadsTheItemsOfADevice) {
    const lab::Printer printer(
        {.host = 10,
         .mac = "00:00:5E:00:53:AB",
         .status = "0102",
         .objects = {"1.3.6.1.2.1.1.3.0 timeticks 2147483649", "1.3.6.1.4.1.587.11.5.11.53.31.1.60.0 counter 12"},
         .script = "healthy"});
    DeviceProtocolNetwork device = Protocol(printer);
    // Pointers to members of the base class, so that one loop can read each item through the
    // common interface.
    const std::pair<DEVICEPROTOCOL_RESULT (DeviceProtocol::*)(std::wstring&), std::wstring> items[] = {
        {&DeviceProtocol::GetUpTime, L"-2147483647"},
        {&DeviceProtocol::GetBootCount, L"12"},
        {&DeviceProtocol::GetMACAddress, L"00005E0053AB"},
        {&DeviceProtocol::GetSerialNumber, L"SN00010"},
    };
    for (const auto& [read, expected] : items) {
        std::wstring text;
        EXPECT_EQ((device.*read)(text), DEVICEPROTOCOL_SUCCESS);
        EXPECT_EQ(text, expected);
    }
    // Filled with nines to show that the call sets all eight elements: "0102" gives 1 and 2, and
    // the rest must become 0.
    DeviceStatusCode status = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(device.GetDeviceStatusCode(status), DEVICEPROTOCOL_SUCCESS);
    EXPECT_THAT(status, ElementsAre(1, 2, 0, 0, 0, 0, 0, 0));
}

TEST(NetworkProtocol, DoesNotTakeTheNextObjectForOneThatIsMissing) {
    const lab::Printer printer(
        {.host = 11, .objects = {"1.3.6.1.2.1.2.2.1.6.1 absent", "1.3.6.1.4.1.999.0 text last"}, .script = "healthy"});
    // The text object at 999 comes after each of the three objects asked for below, so a lookup
    // that steps on to the next one would end there and return "last".
    DeviceProtocolNetwork device = Protocol(printer);
    std::wstring text = L"untouched";
    EXPECT_EQ(device.GetUpTime(text), DEVICEPROTOCOL_INVALID_DATA);
    EXPECT_EQ(device.GetMACAddress(text), DEVICEPROTOCOL_INVALID_DATA);
    EXPECT_EQ(device.GetDeviceImageName(text), DEVICEPROTOCOL_INVALID_DATA);
    // One check covers the three calls above: a failed read leaves the caller's string as it was.
    EXPECT_EQ(text, L"untouched");
}

TEST(NetworkProtocol, WritesAPictureFileOnlyWhenAllWentWell) {
    const lab::Printer printer({.host = 12, .objects = {kImageName}, .web = "http"});
    const std::filesystem::path folder = lab::NewFolder();
    DeviceProtocolNetwork device = Protocol(printer);
    EXPECT_EQ(device.GetDeviceImage(folder / "Image.gif"), DEVICEPROTOCOL_INVALID_DATA) << "an error page";

    // The explicit length keeps the zero byte and what follows it. The line feed, the zero and
    // 0x1A would also show up any handling of the picture as text.
    const std::string picture("GIF89a\n\0\x1A;", 10);
    printer.Serve("/images/x1.gif", {.body = picture, .framing = "cut"});
    // A body that breaks off is reported as a timeout, unlike the error page above, which is
    // invalid data.
    EXPECT_EQ(device.GetDeviceImage(folder / "Image.gif"), DEVICEPROTOCOL_TIMEOUT);
    printer.Serve("/images/x1.gif", {.body = picture});
    // The download is whole this time, so the failure comes from the folder that doesn't exist.
    EXPECT_EQ(device.GetDeviceImage(folder / "missing" / "Image.gif"), DEVICEPROTOCOL_INVALID_DATA);
    // Looks at the whole folder and not just at Image.gif, so that a temporary file left by one of
    // the failures is noticed too.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    EXPECT_EQ(device.GetDeviceImage(folder / "Image.gif"), DEVICEPROTOCOL_SUCCESS);
    EXPECT_EQ(e2e::ReadBytes(folder / "Image.gif"), picture);

    // The Properties dialog's picture replaces its file as the cache's do, and heeds a link beside it as well.
    const std::filesystem::path elsewhere = lab::NewFolder() / "kept";
    // Puts links where a temporary file beside the picture might be created, one name with this
    // thread's number and one with 1. Both lead to the file "kept", which a write through either
    // link would change.
    lab::Output({"sh", "-c",
                 "printf kept >'" + lab::UnixPath(elsewhere) + "' && ln -s '" + lab::UnixPath(elsewhere) + "' '" +
                     lab::UnixPath(folder) + "/Image.gif." + std::to_string(GetCurrentThreadId()) + ".tmp' && ln -s '" +
                     lab::UnixPath(elsewhere) + "' '" + lab::UnixPath(folder) + "/Image.gif.1.tmp'"});
    // Image.gif is still there from the call before, so this one has to replace an existing file
    // as well as get past the links.
    EXPECT_EQ(device.GetDeviceImage(folder / "Image.gif"), DEVICEPROTOCOL_SUCCESS);
    EXPECT_EQ(e2e::ReadBytes(folder / "Image.gif"), picture);
    EXPECT_EQ(e2e::ReadBytes(elsewhere), "kept");
}

// The stored community, whatever the type of its value, as UTF-16 text up to its first zero.
TEST(NetworkProtocol, TakesTheStoredCommunityAsItIs) {
    // Gives the raw UTF-16 bytes of just the characters in the view. A case that wants a
    // terminator stored counts it in the length: {L"secret", 7} makes 14 bytes, while L"public"
    // makes 12 without one.
    const auto bytesOf = [](std::wstring_view text) {
        const platform::ByteView bytes = platform::AsBytes(text);
        return platform::Bytes(bytes.begin(), bytes.end());
    };
    // The longest community that is taken: 130 characters, or 260 bytes without a terminator. The
    // last two cases store 261 and 262 bytes and get the default "public". Short values are
    // different: an empty one stays an empty community, and the odd third byte of {'A', 0, 'B'}
    // still counts as a character.
    const std::wstring longest(130, L'x');
    const struct {
        DWORD type;
        platform::Bytes data;
        std::wstring community;
    } cases[] = {
        {REG_SZ, bytesOf({L"secret", 7}), L"secret"},
        {REG_SZ, bytesOf({L"", 1}), L""},
        {REG_SZ, {}, L""},
        {REG_EXPAND_SZ, bytesOf({L"%USERNAME%", 11}), L"%USERNAME%"},
        {REG_MULTI_SZ, bytesOf({L"first\0second\0", 14}), L"first"},
        {REG_BINARY, bytesOf(L"public"), L"public"},
        {REG_BINARY, {'A', 0, 'B'}, L"AB"},
        {REG_DWORD, {0x37, 0, 0, 0}, L"7"},
        {REG_DWORD, {0, 0, 0, 0}, L""},
        {REG_NONE, bytesOf({L"\u0414\u20AC", 3}), L"\u0414\u20AC"},
        {REG_BINARY, bytesOf(longest), longest},
        {REG_BINARY, platform::Bytes(2 * longest.size() + 1, 'x'), L"public"},
        {REG_SZ, bytesOf({longest.c_str(), longest.size() + 1}), L"public"},
    };
    // An empty community makes the object look in the registry, where its second argument names
    // the key and its third the value.
    const DeviceProtocolNetwork device(L"somehost", L"Stores", L"App", L"", 0, 0);
    EXPECT_EQ(device.GetCommunityName(), L"public");
    const auto key = platform::RegKey::Create(HKEY_CURRENT_USER, L"Software\\Stores\\SNMPCommunityName");
    ASSERT_TRUE(key);
    EXPECT_EQ(device.GetCommunityName(), L"public") << "without a value";
    for (const auto& [type, data, community] : cases) {
        // The device was constructed before the loop, so each pass also shows that the community
        // is read anew and not kept from an earlier call.
        ASSERT_EQ(key->Write(L"App", type, data), ERROR_SUCCESS);
        EXPECT_EQ(device.GetCommunityName(), community) << type << " of " << data.size() << " bytes";
    }
    // A community passed to the constructor goes before the registry and the default.
    EXPECT_EQ(DeviceProtocolNetwork(L"somehost", L"Stores", L"App", L"given", 0, 0).GetCommunityName(), L"given");
}

TEST(NetworkProtocol, TracesAFailedOperationUnderItsOwnName) {
    DeviceProtocolNetwork device(L"", L"Quorvel", L"NARV", L"", 0, 0);
    // Starts after the constructor, which logs a line of its own, so that the three entries
    // counted below belong to GetDeviceID.
    const LogCapture log;
    std::wstring text;
    EXPECT_EQ(device.GetDeviceID(text), DEVICEPROTOCOL_TIMEOUT);
    const auto entries = log.entries();
    // The failure's message stands between the trace of entering the operation and that of leaving
    // it.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].logger, L"AlertCustomMonitor");
    EXPECT_THAT(entries[0].message, HasSubstr(L"DeviceProtocolNetwork::GetDeviceID("));
    // With its first four characters replaced by ENTER, the last entry must equal the first, so
    // both name the same call in the same way.
    EXPECT_EQ(L"ENTER" + entries[2].message.substr(4), entries[0].message);
    EXPECT_EQ(entries[1].logger, L"DeviceIOLib");
    EXPECT_EQ(entries[1].message, L"Request timed out.Device is offline or Cable unplugged");
    EXPECT_THAT(entries[1].function, testing::EndsWith(L"DeviceProtocolNetwork::GetDeviceID"));
}

TEST(NetworkProtocol, LogsBesideItsConfigurationOnceTheFolderExists) {
    // The object is dropped at once, because what matters here is what its constructor does to the
    // logging.
    const auto construct = [] { DeviceProtocolNetwork(L"somehost", L"Quorvel", L"NARV", L"", 0, 0); };
    const std::filesystem::path folder = platform::SpecialFolder(CSIDL_APPDATA) / "DeviceIOLib";
    construct();
    // Without the folder the constructor must not create it, so a user who never set up logging
    // gets no files.
    EXPECT_FALSE(std::filesystem::exists(folder));

    // Creating the configuration is what turns logging on. It names old.log, but the line is
    // looked for in DeviceIOLib.log beside the configuration, so the constructor has to change the
    // path.
    e2e::WriteBytes(
        folder / "DeviceIOLibConfig.cfg",
        "[ROLLFILE]\r\nlog4cplus.logger.DeviceIOLib=INFO, file\r\n"
        "log4cplus.appender.file=log4cplus::RollingFileAppender\r\nlog4cplus.appender.file.File=old.log\r\n");
    construct();
    std::filesystem::remove(folder / "DeviceIOLibConfig.cfg");
    QuorvelFramework::ConfigureLogging(L"none");
    const std::wstring_view line = L"HostName or IP = somehost";
    // The log holds UTF-16, so the line is compared as its raw bytes, zeros included.
    EXPECT_THAT(e2e::ReadBytes(folder / "DeviceIOLib.log"),
                HasSubstr(std::string(platform::AsText(platform::AsBytes(line)))));
    std::filesystem::remove_all(folder);
}

// The path of the log is written into the user's own file only where the file is still read afterwards.
TEST(NetworkProtocol, PointsNoConfigurationPastWhatIsReadAtItsLog) {
    const std::filesystem::path folder = platform::SpecialFolder(CSIDL_APPDATA) / "DeviceIOLib";
    const std::filesystem::path file = folder / "DeviceIOLibConfig.cfg";
    const std::string section = "[ROLLFILE]\r\nlog4cplus.appender.file.File=old.log\r\n";
    // One size far below the limit, one with 64 bytes to spare, which the longer path would use
    // up, and one that is exactly at the limit.
    for (const size_t size : {size_t{4096}, QuorvelFramework::kMaxLoggingConfigurationBytes - 64,
                              QuorvelFramework::kMaxLoggingConfigurationBytes}) {
        SCOPED_TRACE(size);
        // The comment pads the file to exactly `size` bytes: the 3 stands for the # and the line's
        // two end characters.
        const std::string comment = "#" + std::string(size - section.size() - 3, 'x') + "\r\n";
        e2e::WriteBytes(file, comment + section);
        DeviceProtocolNetwork(L"somehost", L"Quorvel", L"NARV", L"", 0, 0);
        const std::string written = e2e::ReadBytes(file);
        EXPECT_LE(written.size(), QuorvelFramework::kMaxLoggingConfigurationBytes);
        // The old path is replaced at 4096 bytes and stays at both larger sizes, where the new one
        // would push the file past the limit.
        EXPECT_EQ(written.find("old.log") == std::string::npos, size == 4096);
    }
    QuorvelFramework::ConfigureLogging(L"none");
    std::filesystem::remove_all(folder);
}

TEST(HttpClient, RefusesWhatItCannotSend) {
    // Without a URL there is nothing to send to, which is reported as a path that wasn't found.
    WinHttpClient client({});
    EXPECT_FALSE(client.SendHttpRequest());
    EXPECT_EQ(client.LastError(), DWORD{ERROR_PATH_NOT_FOUND});
    client.SetUrl(L"http://198.18.0.13/");
    // The URL is good now, so the error is about the verb. No printer is started for this test, as
    // the request is refused before it needs one.
    EXPECT_FALSE(client.SendHttpRequest(L"PUT"));
    EXPECT_EQ(client.LastError(), DWORD{ERROR_INVALID_PARAMETER});
}

TEST(HttpClient, KeepsNothingButCookiesOfAnEarlierResponse) {
    const lab::Printer printer({.host = 13, .web = "http"});
    printer.Serve(
        "/one",
        {.body = "\xC3\xA9", .status = 500, .headers = "Content-Type: text/plain; charset=utf-8\nSet-Cookie: a=1"});
    printer.Serve("/two", {.body = "\xC3\xA9", .headers = "Set-Cookie: b=2", .framing = "chunked"});
    double percent = 0;
    WinHttpClient client(
        {.url = L"http://198.18.0.13/one", .cookies = L"mine=1", .progress = [&](double now) { percent = now; }});
    // The verb may be in lower case, and a status of 500 is still a success here: the result tells
    // whether an answer came, not what it says.
    ASSERT_TRUE(client.SendHttpRequest(L"get"));
    EXPECT_EQ(client.Response().statusCode, 500u);
    EXPECT_EQ(client.Response().text, L"\u00E9");
    EXPECT_EQ(percent, 100);
    EXPECT_THAT(printer.WebRequests().at(0).headers, HasSubstr("Cookie: mine=1"));

    client.SetUrl(L"http://198.18.0.13/two");
    ASSERT_TRUE(client.SendHttpRequest());
    EXPECT_EQ(client.Response().statusCode, 200u);
    EXPECT_EQ(client.Response().text, L"\u00C3\u00A9");
    // A chunked answer announces no length, so the 2 of the first answer would show here if it
    // were kept.
    EXPECT_EQ(client.Response().fields.contentLength, 0u);
    // Cookies of both answers add up in the order they came. The caller's own mine=1 was sent but
    // is not among them.
    EXPECT_EQ(client.ResponseCookies(), L"a=1; b=2;");
}

// The caller's progress callback runs on the caller's thread while it waits, so a send that is left at the deadline
// and reads on by itself never calls it.
TEST(HttpClient, ReportsProgressOnlyToTheWaitingCaller) {
    const lab::Printer printer({.host = 18, .web = "http"});
    printer.Serve("/slow", {.body = std::string(20, 'x'), .framing = "trickle"});
    // Shared with the callback, as a send that was left behind may still hold it when the test is
    // over. The counters are atomic because a stray call would come from another thread.
    struct Seen {
        const DWORD caller = GetCurrentThreadId();
        std::atomic<bool> waiting = true;
        std::atomic<int> calls = 0;
        std::atomic<int> strays = 0;
    };
    const auto seen = std::make_shared<Seen>();
    const auto progress = [seen](double) {
        ++seen->calls;
        // A call is stray if it comes from another thread or after SendHttpRequest has returned.
        if (GetCurrentThreadId() != seen->caller || !seen->waiting) {
            ++seen->strays;
        }
    };
    WinHttpClient client(
        {.url = L"http://198.18.0.18/slow", .progress = progress, .limits = {.wholeCall = std::chrono::seconds(4)}});
    // Fails because the body trickles in for longer than the four seconds allowed for the whole
    // call.
    EXPECT_FALSE(client.SendHttpRequest());
    seen->waiting = false;
    // Gives the send left behind time to read more of the body, so that a callback from it would
    // still be counted.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // Without this, a client that reported no progress at all would pass the check for strays.
    EXPECT_GT(seen->calls, 0);
    EXPECT_EQ(seen->strays, 0);
}

TEST(HttpClient, DecodesByAForcedCharset) {
    const lab::Printer printer({.host = 15, .web = "http"});
    printer.Serve("/", {.body = "\xC3\xA9", .headers = "Content-Type: text/plain; charset=iso-8859-1"});
    WinHttpClient client({.url = L"http://198.18.0.15/", .forcedCharset = L"utf-8"});
    ASSERT_TRUE(client.SendHttpRequest());
    // The header's iso-8859-1 would turn the two bytes into two characters. One character shows
    // that the forced charset goes before the header's.
    EXPECT_EQ(client.Response().text, L"\u00E9");
}

// WinHTTP's callers free the strings in its proxy structures with GlobalFree, so the replacements
// below must return global memory and give up its ownership.
wchar_t* GlobalText(std::wstring_view text) {
    return static_cast<wchar_t*>(platform::CopyToGlobal(text).Release());
}

// Stands in for the user's settings. The members not named are zero, so there is a script but
// neither automatic detection nor a fixed proxy.
BOOL WINAPI UserHasAScript(WINHTTP_CURRENT_USER_IE_PROXY_CONFIG* user) {
    *user = {.lpszAutoConfigUrl = GlobalText(L"http://198.18.0.16/proxy.pac")};
    return TRUE;
}

// Answers as if the script had been run, so nothing has to serve proxy.pac.
BOOL WINAPI ScriptNamesAProxy(HINTERNET, const wchar_t*, WINHTTP_AUTOPROXY_OPTIONS*, WINHTTP_PROXY_INFO* proxy) {
    *proxy = {.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY, .lpszProxy = GlobalText(L"scripted:80")};
    return TRUE;
}

// Wine takes a request's proxy but doesn't use it, so this looks at what WinHTTP is told.
TEST(HttpClient, SendsThroughTheNamedProxyAndThenThroughThatOfTheUsersScript) {
    // Static, because the lambdas below become plain function pointers and so can't capture
    // anything.
    static std::wstring proxy;
    static std::vector<std::wstring> sentThrough;
    const auto setOption = [](HINTERNET, DWORD option, void* value, DWORD) WINAPI -> BOOL {
        if (option == WINHTTP_OPTION_PROXY) {
            // Copied, since the structure and its string belong to the caller. Other options are
            // accepted without being looked at.
            proxy = static_cast<WINHTTP_PROXY_INFO*>(value)->lpszProxy;
        }
        return TRUE;
    };
    const auto failToSend = [](HINTERNET, const wchar_t*, DWORD, void*, DWORD, DWORD, DWORD_PTR) WINAPI -> BOOL {
        sentThrough.push_back(proxy);
        // A failure to connect is what makes the client go on to its next proxy. As both attempts
        // end this way, it is also the error left for the caller.
        SetLastError(ERROR_WINHTTP_CANNOT_CONNECT);
        return FALSE;
    };
    // Redirects the imports of the test program itself, which has the client linked into it. It is
    // declared before the client so that the replacements are in place for every send.
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(WinHttpSetOption)>("WinHttpSetOption", setOption);
    imports.Redirect<decltype(WinHttpSendRequest)>("WinHttpSendRequest", failToSend);
    imports.Redirect<decltype(WinHttpGetIEProxyConfigForCurrentUser)>("WinHttpGetIEProxyConfigForCurrentUser",
                                                                      UserHasAScript);
    imports.Redirect<decltype(WinHttpGetProxyForUrl)>("WinHttpGetProxyForUrl", ScriptNamesAProxy);

    WinHttpClient client({.url = L"http://198.18.0.16/", .proxy = L"named:80"});
    EXPECT_FALSE(client.SendHttpRequest());
    EXPECT_EQ(client.LastError(), DWORD{ERROR_WINHTTP_CANNOT_CONNECT});
    // Checks the order as well as the number: the proxy given by the caller comes first, then the
    // script's, and there is no third attempt.
    EXPECT_THAT(sentThrough, ElementsAre(L"named:80", L"scripted:80"));
}

TEST(HttpClient, AsksAThirdTimeWhenTheAnswerToItsLoginIsLost) {
    const lab::Printer printer({.host = 17, .web = "http"});
    printer.Serve("/", {.login = "admin:1111"});
    static int calls = 0;
    const auto loseSecondAnswer = [](HINTERNET request, void* reserved) WINAPI -> BOOL {
        // Taken from winhttp.dll's own exports, as a call by name would go through the redirected
        // import and end up here again.
        const auto receive = platform::FindExport<decltype(&WinHttpReceiveResponse)>(GetModuleHandleW(L"winhttp.dll"),
                                                                                     "WinHttpReceiveResponse");
        // The real call comes first, so the printer has answered the second request by the time
        // its answer is reported as lost. Receives that fail by themselves aren't counted.
        return receive(request, reserved) && ++calls != 2;
    };
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(WinHttpReceiveResponse)>("WinHttpReceiveResponse", loseSecondAnswer);
    WinHttpClient client({.url = L"http://198.18.0.17/"});
    EXPECT_TRUE(client.SendHttpRequest());
    // The first answer asks for a login, the second is lost, and the third is the 401 that the
    // caller sees. That counts as an answer, so the send succeeds.
    EXPECT_EQ(client.Response().statusCode, 401u);
    EXPECT_EQ(printer.WebRequests().size(), 3u);
}

// A hop after a redirect that ends in an exception on the send's thread, such as a lack of memory for its headers, has
// no answer: the redirect before it is not the response.
TEST(HttpClient, FailsWhenTheHopAfterARedirectBreaksOff) {
    const lab::Printer printer({.host = 19, .web = "http"});
    printer.Serve("/moved", {.status = 302, .headers = "Location: /here"});
    printer.Serve("/here", {.body = "here"});
    static int calls = 0;
    const auto breakOffSecond = [](HINTERNET request, void* reserved) WINAPI -> BOOL {
        const auto receive = platform::FindExport<decltype(&WinHttpReceiveResponse)>(GetModuleHandleW(L"winhttp.dll"),
                                                                                     "WinHttpReceiveResponse");
        // Counted before the real call, so the answer to /moved arrives normally and the one to
        // /here is never received.
        if (++calls == 2) {
            throw std::bad_alloc();
        }
        return receive(request, reserved);
    };
    lab::ImportRedirection imports(GetModuleHandleW(nullptr));
    imports.Redirect<decltype(WinHttpReceiveResponse)>("WinHttpReceiveResponse", breakOffSecond);
    WinHttpClient client({.url = L"http://198.18.0.19/moved"});
    // Success here would hand the caller the 302 as if it were the final answer.
    EXPECT_FALSE(client.SendHttpRequest());
    EXPECT_EQ(calls, 2);
    // The second request had already been sent when the exception came, and it isn't repeated
    // afterwards.
    EXPECT_EQ(printer.WebRequests().size(), 2u);
}

TEST(HttpClient, RefusesASelfSignedCertificateWhenAskedToVerify) {
    const lab::Printer printer({.host = 14, .web = "https"});
    EXPECT_FALSE(WinHttpClient({.url = L"https://198.18.0.14/", .verifyCertificates = true}).SendHttpRequest());
    // The same printer and certificate as above, so the option alone makes the difference: by
    // default a self-signed certificate is accepted.
    EXPECT_TRUE(WinHttpClient({.url = L"https://198.18.0.14/"}).SendHttpRequest());
}

}  // namespace
}  // namespace deviceiolib
