#include "Win/USBSDK/Inner/Win32Errors.h"

#include "platform/UniqueResource.h"

namespace QuorvelFramework::USBSDK::Inner {

SUSBResult Win32ErrorToUSBResult(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_ACCESS_DENIED:  // To callers, a device that they may not open is one that isn't there.
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
            return SUSBResult::NotFound;
        case ERROR_CRC:
            return SUSBResult::Pipe;
        case ERROR_GEN_FAILURE:
        case ERROR_OPERATION_ABORTED:
            return SUSBResult::IoError;
        case ERROR_BUSY:
        case ERROR_PIPE_BUSY:
            return SUSBResult::Busy;
        default:
            return SUSBResult::Unknown;
    }
}

SString FormatWin32Error(DWORD error) {
    platform::Unique<wchar_t*, LocalFree> buffer;
    // Some messages have inserts, for which there are no arguments here.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, error, LANG_USER_DEFAULT, reinterpret_cast<wchar_t*>(buffer.Put()), 0, nullptr);
    std::wstring_view text(buffer.Get(), length);
    for (const wchar_t ending : {L'\n', L'\r', L'.'}) {
        if (text.ends_with(ending)) {
            text.remove_suffix(1);
        }
    }
    return text;
}

}  // namespace QuorvelFramework::USBSDK::Inner
