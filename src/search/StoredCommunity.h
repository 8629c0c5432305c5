// The SNMP community that the user keeps in the registry: for each vendor, one value for each host application.
#pragma once

#include <string>

#include "platform/Windows.h"

namespace search {

inline constexpr wchar_t kDefaultCommunity[] = L"public";

// Hosts pass the name of a registry value, not the community itself; the empty name is the key's default value.
// "public" when the value is missing, empty, or longer than 129 characters.
std::wstring ReadCommunityName(const std::wstring& vendor, const std::wstring& valueName);

// Writes the key's default value and the named one. An empty community is stored as "public".
[[nodiscard]] LSTATUS WriteCommunityName(const std::wstring& vendor, const std::wstring& valueName,
                                         const std::wstring& community);

}  // namespace search
