// The registry back-end of the configuration storage. A path may begin with "HKEY_CURRENT_USER\" or
// "HKEY_LOCAL_MACHINE\"; one without a root lies under the current user.
#pragma once

#include <optional>

#include "Cmn/Common/SConfigurationStorage.h"
#include "platform/RegKey.h"

namespace QuorvelFramework {

class SRegConfigStorage : public SConfigurationStorage {
public:
    using SConfigurationStorage::SConfigurationStorage;

    bool close() override;
    bool isOpen() const override { return m_key.has_value(); }

protected:
    // Closes the key held before, whether or not the new one opens.
    bool open(const std::wstring& path, SStorageMode mode) override;
    bool doGetString(const std::wstring& name, std::wstring& out) override;
    bool doSetString(const std::wstring& name, const std::wstring& text) override;
    bool doGetUInt32(const std::wstring& name, std::uint32_t& out) override;
    bool doSetUInt32(const std::wstring& name, std::uint32_t value) override;
    bool doGetInt32(const std::wstring& name, std::int32_t& out) override;
    bool doSetInt32(const std::wstring& name, std::int32_t value) override;
    bool doGetBinary(const std::wstring& name, std::vector<std::uint8_t>& out) override;
    bool doSetBinary(const std::wstring& name, std::span<const std::uint8_t> bytes) override;

private:
    std::optional<platform::Bytes> read(const std::wstring& name, DWORD type) const;

    std::optional<platform::RegKey> m_key;
};

}  // namespace QuorvelFramework
