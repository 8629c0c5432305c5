// Windows' own reading of a path, which the standard library of this toolchain doesn't share: to it "\\server\share"
// has no root name, so a path on a share reads as relative, and one folder joined to it lands in the drive's root.
// Nothing here touches the file system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class PathKind {
    Relative,       // "a\b", ".\b", "b": from the current folder
    DriveRelative,  // "C:b": from the current folder of drive C
    Rooted,         // "\b": from the root of the current folder's drive or share
    DriveAbsolute,  // "C:\b"
    Unc,            // "\\server\share\b"
    Device,         // "\\?\C:\b", "\\?\UNC\server\share\b", "\\.\C:\b": a device's or the system's own name
};

// Slashes count as backslashes, as Windows takes them.
PathKind ReadPathKind(std::wstring_view path);

// Whether the path names one place whatever the current folder is.
bool IsAbsolutePath(std::wstring_view path);

// The path as Windows would take it if the given folder, an absolute one, were the current folder: a drive-relative
// path only on that folder's own drive, a rooted one on its drive or share. Nothing when the path stays relative, or
// when it is empty.
std::optional<std::wstring> ResolvePathFrom(std::wstring_view folder, std::wstring_view path);

}  // namespace platform
