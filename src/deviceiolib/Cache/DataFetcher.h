// The way to the device of a cached request: which protocol reaches it, and which of its operations reads which item.
#pragma once

#include <memory>

#include "deviceiolib/Cache/CacheTypes.h"
#include "deviceiolib/DeviceProtocol.h"

namespace deviceiolib {

class DataFetcher {
public:
    virtual ~DataFetcher() = default;

    virtual bool IsUsb() const = 0;
    const std::wstring& Address() const { return m_address; }

    // For questions about the device itself, which get the shortest time-out and no retries.
    std::unique_ptr<DeviceProtocol> OpenForProbe() const { return Open(kShortestTimeoutMs, 0); }

    // Whether this way carries the item as a text. Fetching any other transfers nothing, and succeeds.
    bool CarriesText(CacheItemType type) const;
    DEVICEPROTOCOL_RESULT FetchText(CacheItemType type, std::wstring& text) const;
    DEVICEPROTOCOL_RESULT FetchPicture(platform::Bytes& picture) const;

protected:
    // The time-out and retries of the item's read. A time-out of 0 stands for 5 seconds.
    DataFetcher(std::wstring address, int32_t timeoutMs, int32_t retries);

private:
    virtual std::unique_ptr<DeviceProtocol> Open(int32_t timeoutMs, int32_t retries) const = 0;

    std::wstring m_address;
    int32_t m_timeoutMs;
    int32_t m_retries;
};

class USBDataFetcher : public DataFetcher {
public:
    USBDataFetcher(std::wstring portName, int32_t timeoutMs);

    bool IsUsb() const override { return true; }

private:
    std::unique_ptr<DeviceProtocol> Open(int32_t timeoutMs, int32_t retries) const override;
};

class NetworkDataFetcher : public DataFetcher {
public:
    NetworkDataFetcher(std::wstring host, std::wstring companyWord, std::wstring community, int32_t timeoutMs,
                       int32_t retries);

    bool IsUsb() const override { return false; }

private:
    std::unique_ptr<DeviceProtocol> Open(int32_t timeoutMs, int32_t retries) const override;

    std::wstring m_companyWord;
    std::wstring m_community;
};

}  // namespace deviceiolib
