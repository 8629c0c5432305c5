/*
 * Works out where the library keeps a user's files and settings, and reads, writes or locks them
 * directly. Storing, writing and locking go through Require, so a step that fails ends the test
 * with an exception that names it. The paths nest: the saved list lies in a folder per application
 * inside the vendor's NARV folder.
 */
#include "e2e/support/Profile.h"

#include <stdexcept>

#include "platform/Files.h"
#include "platform/RegKey.h"

#include <shlobj.h>

namespace e2e {
namespace {

void Require(bool done, const char* step) {
    if (!done) {
        throw std::runtime_error(std::string("the test could not ") + step);
    }
}

// The file must exist already. `sharing` is what others may still do with it, and that holds for
// as long as the returned handle is open.
platform::FileHandle Lock(const std::filesystem::path& file, DWORD sharing) {
    platform::FileHandle handle(CreateFileW(file.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr));
    Require(static_cast<bool>(handle), "lock a file");
    return handle;
}

}  // namespace

std::filesystem::path NarvFolder(const std::wstring& vendor) {
    return platform::SpecialFolder(CSIDL_APPDATA) / vendor / L"NARV";
}

std::filesystem::path SavedListPath(const std::wstring& appName, const std::wstring& vendor) {
    return NarvFolder(vendor) / appName / L"devices.xml";
}

void StoreSetting(const std::wstring& key, const std::wstring& name, const std::wstring& text) {
    const auto opened = platform::RegKey::Create(HKEY_CURRENT_USER, L"Software\\" + key);
    Require(opened && opened->WriteText(name, text) == ERROR_SUCCESS, "store a setting");
}

// With the vendor Quorvel, the value named `communityKey` goes under
// Software\Quorvel\SNMPCommunityName.
void StoreCommunity(const std::wstring& communityKey, const std::wstring& community, const std::wstring& vendor) {
    StoreSetting(vendor + L"\\SNMPCommunityName", communityKey, community);
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
    // The folders come first, as a file can't be created in a folder that is missing.
    Require(platform::CreateFolders(file.parent_path()) == ERROR_SUCCESS &&
                platform::ReplaceWholeFile(file, platform::AsBytes(bytes)) == ERROR_SUCCESS,
            "write a file");
}

std::string ReadBytes(const std::filesystem::path& file) {
    return std::string(platform::AsText(platform::ReadWholeFile(file, MAXLONG).bytes));
}

platform::FileHandle LockAgainstOthers(const std::filesystem::path& file) {
    return Lock(file, 0);
}

platform::FileHandle LockAgainstWriters(const std::filesystem::path& file) {
    // Sharing for writing and deleting stays refused, so replacing the file fails too.
    return Lock(file, FILE_SHARE_READ);
}

}  // namespace e2e
