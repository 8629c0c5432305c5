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
// since no two live threads share one. A dead thread's id may come again: its new owner makes a file of another name,
// since what is in the way is opened by nobody but the sweep, which deletes only a plain file, never a link.
constexpr std::wstring_view kTemporarySuffix = L".tmp";

// Another try gets another name, since a file that is in the way may be a link, which must not be written through.
std::filesystem::path TemporaryFileOf(const std::filesystem::path& path, int attempt) {
    const std::wstring tried = attempt == 0 ? L"" : std::to_wstring(attempt);
    return path.native() + L'.' + std::to_wstring(GetCurrentThreadId()) + tried + std::wstring(kTemporarySuffix);
}

std::wstring FinalPathOf(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

enum class EntryKind { File, Folder };

// Whether the handle is that of the very entry of that name in the folder, of that kind, and no link. Windows opens a
// link itself with FILE_FLAG_OPEN_REPARSE_POINT and marks it; Wine opens what a Unix link points to whatever the
// flag, marks nothing, and gives the target's path, which is what tells it from the link's.
bool IsPlainEntryNamed(HANDLE entry, HANDLE folder, std::wstring_view name, EntryKind kind) {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof(tag)) ||
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
        ((tag.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != (kind == EntryKind::Folder)) {
        return false;
    }
    const std::wstring folderPath = FinalPathOf(folder);
    return !folderPath.empty() && ToUpper(FinalPathOf(entry)) == ToUpper(folderPath + L'\\' + std::wstring(name));
}

bool IsSameFile(HANDLE one, HANDLE other) {
    BY_HANDLE_FILE_INFORMATION first{};
    BY_HANDLE_FILE_INFORMATION second{};
    return GetFileInformationByHandle(one, &first) && GetFileInformationByHandle(other, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber && first.nFileIndexHigh == second.nFileIndexHigh &&
           first.nFileIndexLow == second.nFileIndexLow;
}

void DeleteOnClose(HANDLE file) {
    FILE_DISPOSITION_INFO disposition{.DeleteFile = TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition));
}

// Deletes a file that nobody holds, unless it is a link: neither it nor what it points to goes.
void DeleteUnlessLinked(const std::filesystem::path& folderPath, HANDLE folder, std::wstring_view name) {
    const FileHandle file(CreateFileW((folderPath / name).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file && IsPlainEntryNamed(file.Get(), folder, name, EntryKind::File)) {
        // Closing it deletes it.
        DeleteOnClose(file.Get());
    }
}

FileHandle OpenFolder(const std::filesystem::path& folder) {
    return FileHandle(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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
    const FileHandle folder = OpenFolder(path.parent_path());
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        if (folder && IsTemporaryFileOf(entry.path().filename().native(), name)) {
            DeleteUnlessLinked(path.parent_path(), folder.Get(), entry.path().filename().native());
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

// A reader or a virus scanner that has the old file open makes the rename fail for a moment. So does a user who may
// not replace the file: both give ERROR_ACCESS_DENIED.
DWORD RenameOpenFile(HANDLE file, const std::filesystem::path& to, IfInUse ifInUse) {
    constexpr int kAttemptsWhileInUse = 10;
    constexpr DWORD kPauseMs = 20;
    const int attempts = ifInUse == IfInUse::Wait ? kAttemptsWhileInUse : 1;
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
        if (attempt >= attempts || (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)) {
            return error;
        }
        Sleep(kPauseMs);
    }
    return ERROR_SUCCESS;
}

// A new file that nothing else has a name for: one that is in the way, such as a dead writer's or a link that someone
// put there, is never opened.
FileHandle CreateTemporaryFile(const std::filesystem::path& path, std::filesystem::path& temporary) {
    constexpr int kAttempts = 10;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temporary = TemporaryFileOf(path, attempt);
        FileHandle writer(CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (writer || GetLastError() != ERROR_FILE_EXISTS) {
            return writer;
        }
    }
    return FileHandle();
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Gives a Win32 error number.
DWORD WriteAndRename(const std::filesystem::path& path, ByteView bytes, IfInUse ifInUse) {
    if (ifInUse == IfInUse::Fail) {
        if (const DWORD refused = CheckReplaceable(path); refused != ERROR_SUCCESS) {
            return refused;
        }
    }
    std::filesystem::path temporary;
    FileHandle writer = CreateTemporaryFile(path, temporary);
    if (!writer) {
        return GetLastError();
    }
    DWORD error = WriteAll(writer.Get(), bytes);
    // Whoever may delete the file may also have put another, or a link, under its name meanwhile.
    const FileHandle renamer(CreateFileW(temporary.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!renamer || !IsSameFile(writer.Get(), renamer.Get())) {
        error = renamer ? ERROR_FILE_EXISTS : GetLastError();
        DeleteOnClose(writer.Get());
        return error;
    }
    writer.Reset();
    if (error == ERROR_SUCCESS) {
        error = RenameOpenFile(renamer.Get(), path, ifInUse);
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

FileContents ReadWholeFile(const std::filesystem::path& path, size_t maxBytes) {
    const FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size)) {
        return {.error = GetLastError()};
    }
    if (size.QuadPart < 0 || static_cast<uint64_t>(size.QuadPart) > std::min<uint64_t>(maxBytes, MAXLONG)) {
        return {.error = ERROR_FILE_TOO_LARGE};
    }
    // A file that grows meanwhile is read up to the size that was checked.
    Bytes bytes(size.LowPart);
    DWORD count = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr)) {
        return {.error = GetLastError()};
    }
    bytes.resize(count);
    return {.bytes = std::move(bytes)};
}

DWORD ReplaceWholeFile(const std::filesystem::path& path, ByteView bytes, IfInUse ifInUse) {
    const DWORD error = WriteAndRename(path, bytes, ifInUse);
    if (error == ERROR_SUCCESS) {
        DeleteLeftTemporaryFiles(path);
    }
    return error;
}

DWORD CheckReplaceable(const std::filesystem::path& path) {
    const FileHandle file(
        CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file) {
        return ERROR_SUCCESS;
    }
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ERROR_SUCCESS : error;
}

namespace {

FileHandle HoldPlainFolderFor(const std::filesystem::path& folder, DWORD access) {
    const FileHandle parent = OpenFolder(folder.parent_path());
    // Without sharing its deletion, so that nobody can rename it, or put another in its place, meanwhile.
    FileHandle own(CreateFileW(folder.c_str(), access | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                               nullptr));
    if (!parent || !own || !IsPlainEntryNamed(own.Get(), parent.Get(), folder.filename().native(), EntryKind::Folder)) {
        return FileHandle();
    }
    return own;
}

}  // namespace

FileHandle HoldPlainFolder(const std::filesystem::path& folder) {
    return HoldPlainFolderFor(folder, 0);
}

void DeleteFilesAndFolder(const std::filesystem::path& folder, std::span<const std::wstring_view> names) {
    const FileHandle own = HoldPlainFolderFor(folder, DELETE);
    if (!own) {
        return;
    }
    for (const std::wstring_view name : names) {
        DeleteUnlessLinked(folder, own.Get(), name);
    }
    // Fails for a folder that isn't empty.
    DeleteOnClose(own.Get());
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
