// What goes into a request to a device's web server and what comes back, with the reading of the response's headers.
#pragma once

#include <cstdint>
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

// Extends a text such as "a=1; b=2;".
void AppendCookies(std::wstring& text, const std::vector<std::wstring>& cookies);

}  // namespace deviceiolib
