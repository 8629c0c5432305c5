#include "deviceiolib/Cache/DataFetcher.h"

#include <utility>

#include "deviceiolib/Constants.h"
#include "deviceiolib/DeviceProtocolNetwork.h"
#include "deviceiolib/DeviceProtocolUSB.h"

namespace deviceiolib {
namespace {

constexpr int32_t kDefaultTimeoutMs = 5000;

using TextOperation = DEVICEPROTOCOL_RESULT (DeviceProtocol::*)(std::wstring&);

TextOperation TextOperationFor(CacheItemType type) {
    switch (type) {
        case CacheItemType::CapXml:
            return &DeviceProtocol::GetCAPXML;
        case CacheItemType::KtXml:
            return &DeviceProtocol::GetKTXML;
        case CacheItemType::ScanXml:
            return &DeviceProtocol::GetSCANXML;
        case CacheItemType::DeviceId:
            return &DeviceProtocol::GetDeviceID;
        case CacheItemType::ExtDeviceId:
            return &DeviceProtocol::GetExtDeviceID;
        case CacheItemType::Location:
            return &DeviceProtocol::GetDeviceLocation;
        default:
            return nullptr;
    }
}

}  // namespace

DataFetcher::DataFetcher(std::wstring address, int32_t timeoutMs, int32_t retries)
    : m_address(std::move(address)), m_timeoutMs(timeoutMs != 0 ? timeoutMs : kDefaultTimeoutMs), m_retries(retries) {}

bool DataFetcher::CarriesText(CacheItemType type) const {
    return TextOperationFor(type) != nullptr && !(IsUsb() && type == CacheItemType::Location);
}

DEVICEPROTOCOL_RESULT DataFetcher::FetchText(CacheItemType type, std::wstring& text) const {
    return CarriesText(type) ? (*Open(m_timeoutMs, m_retries).*TextOperationFor(type))(text) : DEVICEPROTOCOL_SUCCESS;
}

DEVICEPROTOCOL_RESULT DataFetcher::FetchPicture(platform::Bytes& picture) const {
    return Open(m_timeoutMs, m_retries)->GetDeviceImageData(picture);
}

USBDataFetcher::USBDataFetcher(std::wstring portName, int32_t timeoutMs)
    : DataFetcher(std::move(portName), timeoutMs, 0) {}

std::unique_ptr<DeviceProtocol> USBDataFetcher::Open(int32_t timeoutMs, int32_t /*retries*/) const {
    return std::make_unique<DeviceProtocolUSB>(Address(), timeoutMs);
}

NetworkDataFetcher::NetworkDataFetcher(std::wstring host, std::wstring companyWord, std::wstring community,
                                       int32_t timeoutMs, int32_t retries)
    : DataFetcher(std::move(host), timeoutMs, retries),
      m_companyWord(std::move(companyWord)),
      m_community(std::move(community)) {}

std::unique_ptr<DeviceProtocol> NetworkDataFetcher::Open(int32_t timeoutMs, int32_t retries) const {
    return std::make_unique<DeviceProtocolNetwork>(Address(), m_companyWord, kProductWord, m_community, retries,
                                                   timeoutMs);
}

}  // namespace deviceiolib
