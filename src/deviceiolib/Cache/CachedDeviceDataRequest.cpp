#include "deviceiolib/Cache/CachedDeviceDataRequest.h"

#include <utility>

#include "deviceiolib/Cache/CacheIndex.h"
#include "deviceiolib/Cache/TimeText.h"
#include "deviceiolib/Texts.h"
#include "platform/Text.h"

namespace deviceiolib {
namespace {

constexpr int32_t kDefaultValidityDays = 5;

FileTime Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return ULARGE_INTEGER{.u = {now.dwLowDateTime, now.dwHighDateTime}}.QuadPart;
}

// One of the device's texts in UTF-8; nothing when the read fails.
std::optional<std::string> Ask(DeviceProtocol& device,
                               DEVICEPROTOCOL_RESULT (DeviceProtocol::*operation)(std::wstring&)) {
    std::wstring text;
    if ((device.*operation)(text) != DEVICEPROTOCOL_SUCCESS) {
        return std::nullopt;
    }
    return platform::Encode(text, CP_UTF8);
}

std::string ReadBootTime(DeviceProtocol& device) {
    const int64_t upTime = DecimalValue(Ask(device, &DeviceProtocol::GetUpTime).value_or(""));
    return BootTimeText(Now(), static_cast<int32_t>(upTime));
}

// Hosts use this very text as a key, so it is neither trimmed nor looked for under another name.
std::string ModelOf(const std::string& deviceId) {
    constexpr std::string_view kLabel = "MDL:";
    const size_t label = deviceId.find(kLabel);
    const size_t end = deviceId.find(';', label);
    return end == std::string::npos ? "" : deviceId.substr(label + kLabel.size(), end - label - kLabel.size());
}

bool CountsItsBoots(const std::string& extDeviceId) {
    return extDeviceId.find(",ACC,") != std::string::npos || extDeviceId.find(",ACB,") != std::string::npos;
}

}  // namespace

CachedDeviceDataRequest::CachedDeviceDataRequest(CacheKeyType keyType, std::wstring key, std::wstring companyWord,
                                                 std::unique_ptr<DataFetcher> device, int32_t validityDays)
    : m_keyType(keyType),
      m_key(std::move(key)),
      m_companyWord(std::move(companyWord)),
      m_device(std::move(device)),
      m_validityDays(validityDays != 0 ? validityDays : kDefaultValidityDays) {}

template <typename Item>
std::optional<Item> CachedDeviceDataRequest::FollowPolicy(CacheItemType type, ValidityCheck check, CachePolicy policy,
                                                          Read<Item> fromDevice, Read<Item> fromCache) const {
    switch (policy) {
        case CachePolicy::DeviceOnly:
            return (this->*fromDevice)(type);
        case CachePolicy::CacheOnly:
            return (this->*fromCache)(type);
        case CachePolicy::DeviceFirst: {
            std::optional<Item> item = (this->*fromDevice)(type);
            return item ? std::move(item) : (this->*fromCache)(type);
        }
        default:
            return (this->*(IsCacheValid(type, check) ? fromCache : fromDevice))(type);
    }
}

std::optional<std::wstring> CachedDeviceDataRequest::GetString(CacheItemType type, ValidityCheck check,
                                                               CachePolicy policy) const {
    return FollowPolicy(type, check, policy, &CachedDeviceDataRequest::TextFromDevice,
                        &CachedDeviceDataRequest::TextFromCache);
}

std::optional<platform::Bytes> CachedDeviceDataRequest::GetBinary(CacheItemType type, ValidityCheck check,
                                                                  CachePolicy policy) const {
    return FollowPolicy(type, check, policy, &CachedDeviceDataRequest::BytesFromDevice,
                        &CachedDeviceDataRequest::BytesFromCache);
}

std::optional<std::wstring> CachedDeviceDataRequest::TextFromCache(CacheItemType type) const {
    CacheDataStore store(m_companyWord);
    const auto item = store.ReadDevice(m_keyType, m_key) ? store.GetItem(type) : std::nullopt;
    if (item && !item->value.empty()) {
        return platform::Decode(item->value, CP_UTF8);
    }
    const auto file = store.ReadItemFile(type);
    return file ? std::optional(platform::Decode(FromTextFile(*file), CP_UTF8)) : std::nullopt;
}

std::optional<platform::Bytes> CachedDeviceDataRequest::BytesFromCache(CacheItemType type) const {
    CacheDataStore store(m_companyWord);
    return store.ReadDevice(m_keyType, m_key) ? store.ReadItemFile(type) : std::nullopt;
}

std::optional<std::wstring> CachedDeviceDataRequest::TextFromDevice(CacheItemType type) const {
    std::wstring text;
    if (IsDeviceUnreachable() || m_device->FetchText(type, text) != DEVICEPROTOCOL_SUCCESS) {
        return std::nullopt;
    }
    // A USB printer that is in use is listed with an empty identifier, which must not replace the cached one.
    if (m_device->CarriesText(type) && !(type == CacheItemType::DeviceId && text.empty())) {
        const std::string narrow = platform::Encode(text, CP_UTF8);
        if (ItemFileName(type).empty()) {
            Record(ReadIdentity(), type, platform::AsBytes(narrow));
        } else {
            Record(ReadIdentity(), type, ToTextFile(narrow));
        }
    }
    return text;
}

