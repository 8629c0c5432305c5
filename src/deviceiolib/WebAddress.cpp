#include "deviceiolib/WebAddress.h"

#include <algorithm>
#include <optional>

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

// A host name in one spelling: names are ASCII-case-insensitive, and their other letters are left as written.
std::wstring FoldedHost(std::wstring host) {
    std::transform(host.begin(), host.end(), host.begin(), AsciiLower);
    return host;
}

// The five parts of a URL or of a reference to one, each absent or present (if maybe empty), as their delimiters
// tell: "http://p?" has an empty query, "http://p" none. A resolved URL owns its path, which dot segments leave
// changed.
template <typename Path>
struct UrlPartsWith {
    std::optional<std::wstring_view> scheme;
    std::optional<std::wstring_view> authority;
    Path path;
    std::optional<std::wstring_view> query;
    std::optional<std::wstring_view> fragment;
};
using UrlParts = UrlPartsWith<std::wstring_view>;
using ResolvedUrl = UrlPartsWith<std::wstring>;

// A scheme is what comes before the first colon, when neither a slash, a "?" nor a "#" comes first: "a/b:c" is a path.
UrlParts SplitUrl(std::wstring_view text) {
    UrlParts parts;
    if (const size_t colon = text.find_first_of(L":/?#"); colon != kNowhere && colon != 0 && text[colon] == L':') {
        parts.scheme = text.substr(0, colon);
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with(kAfterScheme)) {
        text.remove_prefix(kAfterScheme.size());
        parts.authority = text.substr(0, text.find_first_of(L"/?#"));
        text.remove_prefix(parts.authority->size());
    }
    if (const size_t hash = text.find(L'#'); hash != kNowhere) {
        parts.fragment = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    if (const size_t question = text.find(L'?'); question != kNowhere) {
        parts.query = text.substr(question + 1);
        text = text.substr(0, question);
    }
    parts.path = text;
    return parts;
}

// Takes out each "." and ".." segment, a ".." with the segment before it; above the root there is nothing to take.
std::wstring RemoveDotSegments(std::wstring_view input) {
    std::wstring output;
    const auto dropLastSegment = [&output] {
        const size_t slash = output.rfind(L'/');
        output.erase(slash == kNowhere ? 0 : slash);
    };
    while (!input.empty()) {
        if (input.starts_with(L"../")) {
            input.remove_prefix(3);
        } else if (input.starts_with(L"./") || input.starts_with(L"/./")) {
            input.remove_prefix(2);
        } else if (input == L"/.") {
            input = L"/";
        } else if (input.starts_with(L"/../")) {
            input.remove_prefix(3);
            dropLastSegment();
        } else if (input == L"/..") {
            input = L"/";
            dropLastSegment();
        } else if (input == L"." || input == L"..") {
            input = {};
        } else {
            const size_t end = input.find(L'/', 1);
            output.append(input.substr(0, end));
            input.remove_prefix(std::min(input.size(), end));
        }
    }
    return output;
}

// A relative path goes on from the base's folder, that is its path up to the last slash; from "/" when the base
// names a host and no path.
std::wstring MergePaths(const UrlParts& base, std::wstring_view relative) {
    if (base.authority && base.path.empty()) {
        return L'/' + std::wstring(relative);
    }
    const size_t slash = base.path.rfind(L'/');
    return std::wstring(base.path.substr(0, slash == kNowhere ? 0 : slash + 1)).append(relative);
}

// The reference as seen from the base: each part that the reference lacks comes from the base, up to the first that
// it has. A fragment never comes from the base.
ResolvedUrl Resolve(const UrlParts& base, const UrlParts& reference) {
    ResolvedUrl to{
        .scheme = base.scheme, .authority = base.authority, .query = base.query, .fragment = reference.fragment};
    if (reference.scheme) {
        to.scheme = reference.scheme;
        to.authority = reference.authority;
        to.path = RemoveDotSegments(reference.path);
        to.query = reference.query;
    } else if (reference.authority) {
        to.authority = reference.authority;
        to.path = RemoveDotSegments(reference.path);
        to.query = reference.query;
    } else if (reference.path.empty()) {
        to.path = base.path;
        to.query = reference.query ? reference.query : base.query;
    } else {
        to.path = RemoveDotSegments(reference.path.starts_with(L'/') ? std::wstring(reference.path)
                                                                     : MergePaths(base, reference.path));
        to.query = reference.query;
    }
    return to;
}

std::wstring Recompose(const ResolvedUrl& url) {
    std::wstring text;
    if (url.scheme) {
        text.append(*url.scheme).append(1, L':');
    }
    if (url.authority) {
        text.append(kAfterScheme).append(*url.authority);
    }
    text += url.path;
    if (url.query) {
        text.append(1, L'?').append(*url.query);
    }
    if (url.fragment) {
        text.append(1, L'#').append(*url.fragment);
    }
    return text;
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
    return FoldedHost(target.host) + L':' + std::to_wstring(target.port);
}

std::wstring DeviceKey(const WebTarget& target) {
    if (const auto address = QuorvelFramework::NetSDK::SIPAddress::FromString(target.host)) {
        return address->toString();
    }
    return FoldedHost(target.host);
}

std::optional<std::wstring> RedirectUrl(std::wstring_view from, std::wstring_view location) {
    const UrlParts base = SplitUrl(from);
    if (location.empty() || !base.scheme) {
        return std::nullopt;  // An empty Location names no place, not the page asked again.
    }
    const std::wstring to = Recompose(Resolve(base, SplitUrl(location)));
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
