#include <gmock/gmock.h>

#include "deviceiolib/Cache/TimeText.h"
#include "deviceiolib/HttpMessages.h"
#include "deviceiolib/WebAddress.h"

namespace deviceiolib {

void PrintTo(const WebTarget& target, std::ostream* out) {
    *out << testing::PrintToString(UrlOf(target));
}

namespace {

constexpr FileTime kSomeTime = 133'500'000'000'000'000;
constexpr FileTime kHundredth = 100'000;
constexpr FileTime kDay = 864'000'000'000;

TEST(TimeText, HasTwoHalvesAndAnythingElseIsZero) {
    EXPECT_EQ(FormatTimeText(kSomeTime + kHundredth - 1), "310~3560138240");
    const std::pair<const char*, FileTime> cases[] = {
        {"310~3560138240", kSomeTime},
        {"~5", 5 * kHundredth},
        {"1~", kHundredth << 32},
        {"", 0},
        {"310", 0},
        {"1~2~3", 0},
    };
    for (const auto& [text, time] : cases) {
        EXPECT_EQ(ParseTimeText(text), time) << text;
    }
}

TEST(TimeText, BootsDifferFromFiveSecondsOnInEitherDirection) {
    const std::string boot = BootTimeText(kSomeTime, 1000);
    EXPECT_EQ(ParseTimeText(boot), kSomeTime - 1000 * kHundredth);
    for (const auto& [upTime, differs] : {std::pair{501, false}, {500, true}, {1499, false}, {1500, true}}) {
        EXPECT_EQ(AreDifferentBoots(boot, BootTimeText(kSomeTime, upTime)), differs) << upTime;
    }
    // After 248 days a device's count reads as negative.
    EXPECT_FALSE(AreDifferentBoots(BootTimeText(kSomeTime, -9000), BootTimeText(kSomeTime + 8000 * kHundredth, -1000)));
}

TEST(TimeText, AnItemIsTooOldFromItsLastDayOn) {
    const std::string read = FormatTimeText(kSomeTime);
    EXPECT_FALSE(IsTooOld(read, kSomeTime + 5 * kDay - kHundredth, 5));
    EXPECT_TRUE(IsTooOld(read, kSomeTime + 5 * kDay, 5));
    EXPECT_TRUE(IsTooOld(read, kSomeTime - 6 * kDay, 5));
    EXPECT_TRUE(IsTooOld("yesterday", kSomeTime, 5));
    EXPECT_FALSE(IsTooOld(read, kSomeTime + 5000 * kDay, INT32_MAX));
    EXPECT_FALSE(IsTooOld(read, kSomeTime + 5000 * kDay, -1));
}

TEST(HttpHeaders, GiveTheFirstOfEachFieldAndEachCookieOnce) {
    const HttpHeaderFields fields = ParseHttpHeaders(
        L"HTTP/1.1 200 OK\r\nX: charset=\"no\"\r\nContent-Type: text/xml; charset=UTF-8;q\r\nContent-Length: 42\r\n"
        L"Set-Cookie: a=1\r\nSet-Cookie:\tb=2; \r\nSet-Cookie: A=1\r\nSet-Cookie:\r\nLocation: 17x\r\n\r\n");
    EXPECT_EQ(fields.charset, L"UTF-8");
    EXPECT_EQ(fields.contentLength, 42u);
    EXPECT_EQ(fields.location, L"17");
    std::wstring cookies = L"old=0;";
    AppendCookies(cookies, fields.cookies);
    EXPECT_EQ(cookies, L"old=0; a=1; b=2;");

    EXPECT_EQ(ParseHttpHeaders(L"content-length: 42\r\n").contentLength, 0u);
    EXPECT_EQ(ParseHttpHeaders(L"Content-Length: 18446744073709551621\r\n").contentLength, UINT32_MAX);
}

TEST(HttpRedirects, LeadWhereABrowserWouldAndNeverDownToPlainHttp) {
    struct Case {
        const wchar_t* from;
        const wchar_t* location;
        std::optional<std::wstring> to;
    };
    const Case cases[] = {
        {L"http://p/a/b.xml?q=1", L"c.xml", L"http://p/a/c.xml"},
        {L"http://p", L"c.xml", L"http://p/c.xml"},
        {L"http://p:8080/a/b", L"/c?d=1", L"http://p:8080/c?d=1"},
        {L"http://[2001:db8::1]/a", L"/c", L"http://[2001:db8::1]/c"},
        {L"https://p/a", L"//q/c", L"https://q/c"},
        {L"http://p/a", L"HTTPS://q/c", L"HTTPS://q/c"},
        {L"https://p/a", L"https://q/c", L"https://q/c"},
        {L"https://p/a", L"http://q/c", std::nullopt},
        {L"http://p/a", L"ftp://q/c", std::nullopt},
        {L"http://p/a", L"", std::nullopt},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(RedirectUrl(each.from, each.location), each.to) << each.from << L" " << each.location;
    }
    EXPECT_TRUE(RedirectAsGet(302, L"post"));
    EXPECT_TRUE(RedirectAsGet(303, L"GET"));
    EXPECT_FALSE(RedirectAsGet(307, L"POST"));
    EXPECT_FALSE(IsRedirect(304));
}

// What is connected to, from one reading of the address: the server that gets the login, and the path that is asked.
TEST(WebAddresses, ConnectToTheServerThatTheOneReadingFindsAndRefuseAUserInfoPart) {
    const std::pair<const wchar_t*, std::optional<WebTarget>> cases[] = {
        {L"http://printer", WebTarget{false, L"printer", 80, L"/"}},
        {L"HTTPS://Printer:8443/a/b?c=1#top", WebTarget{true, L"Printer", 8443, L"/a/b?c=1"}},
        {L"http://p:/a", WebTarget{false, L"p", 80, L"/a"}},
        {L"http://p?q=1", WebTarget{false, L"p", 80, L"/?q=1"}},
        {L"http://p/a?b=x@y", WebTarget{false, L"p", 80, L"/a?b=x@y"}},
        {L"http://[fe80::1%4]:81/a", WebTarget{false, L"fe80::1%4", 81, L"/a"}},
        {L"https://[2001:db8::1]", WebTarget{true, L"2001:db8::1", 443, L"/"}},
        {L"http://printer?@other/x", std::nullopt},
        {L"http://printer#@other/x", std::nullopt},
        {L"http://admin:secret@printer/", std::nullopt},
        {L"http://fd00::1/a", std::nullopt},
        {L"http://[printer]/a", std::nullopt},
        {L"http://[2001:db8::1]x/a", std::nullopt},
        {L"http://p:0/", std::nullopt},
        {L"http://p:65536/", std::nullopt},
        {L"http://p:8o/", std::nullopt},
        {L"http:///a", std::nullopt},
        {L"http://p q/a", std::nullopt},
        {L"http://other\\.p/a", std::nullopt},
        {L"http:p/a", std::nullopt},
        {L"ftp://p/a", std::nullopt},
    };
    for (const auto& [url, target] : cases) {
        EXPECT_EQ(ReadWebUrl(url), target) << url;
        if (target) {
            EXPECT_EQ(ReadWebUrl(UrlOf(*target)), target) << "it reads back as itself: " << url;
        }
    }
}

// The examples of the standard for relative references, normal and abnormal, from one base. The only ones that give
// nothing are those to another scheme; "http:g" is read strictly, as a whole URL that no request can be made from.
TEST(HttpRedirects, ResolveAsAnyRelativeReferenceIs) {
    constexpr wchar_t kBase[] = L"http://a/b/c/d;p?q";
    const std::pair<const wchar_t*, std::optional<std::wstring>> cases[] = {
        {L"g:h", std::nullopt},
        {L"g", L"http://a/b/c/g"},
        {L"./g", L"http://a/b/c/g"},
        {L"g/", L"http://a/b/c/g/"},
        {L"/g", L"http://a/g"},
        {L"//g", L"http://g"},
        {L"?y", L"http://a/b/c/d;p?y"},
        {L"g?y", L"http://a/b/c/g?y"},
        {L"#s", L"http://a/b/c/d;p?q#s"},
        {L"g#s", L"http://a/b/c/g#s"},
        {L"g?y#s", L"http://a/b/c/g?y#s"},
        {L";x", L"http://a/b/c/;x"},
        {L"g;x", L"http://a/b/c/g;x"},
        {L"g;x?y#s", L"http://a/b/c/g;x?y#s"},
        {L".", L"http://a/b/c/"},
        {L"./", L"http://a/b/c/"},
        {L"..", L"http://a/b/"},
        {L"../", L"http://a/b/"},
        {L"../g", L"http://a/b/g"},
        {L"../..", L"http://a/"},
        {L"../../", L"http://a/"},
        {L"../../g", L"http://a/g"},
        // Abnormal ones
        {L"../../../g", L"http://a/g"},
        {L"../../../../g", L"http://a/g"},
        {L"/./g", L"http://a/g"},
        {L"/../g", L"http://a/g"},
        {L"g.", L"http://a/b/c/g."},
        {L".g", L"http://a/b/c/.g"},
        {L"g..", L"http://a/b/c/g.."},
        {L"..g", L"http://a/b/c/..g"},
        {L"./../g", L"http://a/b/g"},
        {L"./g/.", L"http://a/b/c/g/"},
        {L"g/./h", L"http://a/b/c/g/h"},
        {L"g/../h", L"http://a/b/c/h"},
        {L"g;x=1/./y", L"http://a/b/c/g;x=1/y"},
        {L"g;x=1/../y", L"http://a/b/c/y"},
        {L"g?y/./x", L"http://a/b/c/g?y/./x"},
        {L"g?y/../x", L"http://a/b/c/g?y/../x"},
        {L"g#s/./x", L"http://a/b/c/g#s/./x"},
        {L"g#s/../x", L"http://a/b/c/g#s/../x"},
        {L"http:g", L"http:g"},
        {L"http://x/a/../b", L"http://x/b"},
        {L"http:a/../g", L"http:/g"},
    };
    for (const auto& [location, to] : cases) {
        EXPECT_EQ(RedirectUrl(kBase, location), to) << location;
    }
    EXPECT_EQ(RedirectUrl(L"http://p/a/b", L"?x"), L"http://p/a/b?x");
    EXPECT_EQ(RedirectUrl(L"http://p/a/b?q", L"#f"), L"http://p/a/b?q#f");
    EXPECT_EQ(RedirectTarget(WebTarget{false, L"p", 80, L"/a/b"}, L"http:g"), std::nullopt);
}

// A redirect leads away from the device wherever scheme, host or port change, and nowhere through a user-info part,
// however the device hides it.
TEST(WebAddresses, ARedirectStaysWithTheDeviceOnlyOnItsOwnSchemeHostAndPort) {
    const WebTarget device{false, L"printer", 80, L"/set"};
    const WebTarget secure{true, L"printer", 443, L"/set"};
    struct Case {
        const WebTarget& from;
        const wchar_t* location;
        std::optional<std::wstring> to;  // Whole, with its port spelled out
        bool toDevice = false;
    };
    const Case cases[] = {
        {device, L"/x", L"http://printer:80/x", true},
        {device, L"x#frag", L"http://printer:80/x", true},
        {device, L"http://PRINTER:80/x#@other", L"http://PRINTER:80/x", true},
        {device, L"https://printer/x", L"https://printer:443/x"},
        {device, L"http://printer:8080/x", L"http://printer:8080/x"},
        {device, L"http://other/x", L"http://other:80/x"},
        {secure, L"//printer:443/x", L"https://printer:443/x", true},
        {device, L"http://printer?@other/x", std::nullopt},
        {device, L"http://printer#@other/x", std::nullopt},
        {device, L"//printer?@other/x", std::nullopt},
        {device, L"//printer#@other/x", std::nullopt},
        {secure, L"https://printer?@other/x", std::nullopt},
        {secure, L"//printer?@other/x", std::nullopt},
        {device, L"http://admin@other/x", std::nullopt},
        {secure, L"http://printer/x", std::nullopt},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.location);
        const std::optional<WebTarget> to = RedirectTarget(each.from, each.location);
        EXPECT_EQ(to ? std::optional(UrlOf(*to)) : std::nullopt, each.to);
        EXPECT_EQ(to && IsSameServer(*to, each.from), each.toDevice);
    }
    EXPECT_EQ(ServerKey(*ReadWebUrl(L"http://Printer/")), ServerKey(*ReadWebUrl(L"https://printer:80/")));
    EXPECT_NE(ServerKey(*ReadWebUrl(L"http://printer/")), ServerKey(*ReadWebUrl(L"https://printer/")));
}

TEST(HttpHeaders, TheCallersLoginAndCookiesStayWithTheDevice) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"X-One: 1\r\nAuthorization: Basic YTpi\r\nX-Two: 2", L"X-One: 1\r\nX-Two: 2"},
        {L"cookie : s=1\r\n\tt=2\r\nX-One: 1\r\nAUTHORIZATION:x", L"X-One: 1"},
        {L"X-Cookie: 1\nX-Authorization-Hint: 2", L"X-Cookie: 1\nX-Authorization-Hint: 2"},
        {L"X-One: 1\n\rAuthorization: Basic YTpi\n\rX-Two: 2", L"X-One: 1\n\rX-Two: 2"},
        {L"X-One: 1\rCookie: s=1\rX-Two: 2", L"X-One: 1\rX-Two: 2"},
        // A line that starts with a blank is a field of its own to some servers, whatever came before it.
        {L"X-One: 1\r\n Authorization: Basic YTpi\r\nX-Two: 2", L"X-One: 1\r\nX-Two: 2"},
        {L"X-One: 1\r\n\tCookie: s=1", L"X-One: 1"},
        {L" Authorization: Basic YTpi\r\nX-One: 1", L"X-One: 1"},
        {L"X-One: a,\r\n b\r\nX-Two: 2", L"X-One: a,\r\nX-Two: 2"},
        {L"Cookie: s=1", L""},
        {L"", L""},
    };
    for (const auto& [headers, kept] : cases) {
        EXPECT_EQ(HeadersForAnotherServer(headers), kept) << headers;
    }
}

}  // namespace
}  // namespace deviceiolib
