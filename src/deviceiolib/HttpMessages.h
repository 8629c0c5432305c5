// What goes into a request to a device's web server and what comes back, with the reading of the response's headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bytes.h"

namespace deviceiolib {

struct HttpCredentials {
    std::wstring userName;
    std::wstring password;
};

// Each is empty or 0 when the headers don't have it.
struct HttpHeaderFields {
    std::wstring charset;
    uint32_t contentLength = 0;
    std::wstring location;  // Only the digits that it starts with.
    std::vector<std::wstring> cookies;
};

struct HttpResponse {
    uint32_t statusCode = 0;
    std::wstring headers;
    HttpHeaderFields fields;
    platform::Bytes body;
    std::wstring text;
};

// From lines that end in CR LF. Names count only in their usual letter case.
HttpHeaderFields ParseHttpHeaders(std::wstring_view headers);

// A response that sends the request elsewhere, with its Location header.
bool IsRedirect(uint32_t statusCode);

// Whether a request that is sent elsewhere goes there as a GET without a body, as browsers and WinHTTP do.
bool RedirectAsGet(uint32_t statusCode, std::wstring_view method);

// Where a Location header leads from the URL that was asked: a whole URL, one without its scheme, or a path from the
// host or from the folder asked. Nothing for a scheme other than http and https, nor from https to http, which WinHTTP
// doesn't follow either.
std::optional<std::wstring> RedirectUrl(std::wstring_view from, std::wstring_view location);

// Extends a text such as "a=1; b=2;".
void AppendCookies(std::wstring& text, const std::vector<std::wstring>& cookies);

}  // namespace deviceiolib