std::optional<platform::Bytes> CachedDeviceDataRequest::BytesFromDevice(CacheItemType type) const {
    if (IsDeviceUnreachable()) {
        return std::nullopt;
    }
    const DeviceIdentity identity = ReadIdentity();
    if (type != CacheItemType::DeviceImage) {
        // Devices give only the picture as bytes. A document is the file that an earlier read of its text left.
        CacheDataStore store(m_companyWord);
        return ReadOwnEntry(store, identity) && !IsAnotherDevice(store.CurrentDevice(), identity)
                   ? store.ReadItemFile(type)
                   : std::nullopt;
    }
    platform::Bytes picture;
    if (m_device->FetchPicture(picture) != DEVICEPROTOCOL_SUCCESS) {
        return std::nullopt;
    }
    Record(identity, type, picture);
    return picture;
}

bool CachedDeviceDataRequest::IsDeviceUnreachable() const {
    return !Ask(*m_device->OpenForProbe(), &DeviceProtocol::GetDeviceID);
}

DeviceIdentity CachedDeviceDataRequest::ReadIdentity() const {
    const std::unique_ptr<DeviceProtocol> device = m_device->OpenForProbe();
    DeviceIdentity identity{.isUsb = m_device->IsUsb(), .address = platform::Encode(m_device->Address(), CP_UTF8)};
    identity.bootCount = Ask(*device, &DeviceProtocol::GetBootCount).value_or("");
    identity.bootTime = identity.isUsb ? "0" : ReadBootTime(*device);
    identity.macAddress = Ask(*device, &DeviceProtocol::GetMACAddress).value_or("");
    identity.serialNumber = Ask(*device, &DeviceProtocol::GetSerialNumber);
    identity.model = ModelOf(Ask(*device, &DeviceProtocol::GetDeviceID).value_or(""));
    return identity;
}

void CachedDeviceDataRequest::Record(const DeviceIdentity& identity, CacheItemType type,
                                     platform::ByteView contents) const {
    CacheDataStore store(m_companyWord);
    RecordItem(store, identity, type, contents, FormatTimeText(Now()));
}

bool CachedDeviceDataRequest::IsCacheValid(CacheItemType type, ValidityCheck check) const {
    CacheDataStore store(m_companyWord);
    if (!store.ReadDevice(m_keyType, m_key)) {
        return false;
    }
    if (IsDeviceUnreachable()) {
        return true;
    }
    // An item that the cache can't give would otherwise fail every request until it had expired.
    const auto item = store.GetItem(type);
    return item && (!item->value.empty() || store.ReadItemFile(type)) && Passes(*item, check) &&
           !HasDeviceBeenReplaced(store.CurrentDevice());
}

// Only a port can pass to another device. One that gives no serial number, such as a busy USB printer, is believed,
// unless it and the entry give two models.
bool CachedDeviceDataRequest::HasDeviceBeenReplaced(const CacheDevice& entry) const {
    if (m_keyType != CacheKeyType::PortName) {
        return false;
    }
    const std::unique_ptr<DeviceProtocol> device = m_device->OpenForProbe();
    std::optional<std::string> serialNumber = Ask(*device, &DeviceProtocol::GetSerialNumber);
    if (serialNumber && serialNumber->empty()) {
        serialNumber.reset();
    }
    const bool comparesModels = !serialNumber || !entry.serialNumber;
    const std::string model =
        comparesModels && !entry.model.empty() ? ModelOf(Ask(*device, &DeviceProtocol::GetDeviceID).value_or("")) : "";
    return AreOtherDevices(entry.serialNumber, entry.model, serialNumber, model);
}

bool CachedDeviceDataRequest::Passes(const CacheItem& item, ValidityCheck check) const {
    switch (check) {
        case ValidityCheck::BootCount:
            return !HasBootCountChanged(item);
        case ValidityCheck::BootTime:
            return !m_device->IsUsb() && !HasBootTimeChanged(item);
        case ValidityCheck::Age:
            return !IsTooOld(item.updatetime, Now(), m_validityDays);
        case ValidityCheck::All:
            return Passes(item, ValidityCheck::BootCount) && Passes(item, ValidityCheck::Age) &&
                   (m_device->IsUsb() || Passes(item, ValidityCheck::BootTime));
    }
    return false;
}

bool CachedDeviceDataRequest::HasBootCountChanged(const CacheItem& item) const {
    const std::unique_ptr<DeviceProtocol> device = m_device->OpenForProbe();
    return !CountsItsBoots(Ask(*device, &DeviceProtocol::GetExtDeviceID).value_or("")) ||
           DecimalValue(item.bootcount) < DecimalValue(Ask(*device, &DeviceProtocol::GetBootCount).value_or(""));
}

bool CachedDeviceDataRequest::HasBootTimeChanged(const CacheItem& item) const {
    return AreDifferentBoots(item.uptime, ReadBootTime(*m_device->OpenForProbe()));
}

}  // namespace deviceiolib
