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

// The caller's own request headers as they may go to a server other than the device: without its Authorization and
// Cookie fields, which are the device's.
std::wstring HeadersForAnotherServer(std::wstring_view headers);

// Extends a text such as "a=1; b=2;".
void AppendCookies(std::wstring& text, const std::vector<std::wstring>& cookies);

}  // namespace deviceiolib
