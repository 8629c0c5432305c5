// An open registry key, and its values read within the lengths that the registry reports.
#pragma once

#include <optional>
#include <string>

#include "platform/Bytes.h"
#include "platform/UniqueResource.h"
#include "platform/Windows.h"

namespace platform {

class RegKey {
public:
    struct Value {
        DWORD type = REG_NONE;
        Bytes data;
    };

    // Both give nothing on failure, and the reason in `status` if that is wanted.
    static std::optional<RegKey> Open(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ,
                                      LSTATUS* status = nullptr);
    static std::optional<RegKey> Create(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ | KEY_WRITE,
                                        LSTATUS* status = nullptr);

    // Takes over a key that something else has opened.
    explicit RegKey(HKEY key) : m_key(key) {}

    HKEY Get() const { return m_key.Get(); }

    // Nothing when the value is missing or of another type. A text ends at its first zero, if it has one.
    std::optional<Value> Read(const std::wstring& name) const;
    std::optional<std::wstring> ReadText(const std::wstring& name) const;
    std::optional<DWORD> ReadNumber(const std::wstring& name) const;

    [[nodiscard]] LSTATUS Write(const std::wstring& name, DWORD type, ByteView data) const;
    [[nodiscard]] LSTATUS WriteText(const std::wstring& name, const std::wstring& text) const;
    [[nodiscard]] LSTATUS WriteNumber(const std::wstring& name, DWORD number) const;

private:
    static std::optional<RegKey> Adopt(HKEY key, LSTATUS result, LSTATUS* status);

    Unique<HKEY, RegCloseKey> m_key;
};

}  // namespace platform
