// Whole files read and replaced, and the folders that stored files live in. Errors are Win32 error numbers.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/Bytes.h"
#include "platform/Handle.h"
#include "platform/Windows.h"

namespace platform {

struct FileContents {
    DWORD error = ERROR_SUCCESS;
    Bytes bytes;

    explicit operator bool() const { return error == ERROR_SUCCESS; }

    // A missing file may be made anew; one that is there but can't be read must be left alone.
    bool IsMissing() const { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }
};

// A file larger than `maxBytes` fails with ERROR_FILE_TOO_LARGE before anything is read or allocated: each caller
// gives the most that it can afford to hold and to work through.
FileContents ReadWholeFile(const std::filesystem::path& path, size_t maxBytes);

// What a replacement does about an old file that someone has open: a reader or a virus scanner lets it go in a moment.
enum class IfInUse {
    Wait,
    // For a writer that holds a lock that others wait for: it tries the rename once, and checks first whether the
    // file can be replaced at all, so that a refusal costs no temporary file.
    Fail,
};

// Writes a temporary file beside `path` and renames it, so that a failure or a crash leaves the old file whole. Once it
// has succeeded, no temporary file of `path` is left but those that other writers are writing at that moment.
[[nodiscard]] DWORD ReplaceWholeFile(const std::filesystem::path& path, ByteView bytes,
                                     IfInUse ifInUse = IfInUse::Wait);

// Whether the file can be replaced now, which only its opening for deletion tells: a missing one can. Gives
// ERROR_ACCESS_DENIED where the user may not delete it, such as another user's file in a shared folder, and
// ERROR_SHARING_VIOLATION while someone has it open without sharing its deletion.
[[nodiscard]] DWORD CheckReplaceable(const std::filesystem::path& path);

// The folder, held so that nobody can rename or replace it while the handle is open. Invalid when it is a link or
// can't be opened: what is written below a link lands wherever the link points.
FileHandle HoldPlainFolder(const std::filesystem::path& folder);

// Deletes those of the named files in the folder that nobody holds open, and then the folder if that empties it. No
// link is deleted or followed, the folder's own name included.
void DeleteFilesAndFolder(const std::filesystem::path& folder, std::span<const std::wstring_view> names);

// Makes a folder and those above it; one that exists is no error.
[[nodiscard]] DWORD CreateFolders(const std::filesystem::path& path);

// The shell's folder for a CSIDL value, made if it is missing; empty when there is none.
std::filesystem::path SpecialFolder(int folderId);

// Whether a text from outside names one file or folder and nothing else: no separator, wildcard, drive or device
// name, and not just dots.
bool IsSafePathComponent(std::wstring_view name);

// Whether such a text stays strictly below the folder that it is appended to. It may name subfolders.
bool IsSafeRelativePath(std::wstring_view path);

// The text as one safe component. One that is safe already stays as it is.
std::wstring ToSafePathComponent(std::wstring_view name);

}  // namespace platform
