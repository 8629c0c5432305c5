// Owners of kernel handles.
#pragma once

#include "platform/UniqueResource.h"
#include "platform/Windows.h"

namespace platform {

// Events, mutexes, threads and processes: null when absent.
using Handle = Unique<HANDLE, CloseHandle>;

struct FileHandleTraits {
    using Type = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};

// What CreateFileW gives: INVALID_HANDLE_VALUE when absent.
using FileHandle = UniqueResource<FileHandleTraits>;

struct FindHandleTraits {
    using Type = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { FindClose(handle); }
};

// What FindFirstFileExW gives.
using FindHandle = UniqueResource<FindHandleTraits>;

}  // namespace platform
