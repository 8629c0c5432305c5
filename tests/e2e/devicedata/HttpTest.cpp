#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "e2e/devicedata/Outcome.h"
#include "lab/ImportRedirection.h"
#include "lab/Printer.h"
#include "lab/ProcessCounters.h"
#include "platform/Bytes.h"
#include "platform/Text.h"

#include <winhttp.h>

namespace e2e {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

std::string EveryByte(size_t length) {
    std::string bytes(length, '\0');
    for (size_t position = 0; position < length; ++position) {
        bytes[position] = static_cast<char>(position % 251);
    }
    return bytes;
}

BytesOutcome Post(const wchar_t* host, const wchar_t* path, int mode, const std::string& body) {
    return CallForBytes(SetHTTPData, host, path, L"X-One: 1\r\nX-Two: 2", mode, platform::AsBytes(body).data(),
                        body.size());
}

TEST(HttpExports, HandOutTheBytesThatWereReceived) {
    const lab::Printer printer({.host = 20, .web = "http"});
    const lab::WebPage pages[] = {
        {.body = EveryByte(30000)},
        {.body = EveryByte(30000), .framing = "chunked"},
        {.body = ""},
        {.body = "No such page", .status = 404},
    };
    for (const lab::WebPage& page : pages) {
        SCOPED_TRACE(&page - pages);
        printer.Serve("/page", page);
        EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.20", L"/page?a=1&b=%20"), GotBytes(page.body));
        EXPECT_EQ(Post(L"198.18.0.20", L"/page", MODE_HTTP_PLAIN, "x"), GotBytes(page.body));
    }
    const lab::WebRequest first = printer.WebRequests().at(0);
    EXPECT_EQ(first.method + " " + first.path, "GET /page?a=1&b=%20");
    EXPECT_THAT(first.headers, AllOf(HasSubstr("User-Agent: ZEQ Brenvo"), HasSubstr("Accept: */*")));
}

TEST(HttpExports, DecodeTextByTheCharsetOfTheResponse) {
    const lab::Printer printer({.host = 21, .web = "http"});
    const std::string body("B\xC3\xBCro\0rest", 10);
    printer.Serve("/utf8", {.body = body, .headers = "Content-Type: text/xml; charset=UTF-8", .framing = "chunked"});
    printer.Serve("/plain", {.body = body});
    EXPECT_EQ(CallForText(GetHTTPStringData, L"198.18.0.21", L"/utf8"), GotText(L"B\u00FCro"));
    EXPECT_EQ(CallForText(GetHTTPStringData, L"198.18.0.21", L"/plain"), GotText(L"B\u00C3\u00BCro"));
}

BOOL WINAPI LoseConnection(HINTERNET, void*, DWORD, DWORD*) {
    SetLastError(ERROR_WINHTTP_CONNECTION_ERROR);
    return FALSE;
}

TEST(HttpExports, FailOnAnAnswerThatIsCutShortOrLate) {
    const lab::Printer printer({.host = 22, .web = "http"});
    printer.Serve("/cut", {.body = EveryByte(5000), .framing = "cut"});
    EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.22", L"/cut"), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_EQ(Post(L"198.18.0.22", L"/cut", MODE_HTTP_PLAIN, "x"), NoBytes(DEVICEPROTOCOL_TIMEOUT));

    printer.Serve("/late", {.body = "late", .delayMs = 15000});
    EXPECT_EQ(Post(L"198.18.0.22", L"/late", MODE_HTTP_PLAIN, "x"), NoBytes(DEVICEPROTOCOL_TIMEOUT));

    printer.Serve("/open", {.body = "<html>half"});
    EXPECT_EQ(CallForText(GetHTTPStringData, L"198.18.0.22", L"/open"), NoText(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_EQ(Post(L"198.18.0.22", L"/open", MODE_HTTP_PLAIN, "x"), GotBytes("<html>half"));

    printer.Serve("/chunked", {.body = "data", .framing = "chunked"});
    lab::ImportRedirection imports(GetModuleHandleW(L"Scoutwin.dll"));
    imports.Redirect<decltype(WinHttpReadData)>("WinHttpReadData", LoseConnection);
    EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.22", L"/chunked"), NoBytes(DEVICEPROTOCOL_TIMEOUT));
}

// The library's bounds on one call: its whole time, each step's wait, and the body that it keeps; and the connections
// that it holds to one server at once.
constexpr auto kLongestCall = std::chrono::seconds(30);
constexpr auto kLongestStep = std::chrono::seconds(3);
constexpr size_t kLongestBody = 8 << 20;
constexpr int kMostConnectionsToOneDevice = 4;
// For the lab's own pace, which may be an emulator's.
constexpr auto kSlack = std::chrono::seconds(5);

// A call's outcome, how long it took, and the most memory that it held at once.
template <typename Outcome>
struct Watched {
    Outcome outcome;
    std::chrono::steady_clock::duration took;
    size_t memory = 0;
};

template <typename Call>
auto Watch(Call call) {
    const lab::MemoryPeak peak;
    const auto start = std::chrono::steady_clock::now();
    auto outcome = call();
    return Watched<decltype(outcome)>{outcome, std::chrono::steady_clock::now() - start, peak.MostGrowth()};
}

TEST(HttpExports, EndAServerThatNeverFinishesWithinTheCallsBounds) {
    const lab::Printer printer({.host = 29, .web = "http"});
    printer.Serve("/trickle", {.body = std::string(90, 'x'), .framing = "trickle"});
    const auto trickle = Watch([] { return CallForBytes(GetHTTPBinaryData, L"198.18.0.29", L"/trickle"); });
    EXPECT_EQ(trickle.outcome, NoBytes(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_LT(trickle.took, kLongestCall + kSlack);

    printer.Serve("/endless", {.body = EveryByte(1 << 16), .framing = "endless"});
    const auto endlessCalls = {
        +[] { return CallForBytes(GetHTTPBinaryData, L"198.18.0.29", L"/endless"); },
        +[] { return Post(L"198.18.0.29", L"/endless", MODE_HTTP_PLAIN, "x"); },
    };
    for (const auto& call : endlessCalls) {
        const auto endless = Watch(call);
        EXPECT_EQ(endless.outcome, NoBytes(DEVICEPROTOCOL_TIMEOUT));
        EXPECT_LT(endless.took, kLongestCall + kSlack);
        EXPECT_LT(endless.memory, 6 * kLongestBody) << "the body, the buffer it grew in, and WinHTTP's own";
    }
    const auto endlessText = Watch([] { return CallForText(GetHTTPStringData, L"198.18.0.29", L"/endless"); });
    EXPECT_EQ(endlessText.outcome, NoText(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_LT(endlessText.memory, 6 * kLongestBody);
}

// A read through the cache, straight from the device, as bytes.
BytesOutcome CachedCapabilities(const wchar_t* host) {
    const TextOutcome outcome =
        CallForText(GetStringDataviaNetwork, SCOUTWIN_ITEM_CAP_XML, host, SCOUTWIN_KEY_PORT_NAME, host,
                    SCOUTWIN_POLICY_DEVICE_ONLY, 0, L"Vendor", L"public", 0, 0, 0);
    return {outcome.first, outcome.second ? std::optional(platform::Encode(*outcome.second, CP_UTF8)) : std::nullopt};
}

// Each of these holds one WinHTTP call for as long as it likes, and neither closing its handle from another thread nor
// WinHTTP's asynchronous mode ends that call under Wine: a redirect whose body comes a byte a second, which WinHTTP
// reads before it follows; a TLS handshake that does, with port 80 closed; headers that do; a refusal without end,
// which WinHTTP reads before it sends the login again. They run side by side, as each may take the whole deadline.
// Thirteen threads of the host ask the printer whose handshake trickles, by its name in three spellings of one server:
// four at a time are connected, and the others wait their turn within the deadline.
TEST(HttpExports, EndACallThatWinHttpWouldHoldWithinTheDeadline) {
    const auto printers = lab::Printer::StartAll({{.host = 31, .web = "http"},
                                                  {.host = 32, .hostName = "printer32", .web = "stalled-https"},
                                                  {.host = 33, .web = "http"}});
    printers[0].Serve(
        "/moved", {.body = std::string(90, 'x'), .status = 302, .headers = "Location: /here", .framing = "trickle"});
    printers[0].Serve("/here", {.body = "here"});
    printers[0].Serve("/head", {.body = "late", .framing = "trickle-head"});
    printers[2].Serve("/set", {.body = "done", .login = "admin:1111", .refusalFraming = "endless"});
    const auto postAs = [](const wchar_t* password) {
        return CallForBytes(SetHTTPDataWithAuth, L"198.18.0.33", L"/set", L"", MODE_HTTP_PLAIN,
                            platform::AsBytes("body").data(), 4, L"admin", password);
    };
    struct Case {
        const char* name;
        std::function<BytesOutcome()> call;
        BytesOutcome expected;
    };
    std::vector<Case> cases = {
        {"redirect", [] { return CallForBytes(GetHTTPBinaryData, L"198.18.0.31", L"/moved"); }, GotBytes("here")},
        {"headers", [] { return CallForBytes(GetHTTPBinaryData, L"198.18.0.31", L"/head"); },
         NoBytes(DEVICEPROTOCOL_TIMEOUT)},
        {"cached", [] { return CachedCapabilities(L"printer32"); }, {SCOUTWIN_NO_DEVICE_DATA, ""}},
        {"login", [=] { return postAs(L"1111"); }, GotBytes("done")},
        {"wrong login", [=] { return postAs(L"wrong"); }, NoBytes(DEVICEPROTOCOL_TIMEOUT)},
    };
    constexpr int kHandshakes = 12;
    for (int each = 0; each < kHandshakes; ++each) {
        const wchar_t* spelling = std::array{L"printer32", L"PRINTER32", L"Printer32:443"}[each % 3];
        cases.push_back({"handshake", [spelling] { return CallForBytes(GetHTTPBinaryData, spelling, L"/page"); },
                         NoBytes(DEVICEPROTOCOL_TIMEOUT)});
    }
    // A call that is still held when the others are long done is left to run, so that the test can report it.
    struct Calls {
        std::mutex mutex;
        std::condition_variable ended;
        std::vector<std::optional<Watched<BytesOutcome>>> watched;
    };
    const auto calls = std::make_shared<Calls>();
    calls->watched.resize(std::size(cases));
    for (const Case& each : cases) {
        std::thread([calls, call = each.call, index = &each - cases.data()] {
            auto watched = Watch(call);
            const std::scoped_lock lock(calls->mutex);
            calls->watched[index] = std::move(watched);
            calls->ended.notify_all();
        }).detach();
    }
    std::unique_lock lock(calls->mutex);
    calls->ended.wait_for(lock, kLongestCall + 2 * kSlack, [&] {
        return std::all_of(calls->watched.begin(), calls->watched.end(),
                           [](const auto& one) { return one.has_value(); });
    });
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const auto& watched = calls->watched[&each - cases.data()];
        if (!watched) {
            ADD_FAILURE() << "the call is still held";
            continue;
        }
        EXPECT_EQ(watched->outcome, each.expected);
        EXPECT_LT(watched->took, kLongestCall + kSlack);
    }
    lock.unlock();
    const lab::WebConnections handshakes = printers[1].CountWebConnections();
    EXPECT_GT(handshakes.most, 0);
    EXPECT_LE(handshakes.most, kMostConnectionsToOneDevice);
    EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.31", L"/here"), GotBytes("here")) << "the host goes on";
    // The four sends left to the handshake hold their threads, and so another is not made.
    const auto another = Watch([] { return CallForBytes(GetHTTPBinaryData, L"printer32", L"/page"); });
    EXPECT_EQ(another.outcome, NoBytes(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_LT(another.took, kLongestStep);
    EXPECT_LE(printers[1].CountWebConnections().most, kMostConnectionsToOneDevice);
}

// A device that sends every read to another of its own ports, each of which holds the call in a TLS handshake, takes
// no more than its own four connections however many ports it has: a printer beside it is still read, and the
// device's own reads fail at once while its four are held.
TEST(HttpExports, ReadAnotherDeviceWhileOneHoldsItsCallsOnPortsOfItsOwn) {
    constexpr int kPorts = 16;
    std::string web = "http";
    for (int port = 1; port <= kPorts; ++port) {
        web += " stalled-https:" + std::to_string(8400 + port);
    }
    const auto printers = lab::Printer::StartAll(
        {{.host = 36, .hasIPv6 = false, .web = web}, {.host = 37, .hasIPv6 = false, .web = "http"}});
    const lab::Printer& held = printers[0];
    held.Serve("/x", {.status = 302, .headers = "Location: https://198.18.0.36:84{turn}/x", .turns = kPorts});
    printers[1].Serve("/x", {.body = "ordinary"});

    std::vector<std::future<Watched<TextOutcome>>> calls;
    for (int each = 0; each < kPorts; ++each) {
        calls.push_back(std::async(std::launch::async, [] {
            return Watch([] { return CallForText(GetHTTPStringData, L"198.18.0.36", L"/x"); });
        }));
    }
    for (auto& call : calls) {
        ASSERT_EQ(call.wait_for(kLongestCall + 2 * kSlack), std::future_status::ready);
        const Watched<TextOutcome> watched = call.get();
        EXPECT_EQ(watched.outcome, NoText(DEVICEPROTOCOL_TIMEOUT));
        EXPECT_LT(watched.took, kLongestCall + kSlack);
    }
    EXPECT_GT(held.CountWebConnections().open, 0) << "the handshakes still hold their calls";
    EXPECT_LE(held.CountWebConnections().most, kMostConnectionsToOneDevice);

    const auto ordinary = Watch([] { return CallForText(GetHTTPStringData, L"198.18.0.37", L"/x"); });
    EXPECT_EQ(ordinary.outcome, GotText(L"ordinary"));
    const auto again = Watch([] { return CallForText(GetHTTPStringData, L"198.18.0.36", L"/x"); });
    EXPECT_EQ(again.outcome, NoText(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_LT(again.took, kLongestStep);
    EXPECT_LE(held.CountWebConnections().most, kMostConnectionsToOneDevice);
}

// The library follows redirects itself, as WinHTTP would: a post goes on as a get after 302 and 303, and as itself
// after 307; at most 10 of them; never from https to http, where the redirect is the answer. A fragment is not sent.
TEST(HttpExports, FollowRedirectsAsWinHttpWould) {
    const lab::Printer printer({.host = 34, .web = "http https"});
    printer.Serve("/a/moved", {.body = "moved", .status = 302, .headers = "Location: here"});
    printer.Serve("/a/here", {.body = "here"});
    printer.Serve("/other", {.status = 303, .headers = "Location: //198.18.0.34/a/here#top"});
    printer.Serve("/again", {.status = 307, .headers = "Location: http://198.18.0.34/a/here"});
    printer.Serve("/loop", {.status = 302, .headers = "Location: /loop"});
    printer.Serve("/down", {.body = "moved", .status = 302, .headers = "Location: http://198.18.0.34/a/here"});
    const auto requests = [&] {
        lab::Strings seen;
        for (const lab::WebRequest& request : printer.WebRequests()) {
            seen.push_back(request.scheme + " " + request.method + " " + request.path + " " + request.body);
        }
        return seen;
    };

    EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.34", L"/a/moved"), GotBytes("here"));
    EXPECT_EQ(Post(L"198.18.0.34", L"/a/moved", MODE_HTTP_PLAIN, "x"), GotBytes("here"));
    EXPECT_EQ(Post(L"198.18.0.34", L"/other", MODE_HTTP_PLAIN, "x"), GotBytes("here"));
    EXPECT_EQ(Post(L"198.18.0.34", L"/again", MODE_HTTP_PLAIN, "x"), GotBytes("here"));
    EXPECT_THAT(requests(), testing::ElementsAre("http GET /a/moved ", "http GET /a/here ", "http POST /a/moved x",
                                                 "http GET /a/here ", "http POST /other x", "http GET /a/here ",
                                                 "http POST /again x", "http POST /a/here x"));

    EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.34", L"/loop"), NoBytes(DEVICEPROTOCOL_TIMEOUT));
    const lab::Strings looped = requests();
    EXPECT_EQ(std::count(looped.begin(), looped.end(), "http GET /loop "), 11) << "the first and 10 more";
    EXPECT_EQ(std::count(looped.begin(), looped.end(), "https GET /loop "), 11);
    EXPECT_EQ(Post(L"198.18.0.34", L"/down", MODE_HTTP_SECURE, "x"), GotBytes("moved"));
}

// A query alone is one of the page asked, not of its folder, and dot segments are taken out before the path is asked.
TEST(HttpExports, FollowARelativeRedirectAsAnyRelativeReferenceIsRead) {
    const lab::Printer printer({.host = 38, .web = "http"});
    printer.Serve("/a/list", {.status = 302, .headers = "Location: ?page=2"});
    printer.Serve("/a/list?page=2", {.body = "second page"});
    printer.Serve("/a/old", {.status = 301, .headers = "Location: ./b/../../c"});
    printer.Serve("/c", {.body = "c"});

    EXPECT_EQ(CallForText(GetHTTPStringData, L"198.18.0.38", L"/a/list"), GotText(L"second page"));
    EXPECT_EQ(CallForText(GetHTTPStringData, L"198.18.0.38", L"/a/old"), GotText(L"c"));
    lab::Strings paths;
    for (const lab::WebRequest& request : printer.WebRequests()) {
        paths.push_back(request.path);
    }
    EXPECT_THAT(paths, testing::ElementsAre("/a/list", "/a/list?page=2", "/a/old", "/c"));
}

TEST(HttpExports, KeepABodyUpToTheBoundAndRefuseALongerOneAsAnnounced) {
    const lab::Printer printer({.host = 30, .web = "http"});
    const std::string longest = EveryByte(kLongestBody);
    printer.Serve("/longest", {.body = longest});
    EXPECT_TRUE(CallForBytes(GetHTTPBinaryData, L"198.18.0.30", L"/longest") == GotBytes(longest));
    printer.Serve("/longer", {.body = longest + 'x'});
    EXPECT_EQ(CallForBytes(GetHTTPBinaryData, L"198.18.0.30", L"/longer"), NoBytes(DEVICEPROTOCOL_TIMEOUT));

    // The server then waits, so a client that reads before it checks the length waits with it.
    const std::string announced = "Content-Length: " + std::to_string(kLongestBody + 1);
    printer.Serve("/announced", {.body = "x", .headers = announced, .framing = "stall"});
    const auto refused = Watch([] { return CallForText(GetHTTPStringData, L"198.18.0.30", L"/announced"); });
    EXPECT_EQ(refused.outcome, NoText(DEVICEPROTOCOL_TIMEOUT));
    EXPECT_LT(refused.took, kLongestStep);
}

TEST(HttpExports, FallBackOnSelfSignedHttpsAndSayWhichSchemeAnswered) {
    const auto printers =
        lab::Printer::StartAll({{.host = 23, .web = "https"}, {.host = 24, .web = "http https"}, {.host = 25}});
    printers[0].Serve("/page", {.body = "secure"});
    EXPECT_EQ(CallForText(GetHTTPStringData, L"198.18.0.23", L"/page"), GotText(L"secure"));

    const auto modeOf = [](const wchar_t* host) {
        int mode = -1;
        const int result = GetHTTPMode(host, L"/go?to=https://elsewhere", &mode);
        return std::pair(result, mode);
    };
    EXPECT_EQ(modeOf(L"198.18.0.23"), (std::pair<int, int>(DEVICEPROTOCOL_SUCCESS, MODE_HTTP_SECURE)));
    EXPECT_EQ(modeOf(L"198.18.0.24"), (std::pair<int, int>(DEVICEPROTOCOL_SUCCESS, MODE_HTTP_PLAIN)));
    EXPECT_EQ(modeOf(L"198.18.0.25"), (std::pair<int, int>(DEVICEPROTOCOL_TIMEOUT, MODE_HTTP_PLAIN)));
    EXPECT_EQ(modeOf(nullptr), (std::pair<int, int>(DEVICEPROTOCOL_TIMEOUT, MODE_HTTP_PLAIN)));
    EXPECT_EQ(Post(L"198.18.0.23", L"/page", MODE_HTTP_PLAIN, "x"), NoBytes(DEVICEPROTOCOL_TIMEOUT))
        << "a post has no second scheme";
}

TEST(HttpExports, PostTheBodyAndHeadersWithTheSchemeAskedFor) {
    const lab::Printer printer({.host = 26, .web = "http https"});
    printer.Serve("/set", {.body = "done"});
    const std::string body = EveryByte(20000);
    for (const auto& [mode, scheme] : {std::pair{0, "http"}, {1, "https"}, {7, "http"}}) {
        EXPECT_EQ(Post(L"198.18.0.26", L"/set", mode, body), GotBytes("done"));
        const lab::WebRequest request = printer.WebRequests().back();
        EXPECT_EQ(request.scheme, scheme);
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.body == body);
        EXPECT_THAT(request.headers,
                    AllOf(HasSubstr("User-Agent: NARV SENT"), HasSubstr("X-One: 1\n"), HasSubstr("X-Two: 2\n")));
    }
    EXPECT_EQ(CallForBytes(SetHTTPData, L"198.18.0.26", L"/set", nullptr, 0, nullptr, 5), GotBytes("done"));
    EXPECT_EQ(CallForBytes(SetHTTPData, L"198.18.0.26", L"/set", nullptr, 0, platform::AsBytes(body).data(), -1),
              GotBytes("done"));
    EXPECT_EQ(printer.WebRequests().back().body, "");
}

TEST(HttpExports, LogInWithBasicAuthentication) {
    const lab::Printer printer({.host = 27, .web = "http"});
    printer.Serve("/set", {.body = "done", .login = "admin:1111"});
    const auto postAs = [](const wchar_t* password) {
        return CallForBytes(SetHTTPDataWithAuth, L"198.18.0.27", L"/set", L"", MODE_HTTP_PLAIN,
                            platform::AsBytes("body").data(), 4, L"admin", password);
    };
    EXPECT_EQ(Post(L"198.18.0.27", L"/set", MODE_HTTP_PLAIN, "body"), GotBytes("Log in"));
    EXPECT_EQ(printer.WebRequests().size(), 2u) << "a refusal is tried once more";
    EXPECT_EQ(postAs(L"1111"), GotBytes("done"));
    EXPECT_EQ(postAs(L"wrong"), GotBytes("Log in"));
    for (const lab::WebRequest& request : printer.WebRequests()) {
        EXPECT_EQ(request.body, "body");
    }

    // The login is the device's: a redirect to another host, and a refusal there, don't get it, nor the caller's own
    // login and cookie.
    const lab::Printer elsewhere({.host = 35, .web = "http"});
    elsewhere.Serve("/set", {.body = "done", .login = "admin:1111"});
    printer.Serve("/moved", {.status = 307, .headers = "Location: http://198.18.0.35/set"});
    printer.Serve("/here", {.status = 307, .headers = "Location: /set"});
    EXPECT_EQ(CallForBytes(SetHTTPDataWithAuth, L"198.18.0.27", L"/moved", L"", MODE_HTTP_PLAIN,
                           platform::AsBytes("body").data(), 4, L"admin", L"1111"),
              GotBytes("Log in"));
    // However the caller ends its lines: WinHTTP under Wine takes LF CR for the end of one, and the server a lone CR.
    for (const wchar_t* headers : {L"Authorization: Basic YWRtaW46MTExMQ==\r\nCookie: session=1\r\nX-One: 1",
                                   L"X-One: 1\n\rAuthorization: Basic YWRtaW46MTExMQ==\n\rCookie: session=1",
                                   L"X-One: 1\rAuthorization: Basic YWRtaW46MTExMQ==\rCookie: session=1"}) {
        EXPECT_EQ(CallForBytes(SetHTTPData, L"198.18.0.27", L"/moved", headers, MODE_HTTP_PLAIN,
                               platform::AsBytes("body").data(), 4),
                  GotBytes("Log in"));
        const std::vector<lab::WebRequest> there = elsewhere.WebRequests();
        ASSERT_FALSE(there.empty());
        EXPECT_THAT(there.back().headers, HasSubstr("X-One: 1"));
    }
    const std::vector<lab::WebRequest> redirected = elsewhere.WebRequests();
    for (const lab::WebRequest& request : redirected) {
        EXPECT_THAT(request.headers, AllOf(Not(HasSubstr("Authorization")), Not(HasSubstr("Cookie"))))
            << request.headers;
    }

    // Nor through an address that names the device and then, behind a user-info part, the other host: such a
    // redirect is the answer.
    for (const char* location : {"http://198.18.0.27?@198.18.0.35/set", "http://198.18.0.27#@198.18.0.35/set",
                                 "//198.18.0.27?@198.18.0.35/set"}) {
        SCOPED_TRACE(location);
        printer.Serve("/hidden", {.body = "moved", .status = 302, .headers = std::string("Location: ") + location});
        EXPECT_EQ(CallForBytes(SetHTTPDataWithAuth, L"198.18.0.27", L"/hidden", L"", MODE_HTTP_PLAIN,
                               platform::AsBytes("body").data(), 4, L"admin", L"1111"),
                  GotBytes("moved"));
    }
    EXPECT_EQ(elsewhere.WebRequests().size(), redirected.size()) << "the other host is not asked";
    EXPECT_EQ(CallForBytes(SetHTTPDataWithAuth, L"198.18.0.27", L"/here", L"", MODE_HTTP_PLAIN,
                           platform::AsBytes("body").data(), 4, L"admin", L"1111"),
              GotBytes("done"))
        << "on the device's own host the login goes with the redirect";
}

TEST(HttpExports, ReachEveryFormOfIPv6Literal) {
    const lab::Printer printer({.host = 28, .web = "http"});
    printer.Serve("/page", {.body = "six"});
    const std::wstring linkLocal =
        L"fe80::28%" + std::to_wstring(std::stoi(lab::Output({"cat", "/sys/class/net/eth0/ifindex"})));
    for (const wchar_t* host : {L"2001:db8::28", L"[2001:db8::28]", linkLocal.c_str()}) {
        EXPECT_EQ(CallForText(GetHTTPStringData, host, L"/page"), GotText(L"six")) << host;
    }
    EXPECT_EQ(Post(L"2001:db8::28", L"/page", MODE_HTTP_PLAIN, "x"), GotBytes("six"));
    EXPECT_THAT(printer.WebRequests().at(0).headers, HasSubstr("Host: [2001:db8::28]"));

    const lab::Process loopback(
        {"python3", "-m", "http.server", "80", "--bind", "::1", "-d", lab::UnixPath(lab::NewFolder())});
    EXPECT_TRUE(lab::Eventually([] { return CallForText(GetHTTPStringData, L"::1", L"/").first == SCOUTWIN_OK; }));
}

}  // namespace
}  // namespace e2e
