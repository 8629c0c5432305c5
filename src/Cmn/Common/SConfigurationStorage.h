// Texts and 32-bit numbers under one key of a store, each kept plain or encoded through a crypto provider. A back-end
// overrides the virtual operations; the base class fails them all. One thread uses a storage at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Cmn/Common/SCryptoProvider.h"
#include "Cmn/Common/SNoncopyable.h"
#include "Cmn/Common/SSP.h"

namespace QuorvelFramework {

enum class SStorageMode : std::uint32_t { Read = 1, Write = 2, ReadWrite = 3 };

constexpr bool Allows(SStorageMode mode, SStorageMode access) {
    return (static_cast<std::uint32_t>(mode) & static_cast<std::uint32_t>(access)) != 0;
}

enum class SValueForm { Plain, Encoded };

class SConfigurationStorage : SNoncopyable {
public:
    // Without a provider only plain values can be read and written.
    explicit SConfigurationStorage(SSP<SCryptoProvider> crypto);
    virtual ~SConfigurationStorage() = default;

    // Every mode but Read creates a missing key.
    bool openWithMode(const std::wstring& path, SStorageMode mode);
    virtual bool close() { return false; }
    virtual bool isOpen() const { return false; }

    // A failed read leaves `out` as it was, and a failed write the stored value.
    bool getString(const std::wstring& name, std::wstring& out, SValueForm form = SValueForm::Plain);
    bool getUInt32(const std::wstring& name, std::uint32_t& out, SValueForm form = SValueForm::Plain);
    bool setString(const std::wstring& name, const std::wstring& text, SValueForm form = SValueForm::Plain);
    bool setUInt32(const std::wstring& name, std::uint32_t value, SValueForm form = SValueForm::Plain);

protected:
    virtual bool open(const std::wstring& /*path*/, SStorageMode /*mode*/) { return false; }
    virtual bool doGetString(const std::wstring& /*name*/, std::wstring& /*out*/) { return false; }
    virtual bool doSetString(const std::wstring& /*name*/, const std::wstring& /*text*/) { return false; }
    virtual bool doGetUInt32(const std::wstring& /*name*/, std::uint32_t& /*out*/) { return false; }
    virtual bool doSetUInt32(const std::wstring& /*name*/, std::uint32_t /*value*/) { return false; }
    virtual bool doGetInt32(const std::wstring& /*name*/, std::int32_t& /*out*/) { return false; }
    virtual bool doSetInt32(const std::wstring& /*name*/, std::int32_t /*value*/) { return false; }
    virtual bool doGetBinary(const std::wstring& /*name*/, std::vector<std::uint8_t>& /*out*/) { return false; }
    virtual bool doSetBinary(const std::wstring& /*name*/, std::span<const std::uint8_t> /*bytes*/) { return false; }

private:
    // Why the value may not be accessed, or null when it may.
    const wchar_t* findObstacle(const std::wstring& name, SStorageMode access) const;
    bool doReadAndDecodeData(const std::wstring& name, std::vector<std::uint8_t>& out);
    bool doEncodeAndSetData(const std::wstring& name, std::span<const std::uint8_t> bytes);

    SSP<SCryptoProvider> m_crypto;
    SStorageMode m_accessFlags = SStorageMode::Read;
};

}  // namespace QuorvelFramework
