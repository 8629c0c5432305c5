// The one reading of a web address that a request is made from: the server that is connected to and the path that is
// asked of it, and where a redirect leads from there. Whatever decides who gets a login goes by this reading, so that
// no other one (WinHTTP's, WinINet's) can connect somewhere else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace deviceiolib {

struct WebTarget {
    bool secure = false;  // https
    std::wstring host;    // A name or an address; an IPv6 literal without its brackets, with its zone if it has one
    uint16_t port = 0;    // Spelled out or not, 80 or 443 when the address names none
    std::wstring path;    // From its slash on, with the query and without the fragment, which stays with the client

    bool IsIPv6Literal() const { return host.find(L':') != std::wstring::npos; }
    bool operator==(const WebTarget&) const = default;
};

// Nothing for another scheme, an unreadable host or port, or a user-info part. A user-info part is refused wherever a
// reading could find one, that is for any "@" before the first slash after the host's start: some end the host at the
// first "/", "?" or "#", and others only at the first "/", taking "printer?" of "http://printer?@other/" for a user.
std::optional<WebTarget> ReadWebUrl(std::wstring_view url);

// A device's address as the host part of a URL: in brackets when it is an IPv6 literal, which has more than one colon
// where a name or an IPv4 address has at most the one before its port.
std::wstring UrlHostPart(std::wstring_view deviceAddress);

// The address in the one form that reads back as the same target, with the port spelled out.
std::wstring UrlOf(const WebTarget& target);

// The host for a connection: an IPv6 literal in brackets.
std::wstring ConnectionHost(const WebTarget& target);

// Scheme, host and port: whoever answers there is the same server, and gets what is meant for it.
bool IsSameServer(const WebTarget& one, const WebTarget& other);

// The host and port in one spelling, whatever their letter case and whether the port was written: what tells one
// server from another.
std::wstring ServerKey(const WebTarget& target);

// The device that is asked, whatever the scheme, port or spelling of its address: an address in one form, a name in
// ASCII lower case. What one device may hold of the connections that all devices share goes by it.
std::wstring DeviceKey(const WebTarget& target);

// Where a Location header leads from the URL that was asked, read as any relative reference is: a whole URL, one
// without its scheme, a path from the host or from the folder asked, or a query or fragment of the page asked itself,
// with its "." and ".." segments taken out. Nothing for an empty Location, for a scheme other than http and https, nor
// from https to http, which WinHTTP doesn't follow either.
std::optional<std::wstring> RedirectUrl(std::wstring_view from, std::wstring_view location);

// The same from a target, read as any other address: nothing, and so no redirect, where the reading refuses it.
std::optional<WebTarget> RedirectTarget(const WebTarget& from, std::wstring_view location);

}  // namespace deviceiolib
