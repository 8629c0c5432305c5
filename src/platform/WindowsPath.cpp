#include "platform/WindowsPath.h"

#include <algorithm>

namespace platform {
namespace {

constexpr size_t kNowhere = std::wstring_view::npos;
constexpr std::wstring_view kSeparators = L"\\/";
constexpr std::wstring_view kVerbatimUnc = L"UNC";
constexpr size_t kDriveLength = 2;   // "C:"
constexpr size_t kPrefixLength = 4;  // "\\?\", "\\.\"

bool IsSeparator(wchar_t letter) {
    return letter == L'\\' || letter == L'/';
}

bool IsAsciiLetter(wchar_t letter) {
    return (letter >= L'A' && letter <= L'Z') || (letter >= L'a' && letter <= L'z');
}

wchar_t AsciiUpper(wchar_t letter) {
    return letter >= L'a' && letter <= L'z' ? letter - L'a' + L'A' : letter;
}

bool HasDrive(std::wstring_view path) {
    return path.size() >= kDriveLength && IsAsciiLetter(path[0]) && path[1] == L':';
}

bool IsUncName(std::wstring_view name) {
    return name.size() == kVerbatimUnc.size() &&
           std::equal(name.begin(), name.end(), kVerbatimUnc.begin(),
                      [](wchar_t one, wchar_t other) { return AsciiUpper(one) == other; });
}

// The end of the component that starts at `from`.
size_t ComponentEnd(std::wstring_view path, size_t from) {
    return std::min(path.size(), path.find_first_of(kSeparators, std::min(path.size(), from)));
}

// The length of what a rooted path keeps of an absolute one: its drive, its server and share, or its device.
size_t RootLength(std::wstring_view path) {
    switch (ReadPathKind(path)) {
        case PathKind::DriveAbsolute:
            return kDriveLength;
        case PathKind::Unc:
            return ComponentEnd(path, ComponentEnd(path, 2) + 1);
        case PathKind::Device: {
            const size_t first = ComponentEnd(path, kPrefixLength);
            const bool isShare = IsUncName(path.substr(kPrefixLength, first - kPrefixLength));
            return isShare ? ComponentEnd(path, ComponentEnd(path, first + 1) + 1) : first;
        }
        default:
            return 0;
    }
}

std::wstring Joined(std::wstring_view folder, std::wstring_view relative) {
    std::wstring joined(folder);
    if (!joined.empty() && !IsSeparator(joined.back())) {
        joined += L'\\';
    }
    // Below a verbatim folder a slash would be a letter of a name.
    const size_t from = joined.size();
    joined += relative;
    std::replace(joined.begin() + static_cast<std::ptrdiff_t>(from), joined.end(), L'/', L'\\');
    return joined;
}

}  // namespace

PathKind ReadPathKind(std::wstring_view path) {
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        const bool isDevice =
            path.size() >= kPrefixLength && (path[2] == L'?' || path[2] == L'.') && IsSeparator(path[3]);
        return isDevice ? PathKind::Device : PathKind::Unc;
    }
    if (!path.empty() && IsSeparator(path[0])) {
        return PathKind::Rooted;
    }
    if (HasDrive(path)) {
        return path.size() > kDriveLength && IsSeparator(path[kDriveLength]) ? PathKind::DriveAbsolute
                                                                             : PathKind::DriveRelative;
    }
    return PathKind::Relative;
}

bool IsAbsolutePath(std::wstring_view path) {
    const PathKind kind = ReadPathKind(path);
    return kind == PathKind::DriveAbsolute || kind == PathKind::Unc || kind == PathKind::Device;
}

std::optional<std::wstring> ResolvePathFrom(std::wstring_view folder, std::wstring_view path) {
    if (path.empty()) {
        return std::nullopt;
    }
    if (IsAbsolutePath(path)) {
        return std::wstring(path);
    }
    if (!IsAbsolutePath(folder)) {
        return std::nullopt;
    }
    switch (ReadPathKind(path)) {
        case PathKind::Relative:
            return Joined(folder, path);
        case PathKind::Rooted:
            return Joined(folder.substr(0, RootLength(folder)), path.substr(1));
        case PathKind::DriveRelative: {
            const bool sameDrive =
                ReadPathKind(folder) == PathKind::DriveAbsolute && AsciiUpper(folder[0]) == AsciiUpper(path[0]);
            return sameDrive ? std::optional(Joined(folder, path.substr(kDriveLength))) : std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace platform
