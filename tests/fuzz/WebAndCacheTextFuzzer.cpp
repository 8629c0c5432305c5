// The headers of a device's web server, the addresses that its redirects lead to, and the times in the cache's index.
#include <cstdlib>

#include "deviceiolib/Cache/TimeText.h"
#include "deviceiolib/HttpMessages.h"
#include "deviceiolib/WebAddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring headers(data, data + size);
    std::wstring cookies;
    deviceiolib::AppendCookies(cookies, deviceiolib::ParseHttpHeaders(headers).cookies);
    if (cookies.find_first_of(L"\r\n") != std::wstring::npos) {
        std::abort();
    }

    // The address that a request is made from reads back as the same server and path.
    const deviceiolib::WebTarget device{false, L"printer", 80, L"/a/b"};
    if (const auto to = deviceiolib::RedirectTarget(device, headers)) {
        if (deviceiolib::ReadWebUrl(deviceiolib::UrlOf(*to)) != to) {
            std::abort();
        }
    }

    const std::string_view text = platform::AsText({data, size});
    if (deviceiolib::AreDifferentBoots(text, deviceiolib::FormatTimeText(deviceiolib::ParseTimeText(text)))) {
        std::abort();
    }
    return 0;
}
