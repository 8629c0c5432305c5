// The files and registry values that the library keeps for the user, found without the library's help.
// The lab's Windows is new for each test program, but not for each test: give each test its own names.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Handle.h"

namespace e2e {

// <application data>\<vendor>\NARV
std::filesystem::path NarvFolder(const std::wstring& vendor = L"Quorvel");
std::filesystem::path SavedListPath(const std::wstring& appName, const std::wstring& vendor = L"Quorvel");

// A text value under HKEY_CURRENT_USER\Software.
void StoreSetting(const std::wstring& key, const std::wstring& name, const std::wstring& text);
void StoreCommunity(const std::wstring& communityKey, const std::wstring& community,
                    const std::wstring& vendor = L"Quorvel");

// Makes the folders too.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
// Empty for a missing file.
std::string ReadBytes(const std::filesystem::path& file);

// Opens a file so that nobody else can read or replace it.
[[nodiscard]] platform::FileHandle LockAgainstOthers(const std::filesystem::path& file);
// The same, but others can still read it.
[[nodiscard]] platform::FileHandle LockAgainstWriters(const std::filesystem::path& file);

}  // namespace e2e
