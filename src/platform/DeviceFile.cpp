#include "platform/DeviceFile.h"

#include <algorithm>

namespace platform {

FileHandle OpenDeviceFile(const std::wstring& path, DWORD access, DWORD shareMode, DWORD flags) {
    return FileHandle(CreateFileW(path.c_str(), access, shareMode, nullptr, OPEN_EXISTING, flags, nullptr));
}

DeviceAnswer AskDevice(const FileHandle& device, DWORD code, ByteView input, size_t room) {
    Bytes request(input.begin(), input.end());  // The system wants it writable.
    Bytes answer(room);
    DWORD count = 0;
    if (!DeviceIoControl(device.Get(), code, request.data(), request.size(), answer.data(), answer.size(), &count,
                         nullptr)) {
        return {.error = GetLastError()};
    }
    answer.resize(std::min<size_t>(count, room));
    return {.bytes = std::move(answer)};
}

}  // namespace platform
