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

}  // namespace

bool IsRedirect(uint32_t statusCode) {
    return statusCode == kMovedPermanently || statusCode == kFound || statusCode == kSeeOther ||
           statusCode == kTemporaryRedirect || statusCode == kPermanentRedirect;
}

bool RedirectAsGet(uint32_t statusCode, std::wstring_view method) {
    return statusCode == kSeeOther || ((statusCode == kMovedPermanently || statusCode == kFound) &&
                                       QuorvelFramework::CompareNoCase(method, L"POST") == 0);
}

std::wstring HeadersForAnotherServer(std::wstring_view headers) {
    constexpr std::wstring_view kDevicesOwn[] = {L"Authorization", L"Cookie"};
    std::wstring kept;
    while (!headers.empty()) {
        // A line ends at a CR as well as at an LF: WinHTTP under Wine takes LF CR for CR LF, and servers take a lone
        // CR for the end of a line, so the field after either is one of its own there.
        const size_t end = headers.find_first_not_of(L"\r\n", std::min(headers.size(), headers.find_first_of(L"\r\n")));
        const std::wstring_view line = headers.substr(0, end);
        headers.remove_prefix(line.size());
        // A line that starts with a blank goes on with the field before it to one reader, and is a field of its own,
        // its blanks trimmed, to another: " Authorization: ..." is the device's login there. So no such line goes.
        if (line.starts_with(L' ') || line.starts_with(L'\t')) {
            continue;
        }
        std::wstring_view name = line.substr(0, line.find(L':'));
        name = name.substr(0, name.find_last_not_of(L" \t") + 1);
        const auto isName = [name](std::wstring_view own) { return QuorvelFramework::CompareNoCase(name, own) == 0; };
        if (std::none_of(std::begin(kDevicesOwn), std::end(kDevicesOwn), isName)) {
            kept += line;
        }
    }
    return kept.erase(std::min(kept.size(), kept.find_last_not_of(L"\r\n") + 1));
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
