#include "Cmn/Common/SConfigurationStorage.h"

#include <array>
#include <utility>

#include "Cmn/Common/SLogger.h"
#include "Cmn/Common/TextConversion.h"
#include "platform/Bytes.h"

namespace QuorvelFramework {

SConfigurationStorage::SConfigurationStorage(SSP<SCryptoProvider> crypto) : m_crypto(std::move(crypto)) {}

bool SConfigurationStorage::openWithMode(const std::wstring& path, SStorageMode mode) {
    m_accessFlags = mode;
    return open(path, mode);
}

bool SConfigurationStorage::getString(const std::wstring& name, std::wstring& out, SValueForm form) {
    if (const wchar_t* const obstacle = findObstacle(name, SStorageMode::Read)) {
        kCommonLog.error(obstacle);
        return false;
    }
    std::wstring text;
    bool found = false;
    if (form == SValueForm::Plain) {
        found = doGetString(name, text);
    } else {
        platform::Bytes bytes;
        if (!doReadAndDecodeData(name, bytes)) {
            return false;
        }
        const std::string_view utf8 = platform::AsText(bytes);
        found = UTF8ToWide(text, utf8.substr(0, utf8.find('\0')));
    }
    if (!found) {
        kCommonLog.error(L"Cannot get value for the %ts key", name);
        return false;
    }
    if (form == SValueForm::Encoded) {
        kCommonLog.trace(L"getString had success");
    }
    out = std::move(text);
    return true;
}

bool SConfigurationStorage::getUInt32(const std::wstring& name, std::uint32_t& out, SValueForm form) {
    if (const wchar_t* const obstacle = findObstacle(name, SStorageMode::Read)) {
        kCommonLog.error(obstacle);
        return false;
    }
    if (form == SValueForm::Plain) {
        return doGetUInt32(name, out);
    }
    platform::Bytes bytes;
    if (!doReadAndDecodeData(name, bytes)) {
        return false;
    }
    if (bytes.size() != sizeof(out)) {
        kCommonLog.error(L"Decoded type is greater than 32 bits");
        return false;
    }
    out = platform::LoadBigEndian<std::uint32_t>(bytes.data());
    kCommonLog.trace(L"Get 32 bits number had success");
    return true;
}

bool SConfigurationStorage::setString(const std::wstring& name, const std::wstring& text, SValueForm form) {
    if (const wchar_t* const obstacle = findObstacle(name, SStorageMode::Write)) {
        kCommonLog.error(obstacle);
        return false;
    }
    if (form == SValueForm::Plain) {
        if (!doSetString(name, text)) {
            return false;
        }
        kCommonLog.trace(L"Set string had success");
        return true;
    }
    std::string utf8;
    if (!WideToUTF8(utf8, text)) {
        kCommonLog.error(L"Problems with encode data");
        return false;
    }
    utf8.push_back('\0');
    if (!doEncodeAndSetData(name, platform::AsBytes(utf8))) {
        return false;
    }
    kCommonLog.trace(L"setString had success");
    return true;
}

bool SConfigurationStorage::setUInt32(const std::wstring& name, std::uint32_t value, SValueForm form) {
    if (const wchar_t* const obstacle = findObstacle(name, SStorageMode::Write)) {
        kCommonLog.error(obstacle);
        return false;
    }
    if (form == SValueForm::Plain) {
        return doSetUInt32(name, value);
    }
    std::array<std::uint8_t, sizeof(value)> bytes{};
    platform::StoreBigEndian(bytes.data(), value);
    if (!doEncodeAndSetData(name, bytes)) {
        return false;
    }
    kCommonLog.trace(L"Set Long had success");
    return true;
}

const wchar_t* SConfigurationStorage::findObstacle(const std::wstring& name, SStorageMode access) const {
    if (!isOpen() || name.empty()) {
        return L"Key name is empty or object is invalid";
    }
    if (!Allows(m_accessFlags, access)) {
        return access == SStorageMode::Read ? L"Read operation is prohibited" : L"Write operation is prohibited";
    }
    return nullptr;
}

bool SConfigurationStorage::doReadAndDecodeData(const std::wstring& name, std::vector<std::uint8_t>& out) {
    platform::Bytes encoded;
    if (!doGetBinary(name, encoded)) {
        kCommonLog.error(L"Problem with getting the %ts value", name);
        return false;
    }
    return m_crypto && m_crypto->decodeData(encoded, out);
}

bool SConfigurationStorage::doEncodeAndSetData(const std::wstring& name, std::span<const std::uint8_t> bytes) {
    platform::Bytes encoded;
    if (!m_crypto || !m_crypto->encodeData(bytes, encoded)) {
        kCommonLog.error(L"Problems with encode data");
        return false;
    }
    kCommonLog.trace(L"Encoded successfully");
    return doSetBinary(name, encoded);
}

}  // namespace QuorvelFramework
