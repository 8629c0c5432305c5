#include "platform/ErrorText.h"

#include <string_view>

#include "platform/UniqueResource.h"

namespace platform {

std::wstring SystemMessage(DWORD error, LANGID language) {
    Unique<wchar_t*, LocalFree> buffer;
    // Some messages have inserts, for which there are no arguments here.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, language, reinterpret_cast<wchar_t*>(buffer.Put()), 0, nullptr);
    std::wstring_view text(buffer.Get(), length);
    while (text.ends_with(L'\n') || text.ends_with(L'\r')) {
        text.remove_suffix(1);
    }
    return std::wstring(text);
}

}  // namespace platform
