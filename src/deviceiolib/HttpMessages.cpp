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

}  // namespace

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
