// A printer on the network: identity and state come over SNMPv1, documents and the picture from its web server.
#pragma once

#include <optional>

#include "deviceiolib/DeviceProtocol.h"
#include "deviceiolib/HttpMessages.h"

namespace deviceiolib {

class MethodLogger;
struct SNMPRequestInfo;

class DeviceProtocolNetwork : public DeviceProtocol {
public:
    // An empty community stands for the one stored under the two words (search::ReadStoredCommunity), or "public" when
    // none is. Retries and time-out apply to SNMP only.
    DeviceProtocolNetwork(std::wstring host, std::wstring companyWord, std::wstring productWord, std::wstring community,
                          int32_t retries, int32_t timeoutMs);

    std::wstring GetCommunityName() const;

    DEVICEPROTOCOL_RESULT GetDeviceID(std::wstring& deviceId) override;
    DEVICEPROTOCOL_RESULT GetExtDeviceID(std::wstring& extDeviceId) override;
    DEVICEPROTOCOL_RESULT GetDeviceStatusCode(DeviceStatusCode& status) override;
    DEVICEPROTOCOL_RESULT GetDeviceLocation(std::wstring& location) override;
    DEVICEPROTOCOL_RESULT GetBootCount(std::wstring& bootCount) override;
    DEVICEPROTOCOL_RESULT GetUpTime(std::wstring& hundredthsOfSeconds) override;
    DEVICEPROTOCOL_RESULT GetMACAddress(std::wstring& macAddress) override;
    DEVICEPROTOCOL_RESULT GetSerialNumber(std::wstring& serialNumber) override;
    DEVICEPROTOCOL_RESULT GetDeviceImageName(std::wstring& name);

    // A value of another kind than the function's gives 0 or an empty text.
    DEVICEPROTOCOL_RESULT GetSNMPValueInt(const std::wstring& oid, int& value);
    DEVICEPROTOCOL_RESULT GetSNMPValueString(const std::wstring& oid, std::wstring& text);
    DEVICEPROTOCOL_RESULT GetSNMPValueBinary(const std::wstring& oid, platform::Bytes& data);
    DEVICEPROTOCOL_RESULT GetSNMPNextValueInt(const std::wstring& oid, int& value);
    DEVICEPROTOCOL_RESULT GetSNMPNextValueString(const std::wstring& oid, std::wstring& text);
    DEVICEPROTOCOL_RESULT GetSNMPNextValueBinary(const std::wstring& oid, platform::Bytes& data);

    // These four refuse an error page, which is not the device's document or picture.
    DEVICEPROTOCOL_RESULT GetCAPXML(std::wstring& xml) override;
    DEVICEPROTOCOL_RESULT GetKTXML(std::wstring& xml) override;
    DEVICEPROTOCOL_RESULT GetSCANXML(std::wstring& xml) override;
    DEVICEPROTOCOL_RESULT GetDeviceImageData(platform::Bytes& picture) override;

    enum class ErrorPage { Accept, Refuse };

    // Reads try http, then https.
    DEVICEPROTOCOL_RESULT GetXMLHTTP(const std::wstring& path, std::wstring& text,
                                     ErrorPage errorPage = ErrorPage::Accept);
    DEVICEPROTOCOL_RESULT GetByteDataHTTP(const std::wstring& path, platform::Bytes& data,
                                          ErrorPage errorPage = ErrorPage::Accept);

    // The mode is written also after a failure.
    DEVICEPROTOCOL_RESULT GetHTTPMode(const std::wstring& path, int& mode);

    DEVICEPROTOCOL_RESULT SetHTTPData(const std::wstring& path, const std::wstring& headers, MODE_HTTP mode,
                                      platform::ByteView body, platform::Bytes& reply,
                                      const std::optional<HttpCredentials>& credentials = std::nullopt);

private:
    SNMPRequestInfo RequestInfo() const;
    std::wstring Url(MODE_HTTP mode, const std::wstring& path) const;
    DEVICEPROTOCOL_RESULT GetPage(const MethodLogger& method, const std::wstring& path, ErrorPage errorPage,
                                  HttpResponse& page);

    bool m_httpsAnswered = false;
    std::wstring m_companyWord;
    std::wstring m_productWord;
    uint32_t m_retries;
    std::wstring m_community;
};

}  // namespace deviceiolib
