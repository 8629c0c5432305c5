// Whatever passes as UTF-8 comes back from UTF-16 byte for byte.
#include <cstdlib>

#include "platform/Bytes.h"
#include "platform/Unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = platform::AsText({data, size});
    if (const auto units = platform::Utf8ToUtf16(text); units && platform::Utf16ToUtf8(*units) != text) {
        std::abort();
    }
    return 0;
}
