#include "platform/Files.h"

#include <algorithm>

#include "platform/Handle.h"
#include "platform/Text.h"

#include <shlobj.h>

namespace platform {
namespace {

// A temporary file is its writer's while the writer holds a handle to it: from its making to its renaming there is
// always one, and each refuses to share with a handle that would have the file to itself. A writer that died has had
// its handles closed by Windows, and the next replacement of the same file deletes what it left, by opening it for
// itself alone; the file of a writer at work refuses that, and stays. The handle that renames the file has no read or
// write access, so that readers can open the new file at once. The thread id in the name tells writers' files apart,
// since no two live threads share one; a dead thread's id may come again, and its new owner overwrites the file.
constexpr std::wstring_view kTemporarySuffix = L".tmp";

std::filesystem::path TemporaryFileOf(const std::filesystem::path& path) {
    return path.native() + L'.' + std::to_wstring(GetCurrentThreadId()) + std::wstring(kTemporarySuffix);
}

// Whether a name in the folder is that of a temporary file for the file named `name`.
bool IsTemporaryFileOf(std::wstring_view candidate, std::wstring_view name) {
    if (candidate.size() <= name.size() + 1 + kTemporarySuffix.size() || !candidate.starts_with(name) ||
        candidate[name.size()] != L'.' || !candidate.ends_with(kTemporarySuffix)) {
        return false;
    }
    const std::wstring_view id =
        candidate.substr(name.size() + 1, candidate.size() - name.size() - 1 - kTemporarySuffix.size());
    return std::all_of(id.begin(), id.end(), [](wchar_t digit) { return digit >= L'0' && digit <= L'9'; });
}

void DeleteLeftTemporaryFiles(const std::filesystem::path& path) {
    std::error_code error;
    const std::wstring name = path.filename().native();
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        if (IsTemporaryFileOf(entry.path().filename().native(), name)) {
            // Closing it deletes it.
            const FileHandle left(CreateFileW(entry.path().c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                              FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        }
    }
}

DWORD WriteAll(HANDLE file, ByteView bytes) {
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), bytes.size(), &written, nullptr) || !FlushFileBuffers(file)) {
        return GetLastError();
    }
    return written == bytes.size() ? ERROR_SUCCESS : ERROR_DISK_FULL;
}

// A reader or a virus scanner that has the old file open makes the rename fail for a moment.
DWORD RenameOpenFile(HANDLE file, const std::filesystem::path& to) {
    constexpr int kAttempts = 10;
    constexpr DWORD kPauseMs = 20;
    const std::wstring& name = to.native();
    std::vector<uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(name.size()) * DWORD{sizeof(wchar_t)};
    std::copy(name.begin(), name.end(), rename->FileName);
    for (int attempt = 1; !SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
         ++attempt) {
        const DWORD error = GetLastError();
        if (attempt == kAttempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return error;
        }
        Sleep(kPauseMs);
    }
    return ERROR_SUCCESS;
}

void DeleteOnClose(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition));
}

// Gives a Win32 error number.
DWORD WriteAndRename(const std::filesystem::path& path, ByteView bytes) {
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const std::filesystem::path temporary = TemporaryFileOf(path);
    FileHandle writer(CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!writer) {
        return GetLastError();
    }
    DWORD error = WriteAll(writer.Get(), bytes);
    const FileHandle renamer(CreateFileW(temporary.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!renamer) {
        error = GetLastError();
        DeleteFileW(temporary.c_str());
        return error;
    }
    writer.Reset();
    if (error == ERROR_SUCCESS) {
        error = RenameOpenFile(renamer.Get(), path);
    }
    if (error != ERROR_SUCCESS) {
        DeleteOnClose(renamer.Get());
    }
    return error;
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
    const DWORD error = WriteAndRename(path, bytes);
    if (error == ERROR_SUCCESS) {
        DeleteLeftTemporaryFiles(path);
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
