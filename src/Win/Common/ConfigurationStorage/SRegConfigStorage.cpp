#include "Win/Common/ConfigurationStorage/SRegConfigStorage.h"

#include <algorithm>
#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/SString.h"

namespace QuorvelFramework {
namespace {

constexpr std::size_t kMaxValueSize = 2048;
constexpr wchar_t kReadFailure[] = L"Cannot get registry value";

struct KeyPath {
    HKEY root;
    std::wstring subKey;
};

KeyPath SplitPath(const std::wstring& path) {
    const std::pair<std::wstring_view, HKEY> roots[] = {
        {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    };
    for (const auto& [name, root] : roots) {
        if (FindSubstringNoCase(path, name) == path.data()) {
            return {root, path.substr(std::min(path.size(), name.size() + 1))};
        }
    }
    return {HKEY_CURRENT_USER, path};
}

}  // namespace

bool SRegConfigStorage::open(const std::wstring& path, SStorageMode mode) {
    const auto [root, subKey] = SplitPath(path);
    const REGSAM access =
        (Allows(mode, SStorageMode::Read) ? KEY_READ : 0) | (Allows(mode, SStorageMode::Write) ? KEY_WRITE : 0);
    m_key = platform::RegKey::Open(root, subKey, access);
    if (!m_key && mode != SStorageMode::Read) {
        m_key = platform::RegKey::Create(root, subKey, access);
    }
    return isOpen();
}

bool SRegConfigStorage::close() {
    m_key.reset();
    return true;
}

std::optional<platform::Bytes> SRegConfigStorage::read(const std::wstring& name, DWORD type) const {
    auto value = m_key ? m_key->Read(name) : std::nullopt;
    if (!value || value->type != type || value->data.size() > kMaxValueSize) {
        return std::nullopt;
    }
    return std::move(value->data);
}

bool SRegConfigStorage::doGetString(const std::wstring& name, std::wstring& out) {
    const auto bytes = read(name, REG_SZ);
    if (!bytes) {
        kCommonLog.warn(kReadFailure);
        return false;
    }
    // Whoever wrote the value need not have terminated it.
    const std::wstring_view text(reinterpret_cast<const wchar_t*>(bytes->data()), bytes->size() / sizeof(wchar_t));
    out = text.substr(0, text.find(L'\0'));
    return true;
}

bool SRegConfigStorage::doSetString(const std::wstring& name, const std::wstring& text) {
    return m_key && m_key->WriteText(name, text) == ERROR_SUCCESS;
}

bool SRegConfigStorage::doGetUInt32(const std::wstring& name, std::uint32_t& out) {
    const auto number = m_key ? m_key->ReadNumber(name) : std::nullopt;
    if (!number) {
        kCommonLog.warn(kReadFailure);
        return false;
    }
    out = *number;
    return true;
}

bool SRegConfigStorage::doSetUInt32(const std::wstring& name, std::uint32_t value) {
    return m_key && m_key->WriteNumber(name, value) == ERROR_SUCCESS;
}

bool SRegConfigStorage::doGetInt32(const std::wstring& name, std::int32_t& out) {
    std::uint32_t number = 0;
    if (!doGetUInt32(name, number)) {
        return false;
    }
    out = static_cast<std::int32_t>(number);
    return true;
}

bool SRegConfigStorage::doSetInt32(const std::wstring& name, std::int32_t value) {
    return doSetUInt32(name, static_cast<std::uint32_t>(value));
}

bool SRegConfigStorage::doGetBinary(const std::wstring& name, std::vector<std::uint8_t>& out) {
    auto bytes = read(name, REG_BINARY);
    if (!bytes) {
        kCommonLog.warn(kReadFailure);
        return false;
    }
    out = std::move(*bytes);
    return true;
}

bool SRegConfigStorage::doSetBinary(const std::wstring& name, std::span<const std::uint8_t> bytes) {
    return m_key && m_key->Write(name, REG_BINARY, bytes) == ERROR_SUCCESS;
}

}  // namespace QuorvelFramework
