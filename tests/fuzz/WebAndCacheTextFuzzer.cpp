// The headers of a device's web server, and the times in the cache's index.
#include <cstdlib>

#include "deviceiolib/Cache/TimeText.h"
#include "deviceiolib/HttpMessages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::wstring headers(data, data + size);
    std::wstring cookies;
    deviceiolib::AppendCookies(cookies, deviceiolib::ParseHttpHeaders(headers).cookies);
    if (cookies.find_first_of(L"\r\n") != std::wstring::npos) {
        std::abort();
    }

    const std::string_view text = platform::AsText({data, size});
    if (deviceiolib::AreDifferentBoots(text, deviceiolib::FormatTimeText(deviceiolib::ParseTimeText(text)))) {
        std::abort();
    }
    return 0;
}
