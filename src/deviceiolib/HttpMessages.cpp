#include "deviceiolib/HttpMessages.h"

#include <algorithm>
#include <limits>

#include "Cmn/Common/SString.h"

namespace deviceiolib {
namespace {

constexpr size_t kNowhere = std::wstring_view::npos;
constexpr std::wstring_view kDigits = L"0123456789";
constexpr std::wstring_view kCharsetLetters = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The first run of allowed characters that directly follows a label.
std::wstring_view RunAfter(std::wstring_view headers, std::wstring_view label, std::wstring_view allowed) {
    for (size_t found = headers.find(label); found != kNowhere; found = headers.find(label)) {
        headers.remove_prefix(found + label.size());
        if (const std::wstring_view run = headers.substr(0, headers.find_first_not_of(allowed)); !run.empty()) {
            return run;
        }
    }
    return {};
}

uint32_t SaturatedValue(std::wstring_view digits) {
    uint64_t value = 0;
    for (const wchar_t digit : digits) {
        value = std::min<uint64_t>(value * kDigits.size() + kDigits.find(digit), std::numeric_limits<uint32_t>::max());
    }
    return static_cast<uint32_t>(value);
}

std::vector<std::wstring> DistinctCookies(std::wstring_view headers) {
    constexpr std::wstring_view kLabel = L"Set-Cookie:";
    std::vector<std::wstring> cookies;
    for (size_t found = headers.find(kLabel); found != kNowhere; found = headers.find(kLabel)) {
        headers.remove_prefix(std::min(headers.size(), headers.find_first_not_of(L" \t", found + kLabel.size())));
        const std::wstring_view cookie = headers.substr(0, headers.find_first_of(L"\r\n"));
        headers.remove_prefix(cookie.size());
        const auto isSame = [cookie](const std::wstring& other) {
            return QuorvelFramework::CompareNoCase(cookie, other) == 0;
        };
        if (!cookie.empty() && std::none_of(cookies.begin(), cookies.end(), isSame)) {
            cookies.emplace_back(cookie);
        }
    }
    return cookies;
}

constexpr uint32_t kMovedPermanently = 301;
constexpr uint32_t kFound = 302;
constexpr uint32_t kSeeOther = 303;
constexpr uint32_t kTemporaryRedirect = 307;
constexpr uint32_t kPermanentRedirect = 308;

constexpr std::wstring_view kPlainScheme = L"http:";
constexpr std::wstring_view kSecureScheme = L"https:";

bool StartsWithNoCase(std::wstring_view text, std::wstring_view start) {
    return text.size() >= start.size() && QuorvelFramework::CompareNoCase(text.substr(0, start.size()), start) == 0;
}

}  // namespace

bool IsRedirect(uint32_t statusCode) {
    return statusCode == kMovedPermanently || statusCode == kFound || statusCode == kSeeOther ||
           statusCode == kTemporaryRedirect || statusCode == kPermanentRedirect;
}

bool RedirectAsGet(uint32_t statusCode, std::wstring_view method) {
    return statusCode == kSeeOther || ((statusCode == kMovedPermanently || statusCode == kFound) &&
                                       QuorvelFramework::CompareNoCase(method, L"POST") == 0);
}

std::optional<std::wstring> RedirectUrl(std::wstring_view from, std::wstring_view location) {
    const size_t afterScheme = from.find(L"//");
    if (location.empty() || afterScheme == kNowhere) {
        return std::nullopt;
    }
    const std::wstring_view scheme = from.substr(0, afterScheme);
    std::wstring to;
    if (location.starts_with(L"//")) {
        to.append(scheme).append(location);
    } else if (location.starts_with(L'/')) {
        to.append(from.substr(0, from.find(L'/', afterScheme + 2))).append(location);
    } else if (location.find(L':') == kNowhere || location.find(L':') > location.find_first_of(L"/?#")) {
        const std::wstring_view asked = from.substr(0, from.find_first_of(L"?#"));
        const size_t folderEnd = asked.rfind(L'/');
        to.append(folderEnd < afterScheme + 2 ? std::wstring(asked) + L'/'
                                              : std::wstring(asked.substr(0, folderEnd + 1)))
            .append(location);
    } else {
        to = location;
    }
    const bool toSecure = StartsWithNoCase(to, kSecureScheme);
    if (!(toSecure || StartsWithNoCase(to, kPlainScheme)) || (StartsWithNoCase(from, kSecureScheme) && !toSecure)) {
        return std::nullopt;
    }
    return to;
}

HttpHeaderFields ParseHttpHeaders(std::wstring_view headers) {
    return {
        .charset = std::wstring(RunAfter(headers, L"charset=", kCharsetLetters)),
        .contentLength = SaturatedValue(RunAfter(headers, L"Content-Length: ", kDigits)),
        .location = std::wstring(RunAfter(headers, L"Location: ", kDigits)),
        .cookies = DistinctCookies(headers),
    };
}

void AppendCookies(std::wstring& text, const std::vector<std::wstring>& cookies) {
    for (const std::wstring& cookie : cookies) {
        if (!text.empty()) {
            text += L' ';
        }
        text.append(cookie, 0, cookie.find_last_not_of(L' ') + 1);
        if (!text.ends_with(L';')) {
            text += L';';
        }
    }
}

}  // namespace deviceiolib
