// The SNMP community that the user keeps in the registry: for each vendor, one value for each host application.
#pragma once

#include <optional>
#include <string>

#include "platform/Windows.h"

namespace search {

inline constexpr wchar_t kDefaultCommunity[] = L"public";

// Hosts pass the name of a registry value, not the community itself; the empty name is the key's default value.
// "public" when the value is missing, empty, or longer than 129 characters.
std::wstring ReadCommunityName(const std::wstring& vendor, const std::wstring& valueName);

// The stored value as the device-data calls read it: whatever its type, its bytes are UTF-16 text up to the first zero,
// and an odd last byte is a character of its own. So a REG_DWORD of 0x37 reads "7", a REG_MULTI_SZ its first text,
// and an empty value the empty community. Nothing when the key or the value is missing, or the value has more than
// 260 bytes.
std::optional<std::wstring> ReadStoredCommunity(const std::wstring& vendor, const std::wstring& valueName);

// Writes the key's default value and the named one. An empty community is stored as "public". One longer than 129
// characters, which neither reader would take, is not stored: ERROR_INVALID_PARAMETER, and the stored one stays.
[[nodiscard]] LSTATUS WriteCommunityName(const std::wstring& vendor, const std::wstring& valueName,
                                         const std::wstring& community);

}  // namespace search
