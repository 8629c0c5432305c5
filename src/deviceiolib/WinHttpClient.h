// Sends one HTTP or HTTPS request at a time through WinHTTP, and keeps the response.
//
// A server can hold one WinHTTP call for as long as it likes, within each step's limit, by sending a byte now and
// then: in a TLS handshake, in the headers, or in a body that WinHTTP reads by itself. Wine's WinHTTP goes on with such
// a call when its handle is closed from another thread, and in its asynchronous mode too. So each send is made on a
// thread of its own, which the caller leaves at the deadline, and the client follows redirects and logins on handles
// of its own instead of letting WinHTTP read the old body first. The sends to one device, with all their redirects,
// and to all devices, that run at once are bounded by the connection slots, which a send left at the deadline keeps
// until its thread ends.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "deviceiolib/DeviceLimits.h"
#include "deviceiolib/HttpMessages.h"
#include "platform/UniqueResource.h"
#include "platform/Windows.h"

#include <winhttp.h>

namespace deviceiolib {

// 0 waits without a limit.
struct HttpTimeouts {
    int resolveMs = 0;
    int connectMs = 6000;
    int sendMs = 6000;
    int receiveMs = 6000;
};

// What a server may make one client spend. Past either, a request fails as one whose body was cut short.
struct HttpLimits {
    std::chrono::milliseconds wholeCall = kLongestDeviceCall;  // From the client's construction, over all its sends
    size_t longestBody = kLongestDeviceData;
};

struct HttpSettings {
    std::wstring url;
    std::wstring userAgent = L"ZEQWinHttpClient";
    HttpTimeouts timeouts;
    std::wstring extraHeaders;
    std::wstring cookies;
    bool verifyCertificates = false;            // Printers sign their own.
    std::optional<std::wstring> forcedCharset;  // In place of the one that the response names.
    std::wstring proxy;                         // Empty for the system's default.
    HttpCredentials proxyCredentials;
    // Called on the caller's thread while it waits for the body, so never once it has left a send at the deadline.
    std::function<void(double percent)> progress;

    HttpLimits limits;
};

class WinHttpClient {
public:
    explicit WinHttpClient(HttpSettings settings)
        : m_settings(std::move(settings)), m_deadline(std::chrono::steady_clock::now() + m_settings.limits.wholeCall) {}

    void SetUrl(std::wstring url) { m_settings.url = std::move(url); }
    void SetPostData(platform::ByteView body) { m_postData.assign(body.begin(), body.end()); }

    // For Basic authentication with the server.
    void SetCredentials(std::optional<HttpCredentials> credentials) { m_credentials = std::move(credentials); }

    // GET or POST, in any letter case. True when a whole response was read, whatever its status. Returns by the
    // deadline, though WinHTTP may still be busy with the send then. The login, the caller's Authorization and Cookie
    // headers and the request cookies go only to the server of the URL, by scheme, host and port; a redirect to a URL
    // with a user-info part is not followed, and a fragment is never sent.
    bool SendHttpRequest(std::wstring_view method = L"GET");

    // Of the last send only.
    const HttpResponse& Response() const { return m_response; }
    HttpResponse TakeResponse() { return std::exchange(m_response, {}); }

    // Of all responses so far.
    const std::wstring& ResponseCookies() const { return m_responseCookies; }

    // The Win32 error of the last step that failed. A failure to add headers or a proxy doesn't stop the request.
    DWORD LastError() const { return m_lastError; }

private:
    using Internet = platform::Unique<HINTERNET, WinHttpCloseHandle>;
    class Sender;

    bool Fail(DWORD error);
    bool OpenSession();

    HttpSettings m_settings;
    std::chrono::steady_clock::time_point m_deadline;
    platform::Bytes m_postData;
    std::optional<HttpCredentials> m_credentials;
    // Shared with a send that was left at the deadline.
    std::shared_ptr<Internet> m_session = std::make_shared<Internet>();
    HttpResponse m_response;
    std::wstring m_responseCookies;
    DWORD m_lastError = ERROR_SUCCESS;
};

}  // namespace deviceiolib
