#include "Win/USBSDK/Inner/Win32Errors.h"

#include "platform/ErrorText.h"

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
    SString text = platform::SystemMessage(error, LANG_USER_DEFAULT);
    if (text.ends_with(L'.')) {
        text.pop_back();
    }
    return text;
}

}  // namespace QuorvelFramework::USBSDK::Inner
