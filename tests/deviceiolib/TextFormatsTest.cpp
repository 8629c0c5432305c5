#include <gmock/gmock.h>

#include "deviceiolib/Cache/TimeText.h"
#include "deviceiolib/HttpMessages.h"

namespace deviceiolib {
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

}  // namespace
}  // namespace deviceiolib
