#include "search/StoredCommunity.h"

#include "platform/RegKey.h"

namespace search {
namespace {

using platform::RegKey;

constexpr size_t kLongestCommunity = 129;

std::wstring CommunityKeyPath(const std::wstring& vendor) {
    return L"Software\\" + vendor + L"\\SNMPCommunityName";
}

}  // namespace

std::wstring ReadCommunityName(const std::wstring& vendor, const std::wstring& valueName) {
    const auto key = RegKey::Open(HKEY_CURRENT_USER, CommunityKeyPath(vendor));
    const std::wstring stored = key ? key->ReadText(valueName).value_or(L"") : L"";
    return stored.empty() || stored.size() > kLongestCommunity ? kDefaultCommunity : stored;
}

LSTATUS WriteCommunityName(const std::wstring& vendor, const std::wstring& valueName, const std::wstring& community) {
    LSTATUS status = ERROR_SUCCESS;
    const auto key = RegKey::Create(HKEY_CURRENT_USER, CommunityKeyPath(vendor), KEY_WRITE, &status);
    if (!key) {
        return status;
    }
    const std::wstring stored = community.empty() ? kDefaultCommunity : community;
    status = key->WriteText(L"", stored);
    return status == ERROR_SUCCESS ? key->WriteText(valueName, stored) : status;
}

}  // namespace search
