/*
 * Keeps the community in a key under HKEY_CURRENT_USER whose path holds the vendor's name. One
 * reader falls back to the default community for whatever it can't use, the other gives the raw
 * bytes as text and tells a missing value from an empty one. The writer has the same limit of
 * length as the first reader.
 */
#include "search/StoredCommunity.h"

#include "platform/RegKey.h"

namespace search {
namespace {

using platform::RegKey;

constexpr size_t kLongestCommunity = 129;
// 2 * (129 + 1) = 260 bytes.
constexpr size_t kLongestStoredCommunity = sizeof(wchar_t) * (kLongestCommunity + 1);  // In bytes, with its zero

std::wstring CommunityKeyPath(const std::wstring& vendor) {
    return L"Software\\" + vendor + L"\\SNMPCommunityName";
}

}  // namespace

std::wstring ReadCommunityName(const std::wstring& vendor, const std::wstring& valueName) {
    const auto key = RegKey::Open(HKEY_CURRENT_USER, CommunityKeyPath(vendor));
    // A missing key and a failed read both become empty text, so the next line's test covers them
    // too.
    const std::wstring stored = key ? key->ReadText(valueName).value_or(L"") : L"";
    return stored.empty() || stored.size() > kLongestCommunity ? kDefaultCommunity : stored;
}

std::optional<std::wstring> ReadStoredCommunity(const std::wstring& vendor, const std::wstring& valueName) {
    const auto key = RegKey::Open(HKEY_CURRENT_USER, CommunityKeyPath(vendor));
    const auto value = key ? key->Read(valueName) : std::nullopt;
    if (!value || value->data.size() > kLongestStoredCommunity) {
        return std::nullopt;
    }
    std::wstring text;
    for (size_t at = 0; at < value->data.size(); at += sizeof(wchar_t)) {
        const auto low = value->data[at];
        // The bytes 41 00 42 read "AB": the last has no partner and gets a zero high byte.
        const auto high = at + 1 < value->data.size() ? value->data[at + 1] : uint8_t{0};
        const auto character = static_cast<wchar_t>(low | high << 8);
        if (character == L'\0') {
            break;
        }
        text += character;
    }
    return text;
}

LSTATUS WriteCommunityName(const std::wstring& vendor, const std::wstring& valueName, const std::wstring& community) {
    if (community.size() > kLongestCommunity) {
        return ERROR_INVALID_PARAMETER;
    }
    LSTATUS status = ERROR_SUCCESS;
    const auto key = RegKey::Create(HKEY_CURRENT_USER, CommunityKeyPath(vendor), KEY_WRITE, &status);
    if (!key) {
        return status;
    }
    const std::wstring stored = community.empty() ? kDefaultCommunity : community;
    // The default value goes first; if that fails, the named one is left as it was.
    status = key->WriteText(L"", stored);
    return status == ERROR_SUCCESS ? key->WriteText(valueName, stored) : status;
}

}  // namespace search
