#include "platform/Files.h"

#include <algorithm>

#include "platform/Handle.h"
#include "platform/Text.h"

#include <shlobj.h>

namespace platform {
namespace {

DWORD WriteNewFile(const std::filesystem::path& path, ByteView bytes) {
    const FileHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.Get(), bytes.data(), bytes.size(), &written, nullptr) ||
        !FlushFileBuffers(file.Get())) {
        return GetLastError();
    }
    return written == bytes.size() ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

// A reader or a virus scanner that has the old file open makes the rename fail for a moment.
DWORD Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    constexpr int kAttempts = 10;
    constexpr DWORD kPauseMs = 20;
    for (int attempt = 1; !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING); ++attempt) {
        const DWORD error = GetLastError();
        if (attempt == kAttempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return error;
        }
        Sleep(kPauseMs);
    }
    return ERROR_SUCCESS;
}

bool IsForbiddenInName(wchar_t character) {
    return character < L' ' || std::wstring_view(LR"(<>:"/\|?*)").find(character) != std::wstring_view::npos;
}

bool IsDeviceName(std::wstring_view name) {
    const std::wstring stem = ToUpper(Trim(name.substr(0, name.find(L'.'))));
    if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT"))) {
        return stem.back() >= L'1' && stem.back() <= L'9';
    }
    return stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL";
}

}  // namespace

FileContents ReadWholeFile(const std::filesystem::path& path) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size)) {
        return {.error = GetLastError()};
    }
    if (size.QuadPart > MAXLONG) {
        return {.error = ERROR_FILE_TOO_LARGE};
    }
    Bytes bytes(size.LowPart);
    DWORD count = 0;
    if (!ReadFile(file.Get(), bytes.data(), bytes.size(), &count, nullptr)) {
        return {.error = GetLastError()};
    }
    bytes.resize(count);
    return {.bytes = std::move(bytes)};
}

DWORD ReplaceWholeFile(const std::filesystem::path& path, ByteView bytes) {
    // Thread ids are unique across processes, so no two writers share a temporary file.
    const std::filesystem::path temporary = path.native() + L'.' + std::to_wstring(GetCurrentThreadId()) + L".tmp";
    DWORD error = WriteNewFile(temporary, bytes);
    if (error == ERROR_SUCCESS) {
        error = Rename(temporary, path);
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
    }
    return error;
}

DWORD CreateFolders(const std::filesystem::path& path) {
    const int result = SHCreateDirectoryExW(nullptr, std::filesystem::path(path).make_preferred().c_str(), nullptr);
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored) ? ERROR_SUCCESS : result;
}

std::filesystem::path SpecialFolder(int folderId) {
    wchar_t path[MAX_PATH] = {};
    return SHGetSpecialFolderPathW(nullptr, path, folderId, TRUE) ? path : L"";
}

bool IsSafePathComponent(std::wstring_view name) {
    // Windows drops dots and blanks from the end of a name, so ".. " is the parent folder too.
    return !Trim(name, L". ").empty() && std::none_of(name.begin(), name.end(), IsForbiddenInName) &&
           !IsDeviceName(name);
}

bool IsSafeRelativePath(std::wstring_view path) {
    bool namesSomething = false;
    while (!path.empty()) {
        const std::wstring_view component = path.substr(0, path.find_first_of(L"\\/"));
        if (!component.empty() && !IsSafePathComponent(component)) {
            return false;
        }
        if (component.empty() && !namesSomething) {
            return false;  // Starts at a root.
        }
        namesSomething = true;
        path.remove_prefix(std::min(path.size(), component.size() + 1));
    }
    return namesSomething;
}

std::wstring ToSafePathComponent(std::wstring_view name) {
    std::wstring result(name);
    std::replace_if(result.begin(), result.end(), IsForbiddenInName, L'_');
    if (IsSafePathComponent(result)) {
        return result;
    }
    // Windows drops dots and blanks from the end of a name, and with them the prefix's difference: "_.." is "_".
    const size_t kept = result.find_last_not_of(L". ");
    std::fill(result.begin() + static_cast<std::ptrdiff_t>(kept == std::wstring::npos ? 0 : kept + 1), result.end(),
              L'_');
    return IsSafePathComponent(result) ? result : L'_' + result;
}

}  // namespace platform
