// The frame that every export runs in, so that no exception reaches the host.
#pragma once

#include "platform/Windows.h"

namespace app {

// For use in a catch block: a Win32 error number for what was thrown.
int ErrorOfCurrentException() noexcept;

// Runs the work of an export that returns a Win32 error number.
template <typename Work>
int RunExport(Work work) noexcept {
    try {
        return work();
    } catch (...) {
        return ErrorOfCurrentException();
    }
}

// The same for an export with other results, of which `failure` is the one for an exception.
template <typename Result, typename Work>
Result RunExport(Result failure, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        return failure;
    }
}

inline bool IsMissing(const wchar_t* text) {
    return text == nullptr || *text == L'\0';
}

}  // namespace app
