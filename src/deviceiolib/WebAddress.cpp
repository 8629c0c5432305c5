#include "deviceiolib/WebAddress.h"

#include <algorithm>

#include "Cmn/Common/SString.h"
#include "Cmn/NetSDK/SIPAddress.h"

namespace deviceiolib {
namespace {

constexpr size_t kNowhere = std::wstring_view::npos;
constexpr std::wstring_view kPlainScheme = L"http:";
constexpr std::wstring_view kSecureScheme = L"https:";
constexpr std::wstring_view kAfterScheme = L"//";
constexpr uint16_t kPlainPort = 80;
constexpr uint16_t kSecurePort = 443;
constexpr size_t kLongestPortText = 5;
constexpr uint32_t kHighestPort = 65535;

bool StartsWithNoCase(std::wstring_view text, std::wstring_view start) {
    return text.size() >= start.size() && QuorvelFramework::CompareNoCase(text.substr(0, start.size()), start) == 0;
}

// Blanks and control characters would end up in the request's Host line, and a backslash is a slash to some readers.
bool IsUsableHost(std::wstring_view host) {
    return !host.empty() && std::none_of(host.begin(), host.end(), [](wchar_t letter) {
        return letter <= L' ' || letter == 0x7F || letter == L'\\' || letter == L'[' || letter == L']';
    });
}

// Empty for the scheme's own port.
std::optional<uint16_t> ReadPort(std::wstring_view text, bool secure) {
    if (text.empty()) {
        return secure ? kSecurePort : kPlainPort;
    }
    if (text.size() > kLongestPortText || text.find_first_not_of(L"0123456789") != kNowhere) {
        return std::nullopt;
    }
    uint32_t port = 0;
    for (const wchar_t digit : text) {
        port = port * 10 + (digit - L'0');
    }
    return port == 0 || port > kHighestPort ? std::nullopt : std::optional<uint16_t>(static_cast<uint16_t>(port));
}

wchar_t AsciiLower(wchar_t letter) {
    return letter >= L'A' && letter <= L'Z' ? letter - L'A' + L'a' : letter;
}

}  // namespace

std::optional<WebTarget> ReadWebUrl(std::wstring_view url) {
    WebTarget target;
    target.secure = StartsWithNoCase(url, kSecureScheme);
    const size_t schemeLength = target.secure ? kSecureScheme.size() : kPlainScheme.size();
    if (!(target.secure || StartsWithNoCase(url, kPlainScheme)) || url.substr(schemeLength, 2) != kAfterScheme) {
        return std::nullopt;
    }
    const std::wstring_view rest = url.substr(schemeLength + kAfterScheme.size());
    if (rest.substr(0, rest.find(L'/')).find(L'@') != kNowhere) {
        return std::nullopt;
    }
    const std::wstring_view authority = rest.substr(0, rest.find_first_of(L"/?#"));
    std::wstring_view host = authority;
    std::wstring_view port;
    if (authority.starts_with(L'[')) {
        const size_t close = authority.find(L']');
        if (close == kNowhere || (close + 1 < authority.size() && authority[close + 1] != L':')) {
            return std::nullopt;
        }
        host = authority.substr(1, close - 1);
        port = authority.substr(std::min(authority.size(), close + 2));
        if (host.find(L':') == kNowhere) {
            return std::nullopt;
        }
    } else if (const size_t colon = authority.find(L':'); colon != kNowhere) {
        // An IPv6 literal without brackets can't be told from a port.
        if (authority.find(L':', colon + 1) != kNowhere) {
            return std::nullopt;
        }
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    const std::optional<uint16_t> number = ReadPort(port, target.secure);
    if (!IsUsableHost(host) || !number) {
        return std::nullopt;
    }
    target.host = host;
    target.port = *number;
    std::wstring_view path = rest.substr(authority.size());
    path = path.substr(0, path.find(L'#'));
    target.path = path.starts_with(L'/') ? std::wstring(path) : L'/' + std::wstring(path);
    return target;
}

std::wstring UrlHostPart(std::wstring_view deviceAddress) {
    const bool isIPv6 =
        std::count(deviceAddress.begin(), deviceAddress.end(), L':') > 1 && !deviceAddress.starts_with(L'[');
    return isIPv6 ? L'[' + std::wstring(deviceAddress) + L']' : std::wstring(deviceAddress);
}

std::wstring UrlOf(const WebTarget& target) {
    return std::wstring(target.secure ? L"https://" : L"http://") + ConnectionHost(target) + L':' +
           std::to_wstring(target.port) + target.path;
}

std::wstring ConnectionHost(const WebTarget& target) {
    return target.IsIPv6Literal() ? L'[' + target.host + L']' : target.host;
}

// Host names are folded as ASCII, whatever locale the host's runtime is in: elsewhere a letter such as U+0130 could
// make another server the device's own.
bool IsSameServer(const WebTarget& one, const WebTarget& other) {
    return one.secure == other.secure && ServerKey(one) == ServerKey(other);
}

std::wstring ServerKey(const WebTarget& target) {
    std::wstring key = target.host;
    std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
    return key + L':' + std::to_wstring(target.port);
}

std::wstring DeviceKey(const WebTarget& target) {
    if (const auto address = QuorvelFramework::NetSDK::SIPAddress::FromString(target.host)) {
        return address->toString();
    }
    std::wstring key = target.host;
    std::transform(key.begin(), key.end(), key.begin(), AsciiLower);
    return key;
}

std::optional<std::wstring> RedirectUrl(std::wstring_view from, std::wstring_view location) {
    const size_t afterScheme = from.find(kAfterScheme);
    if (location.empty() || afterScheme == kNowhere) {
        return std::nullopt;
    }
    const std::wstring_view scheme = from.substr(0, afterScheme);
    std::wstring to;
    if (location.starts_with(kAfterScheme)) {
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

std::optional<WebTarget> RedirectTarget(const WebTarget& from, std::wstring_view location) {
    const std::optional<std::wstring> to = RedirectUrl(UrlOf(from), location);
    return to ? ReadWebUrl(*to) : std::nullopt;
}

}  // namespace deviceiolib
