// One request for one item of one device, answered by the device, the cache or both. Whatever is read from the device
// is recorded. The cache is never locked while the device is being asked.
#pragma once

#include <optional>

#include "deviceiolib/Cache/CacheRecording.h"
#include "deviceiolib/Cache/DataFetcher.h"

namespace deviceiolib {

// Any other number acts as the first.
enum class CachePolicy : int32_t {
    CacheIfValid = SCOUTWIN_POLICY_CACHE_IF_VALID,
    DeviceFirst = SCOUTWIN_POLICY_DEVICE_FIRST,
    CacheOnly = SCOUTWIN_POLICY_CACHE_ONLY,
    DeviceOnly = SCOUTWIN_POLICY_DEVICE_ONLY,
};

// Any other number never passes.
enum class ValidityCheck : int32_t {
    BootCount = SCOUTWIN_CHECK_BOOT_COUNT,
    BootTime = SCOUTWIN_CHECK_BOOT_TIME,
    Age = SCOUTWIN_CHECK_AGE,
    All = SCOUTWIN_CHECK_ALL,
};

class CachedDeviceDataRequest {
public:
    // The key finds the entry to read from; an item is recorded in the entry of the device that gave it.
    // 0 days stand for 5.
    CachedDeviceDataRequest(CacheKeyType keyType, std::wstring key, std::wstring companyWord,
                            std::unique_ptr<DataFetcher> device, int32_t validityDays);

    std::optional<std::wstring> GetString(CacheItemType type, ValidityCheck check, CachePolicy policy) const;
    std::optional<platform::Bytes> GetBinary(CacheItemType type, ValidityCheck check, CachePolicy policy) const;

    // While a known device doesn't answer, whatever is cached of it counts as valid.
    bool IsCacheValid(CacheItemType type, ValidityCheck check) const;

private:
    template <typename Item>
    using Read = std::optional<Item> (CachedDeviceDataRequest::*)(CacheItemType) const;

    template <typename Item>
    std::optional<Item> FollowPolicy(CacheItemType type, ValidityCheck check, CachePolicy policy, Read<Item> fromDevice,
                                     Read<Item> fromCache) const;

    std::optional<std::wstring> TextFromCache(CacheItemType type) const;
    std::optional<platform::Bytes> BytesFromCache(CacheItemType type) const;
    std::optional<std::wstring> TextFromDevice(CacheItemType type) const;
    std::optional<platform::Bytes> BytesFromDevice(CacheItemType type) const;

    bool IsDeviceUnreachable() const;
    DeviceIdentity ReadIdentity() const;
    void Record(const DeviceIdentity& identity, CacheItemType type, platform::ByteView contents) const;
    bool Passes(const CacheItem& item, ValidityCheck check) const;
    bool HasDeviceBeenReplaced(const CacheDevice& entry) const;
    bool HasBootCountChanged(const CacheItem& item) const;
    bool HasBootTimeChanged(const CacheItem& item) const;

    CacheKeyType m_keyType;
    std::wstring m_key;
    std::wstring m_companyWord;
    std::unique_ptr<DataFetcher> m_device;
    int32_t m_validityDays;
};

}  // namespace deviceiolib
