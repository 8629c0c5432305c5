#include "platform/RegKey.h"

#include <algorithm>
#include <array>

namespace platform {

std::optional<RegKey> RegKey::Adopt(HKEY key, LSTATUS result, LSTATUS* status) {
    if (status != nullptr) {
        *status = result;
    }
    if (result != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return RegKey(key);
}

std::optional<RegKey> RegKey::Open(HKEY parent, const std::wstring& path, REGSAM access, LSTATUS* status) {
    HKEY key = nullptr;
    const LSTATUS result = RegOpenKeyExW(parent, path.c_str(), 0, access, &key);
    return Adopt(key, result, status);
}

std::optional<RegKey> RegKey::Create(HKEY parent, const std::wstring& path, REGSAM access, LSTATUS* status) {
    HKEY key = nullptr;
    const LSTATUS result =
        RegCreateKeyExW(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
    return Adopt(key, result, status);
}

std::optional<RegKey::Value> RegKey::Read(const std::wstring& name) const {
    constexpr DWORD kUsualSize = 256;
    Value value;
    DWORD size = kUsualSize;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        value.data.resize(size);
        status = RegQueryValueExW(Get(), name.c_str(), nullptr, &value.type, value.data.data(), &size);
    }
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    value.data.resize(size);
    return value;
}

std::optional<std::wstring> RegKey::ReadText(const std::wstring& name) const {
    const auto value = Read(name);
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    const auto* begin = reinterpret_cast<const wchar_t*>(value->data.data());
    return std::wstring(begin, std::find(begin, begin + value->data.size() / sizeof(wchar_t), L'\0'));
}

std::optional<DWORD> RegKey::ReadNumber(const std::wstring& name) const {
    const auto value = Read(name);
    if (!value || value->type != REG_DWORD || value->data.size() != sizeof(DWORD)) {
        return std::nullopt;
    }
    return LoadLittleEndian<DWORD>(value->data.data());
}

LSTATUS RegKey::Write(const std::wstring& name, DWORD type, ByteView data) const {
    return RegSetValueExW(Get(), name.c_str(), 0, type, data.data(), data.size());
}

LSTATUS RegKey::WriteText(const std::wstring& name, const std::wstring& text) const {
    return Write(name, REG_SZ, AsBytes(std::wstring_view(text.c_str(), text.size() + 1)));
}

LSTATUS RegKey::WriteNumber(const std::wstring& name, DWORD number) const {
    std::array<uint8_t, sizeof(number)> bytes{};
    StoreLittleEndian(bytes.data(), number);
    return Write(name, REG_DWORD, bytes);
}

}  // namespace platform
