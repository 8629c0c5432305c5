// Device files on the simulated bus: share modes, requests that stay pending, and their cancelling.
#include <algorithm>

#include "lab/usb/Machine.h"

namespace lab::usb {
namespace {

const auto kSystemCreateFile = SystemFunction<decltype(CreateFileW)>(L"kernel32.dll", "CreateFileW");
const auto kSystemCloseHandle = SystemFunction<decltype(CloseHandle)>(L"kernel32.dll", "CloseHandle");
const auto kSystemControl = SystemFunction<decltype(DeviceIoControl)>(L"kernel32.dll", "DeviceIoControl");
const auto kSystemReadFile = SystemFunction<decltype(ReadFile)>(L"kernel32.dll", "ReadFile");
const auto kSystemWriteFile = SystemFunction<decltype(WriteFile)>(L"kernel32.dll", "WriteFile");
const auto kSystemCancelIo = SystemFunction<decltype(CancelIo)>(L"kernel32.dll", "CancelIo");

bool IsSimulated(HANDLE file) {
    const Lock lock;
    return g_machine != nullptr && g_machine->files.contains(file);
}

bool MayShare(const OpenFile& wanted) {
    return !wanted.driver->busy && std::ranges::none_of(g_machine->files, [&](const auto& entry) {
        const OpenFile& held = entry.second;
        return held.driver == wanted.driver && ((wanted.uses & ~held.shares) != 0 || (held.uses & ~wanted.shares) != 0);
    });
}

HANDLE Open(Driver& driver, DWORD access, DWORD shareMode, DWORD flags) {
    if (g_machine->Refuses("CreateFileW")) {
        return INVALID_HANDLE_VALUE;
    }
    const DWORD uses =
        ((access & GENERIC_READ) != 0 ? FILE_SHARE_READ : 0) | ((access & GENERIC_WRITE) != 0 ? FILE_SHARE_WRITE : 0);
    const OpenFile file{&driver, uses, shareMode, (flags & FILE_FLAG_OVERLAPPED) != 0};
    if (!driver.present || !MayShare(file)) {
        SetLastError(driver.present ? ERROR_SHARING_VIOLATION : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A kernel object of its own keeps the handle apart from all real ones.
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_machine->files[handle] = file;
    return handle;
}

// Hands the answer over as the I/O manager would, and gives the count.
DWORD Complete(const Request& request, const UsbAnswer& answer) {
    DWORD count = 0;
    if (answer.error == ERROR_SUCCESS) {
        const size_t size = std::min(answer.bytes.size(), request.output.size());
        std::copy_n(answer.bytes.begin(), size, request.output.begin());
        count = answer.claimedCount.value_or(size);
    }
    if (request.overlapped != nullptr) {
        constexpr ULONG_PTR kStatusOfWin32Error = 0xC0070000;
        request.overlapped->InternalHigh = count;
        request.overlapped->Internal = answer.error == ERROR_SUCCESS ? 0 : kStatusOfWin32Error | answer.error;
        SetEvent(request.overlapped->hEvent);
    }
    return count;
}

UsbAnswer AskDriver(const Request& request) {
    request.driver->NoteArrival(request);
    UsbAnswer answer = request.driver->Answer(request);
    if (const auto change = g_machine->changes.find(request.code); change != g_machine->changes.end()) {
        change->second(answer);
    }
    return answer;
}

BOOL Start(const char* function, HANDLE handle, Request request, DWORD* count, OVERLAPPED* overlapped) {
    const Lock lock;
    if (count != nullptr) {
        *count = 0;
    }
    if (g_machine->Refuses(function)) {
        return FALSE;
    }
    const OpenFile& file = g_machine->files.at(handle);
    if (!file.driver->present) {
        return FailWith(ERROR_DEVICE_NOT_CONNECTED);
    }
    request.file = handle;
    request.driver = file.driver;
    request.overlapped = file.overlapped ? overlapped : nullptr;
    const UsbAnswer answer = AskDriver(request);
    const bool answered = answer.error != ERROR_IO_PENDING;

    if (request.overlapped != nullptr && !(answered && file.driver->completesAtOnce)) {
        g_machine->otherHandles.insert(overlapped->hEvent);
        overlapped->Internal = STATUS_PENDING;
        ResetEvent(overlapped->hEvent);
        if (answered) {
            Complete(request, answer);
        } else {
            g_machine->pending.push_back(std::move(request));
        }
        return FailWith(ERROR_IO_PENDING);
    }
    if (answer.error != ERROR_SUCCESS) {
        return FailWith(answered ? answer.error : ERROR_SEM_TIMEOUT);
    }
    const DWORD moved = Complete(request, answer);
    if (count != nullptr) {
        *count = moved;
    }
    return TRUE;
}

// False when the file has no request pending.
bool CancelRequests(HANDLE file) {
    bool any = false;
    for (Request& request : g_machine->pending) {
        if (request.file == file) {
            request.cancelled = true;
            any = true;
        }
    }
    return any;
}

platform::Bytes CopyOf(const void* data, DWORD size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    return {bytes, bytes + size};
}

HANDLE WINAPI OnCreateFile(LPCWSTR path, DWORD access, DWORD shareMode, SECURITY_ATTRIBUTES* security,
                           DWORD disposition, DWORD flags, HANDLE model) {
    if (const Lock lock; g_machine != nullptr && path != nullptr) {
        if (Driver* driver = g_machine->FindDriver(path)) {
            return Open(*driver, access, shareMode, flags);
        }
    }
    return kSystemCreateFile(path, access, shareMode, security, disposition, flags, model);
}

BOOL WINAPI OnCloseHandle(HANDLE handle) {
    if (const Lock lock; g_machine != nullptr) {
        if (CancelRequests(handle)) {
            g_machine->RetryPendingRequests();
        }
        g_machine->files.erase(handle);
        g_machine->otherHandles.erase(handle);
    }
    return kSystemCloseHandle(handle);
}

BOOL WINAPI OnControl(HANDLE file, DWORD code, void* input, DWORD inputSize, void* output, DWORD room, DWORD* count,
                      OVERLAPPED* overlapped) {
    if (!IsSimulated(file)) {
        return kSystemControl(file, code, input, inputSize, output, room, count, overlapped);
    }
    Request request{Request::Kind::Control, code, CopyOf(input, inputSize), {static_cast<uint8_t*>(output), room}};
    return Start("DeviceIoControl", file, std::move(request), count, overlapped);
}

BOOL WINAPI OnReadFile(HANDLE file, void* output, DWORD room, DWORD* count, OVERLAPPED* overlapped) {
    if (!IsSimulated(file)) {
        return kSystemReadFile(file, output, room, count, overlapped);
    }
    return Start("ReadFile", file, {.kind = Request::Kind::Read, .output = {static_cast<uint8_t*>(output), room}},
                 count, overlapped);
}

BOOL WINAPI OnWriteFile(HANDLE file, const void* input, DWORD size, DWORD* count, OVERLAPPED* overlapped) {
    if (!IsSimulated(file)) {
        return kSystemWriteFile(file, input, size, count, overlapped);
    }
    return Start("WriteFile", file, {.kind = Request::Kind::Write, .input = CopyOf(input, size)}, count, overlapped);
}

BOOL WINAPI OnCancelIo(HANDLE file) {
    if (!IsSimulated(file)) {
        return kSystemCancelIo(file);
    }
    const Lock lock;
    if (g_machine->Refuses("CancelIo")) {
        return FALSE;
    }
    // As with a real driver, the request ends a little later, and the caller has to wait for that.
    if (CancelRequests(file)) {
        g_machine->cancellers.emplace_back([machine = g_machine] {
            constexpr DWORD kDelayMs = 20;
            Sleep(kDelayMs);
            const Lock later;
            machine->RetryPendingRequests();
        });
    }
    return TRUE;
}

}  // namespace

void Machine::RetryPendingRequests() {
    std::erase_if(pending, [](const Request& request) {
        UsbAnswer answer = UsbAnswer::Silence();
        if (request.cancelled) {
            answer = UsbAnswer::Failure(ERROR_OPERATION_ABORTED);
        } else if (!request.driver->present) {
            answer = UsbAnswer::Failure();
        } else if (request.kind != Request::Kind::Control) {
            answer = request.driver->Answer(request);
        }
        if (answer.error == ERROR_IO_PENDING) {
            return false;
        }
        Complete(request, answer);
        return true;
    });
}

void RedirectFileCalls(ImportRedirection& imports) {
    imports.Redirect<decltype(CreateFileW)>("CreateFileW", OnCreateFile);
    imports.Redirect<decltype(CloseHandle)>("CloseHandle", OnCloseHandle);
    imports.Redirect<decltype(DeviceIoControl)>("DeviceIoControl", OnControl);
    imports.Redirect<decltype(ReadFile)>("ReadFile", OnReadFile);
    imports.Redirect<decltype(WriteFile)>("WriteFile", OnWriteFile);
    imports.Redirect<decltype(CancelIo)>("CancelIo", OnCancelIo);
}

}  // namespace lab::usb
