// The operations of the network protocol that talk to the device's web server.
#include "deviceiolib/Constants.h"
#include "deviceiolib/DeviceProtocolNetwork.h"
#include "deviceiolib/Logging.h"
#include "deviceiolib/WebAddress.h"
#include "deviceiolib/WinHttpClient.h"

namespace deviceiolib {
namespace {

constexpr HttpTimeouts kDeviceTimeouts{.resolveMs = 0, .connectMs = 3000, .sendMs = 3000, .receiveMs = 3000};

}  // namespace

std::wstring DeviceProtocolNetwork::Url(MODE_HTTP mode, const std::wstring& path) const {
    return (mode == MODE_HTTP_SECURE ? L"https://" : L"http://") + UrlHostPart(DeviceAddress()) + path;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetPage(const MethodLogger& method, const std::wstring& path,
                                                     ErrorPage errorPage, HttpResponse& page) {
    m_httpsAnswered = false;
    WinHttpClient client({.userAgent = kReadUserAgent, .timeouts = kDeviceTimeouts});
    for (const MODE_HTTP mode : {MODE_HTTP_PLAIN, MODE_HTTP_SECURE}) {
        client.SetUrl(Url(mode, path));
        if (client.SendHttpRequest(L"GET")) {
            m_httpsAnswered = mode == MODE_HTTP_SECURE;
            page = client.TakeResponse();
            const bool refused = errorPage == ErrorPage::Refuse && page.statusCode >= HTTP_STATUS_BAD_REQUEST;
            return refused ? DEVICEPROTOCOL_INVALID_DATA : DEVICEPROTOCOL_SUCCESS;
        }
    }
    method.Error(L"Device Port : %ts , Request timed out.Device is offline or Cable unplugged", DeviceAddress());
    return DEVICEPROTOCOL_TIMEOUT;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetXMLHTTP(const std::wstring& path, std::wstring& text,
                                                        ErrorPage errorPage) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    HttpResponse page;
    const DEVICEPROTOCOL_RESULT result = GetPage(method, path, errorPage, page);
    if (result == DEVICEPROTOCOL_SUCCESS) {
        text = std::move(page.text);
        method.Info(L"Device Port : %ts - Get HTTP Request success. Response XML = \r\n%ts \n", DeviceAddress(), text);
    }
    return result;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetByteDataHTTP(const std::wstring& path, platform::Bytes& data,
                                                             ErrorPage errorPage) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    HttpResponse page;
    const DEVICEPROTOCOL_RESULT result = GetPage(method, path, errorPage, page);
    if (result == DEVICEPROTOCOL_SUCCESS) {
        data = std::move(page.body);
        method.Info(L"Device Port : %ts - Get HTTP Request success. ", DeviceAddress());
    }
    return result;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetCAPXML(std::wstring& xml) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    return GetXMLHTTP(kCapXmlPath, xml, ErrorPage::Refuse);
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetKTXML(std::wstring& xml) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    return GetXMLHTTP(kKtXmlPath, xml, ErrorPage::Refuse);
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetSCANXML(std::wstring& xml) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    return GetXMLHTTP(kScanXmlPath, xml, ErrorPage::Refuse);
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetDeviceImageData(platform::Bytes& picture) {
    std::wstring name;
    const DEVICEPROTOCOL_RESULT result = GetDeviceImageName(name);
    return result == DEVICEPROTOCOL_SUCCESS ? GetByteDataHTTP(kImageFolderPath + name, picture, ErrorPage::Refuse)
                                            : result;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::GetHTTPMode(const std::wstring& path, int& mode) {
    std::wstring text;
    const DEVICEPROTOCOL_RESULT result = GetXMLHTTP(path, text);
    mode = m_httpsAnswered ? MODE_HTTP_SECURE : MODE_HTTP_PLAIN;
    return result;
}

DEVICEPROTOCOL_RESULT DeviceProtocolNetwork::SetHTTPData(const std::wstring& path, const std::wstring& headers,
                                                         MODE_HTTP mode, platform::ByteView body,
                                                         platform::Bytes& reply,
                                                         const std::optional<HttpCredentials>& credentials) {
    const MethodLogger method(__PRETTY_FUNCTION__);
    WinHttpClient client(
        {.url = Url(mode, path), .userAgent = kWriteUserAgent, .timeouts = kDeviceTimeouts, .extraHeaders = headers});
    client.SetPostData(body);
    client.SetCredentials(credentials);
    if (!client.SendHttpRequest(L"POST")) {
        method.Error(L"Device Port : %ts ,Request timed out.Device is offline or Cable unplugged", DeviceAddress());
        return DEVICEPROTOCOL_TIMEOUT;
    }
    reply = client.TakeResponse().body;
    return DEVICEPROTOCOL_SUCCESS;
}

}  // namespace deviceiolib
