#include "deviceiolib/WinHttpClient.h"

#include <algorithm>
#include <new>

#include "deviceiolib/HttpBody.h"
#include "platform/Bytes.h"
#include "platform/GlobalMemory.h"
#include "platform/Text.h"

namespace deviceiolib {
namespace {

constexpr size_t kLongestHostName = 260;
constexpr size_t kLongestPath = 1300;

// Not every WinHTTP can split a URL whose host is an IPv6 literal, though all can connect to one. This gives the
// literal with its brackets, if there is one, and leaves a plain name in its place.
std::wstring TakeIPv6Literal(std::wstring& url) {
    const size_t start = url.find(L'[');
    const size_t end = url.find(L']', start);
    if (end == url.npos || start != url.find(L'/') + std::wstring_view(L"//").size()) {
        return {};
    }
    std::wstring literal = url.substr(start, end + 1 - start);
    url.replace(start, literal.size(), L"literal");
    return literal;
}

// Empty when the response has no such header.
std::wstring QueryHeader(HINTERNET request, DWORD which) {
    DWORD size = 0;
    WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, nullptr);
    std::wstring text(size / sizeof(wchar_t), L'\0');
    const bool read = WinHttpQueryHeaders(request, which, WINHTTP_HEADER_NAME_BY_INDEX, text.data(), &size, nullptr);
    text.resize(read ? size / sizeof(wchar_t) : 0);
    return text;
}

DWORD QueryNumber(HINTERNET request, DWORD which) {
    DWORD number = 0;
    DWORD size = sizeof(number);
    WinHttpQueryHeaders(request, which | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX, &number, &size,
                        nullptr);
    return number;
}

// The larger of WinHTTP's reading and ours, since either may miss a length past 32 bits.
uint64_t AnnouncedLength(HINTERNET request, const HttpResponse& response) {
    return std::max<uint64_t>(QueryNumber(request, WINHTTP_QUERY_CONTENT_LENGTH), response.fields.contentLength);
}

// WinHTTP takes a connection that ends early for the end of the body.
bool IsResponseCutShort(HINTERNET request, const HttpResponse& response) {
    return IsCutShort(response.statusCode, !QueryHeader(request, WINHTTP_QUERY_TRANSFER_ENCODING).empty(),
                      response.body.size(), AnnouncedLength(request, response));
}

std::wstring DecodeBody(const HttpResponse& response) {
    const BodyText text = TextOfBody(response.fields.charset, response.body);
    return platform::Decode(text.bytes, text.isUtf8 ? CP_UTF8 : CP_ACP);
}

}  // namespace

bool WinHttpClient::Check(BOOL succeeded) {
    return succeeded || Fail(GetLastError());
}

bool WinHttpClient::Fail(DWORD error) {
    m_lastError = error;
    return false;
}

DWORD WinHttpClient::StepLimit(int stepMs) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now());
    // WinHTTP takes 0 for no limit, so a step that has no time left gets the least that it can.
    const DWORD leftMs = std::max<DWORD>(1, std::max<std::chrono::milliseconds::rep>(0, left.count()));
    return stepMs > 0 ? std::min<DWORD>(stepMs, leftMs) : leftMs;
}

void WinHttpClient::LimitSteps(HINTERNET request) {
    const HttpTimeouts& limits = m_settings.timeouts;
    WinHttpSetTimeouts(request, StepLimit(limits.resolveMs), StepLimit(limits.connectMs), StepLimit(limits.sendMs),
                       StepLimit(limits.receiveMs));
    DWORD headersMs = StepLimit(limits.receiveMs);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof(headersMs));
}

bool WinHttpClient::SendHttpRequest(std::wstring_view method) {
    m_response = {};
    if (m_settings.url.empty()) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    const std::wstring verb = platform::ToUpper(method);
    const bool isGet = verb == L"GET";
    if (!isGet && verb != L"POST") {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const OpenRequest opened = OpenSession() ? Open(verb) : OpenRequest();
    const HINTERNET request = opened.handle.Get();
    if (request == nullptr) {
        return false;
    }

    ApplyCredentials(request);
    AddHeadersAndProxy(request);
    const bool answered = Exchange(request, isGet);
    if (m_response.statusCode != HTTP_STATUS_DENIED) {
        return answered;
    }
    // A server that asks for a login is asked again, and a third time if that exchange breaks.
    ApplyCredentials(request);
    if (Exchange(request, isGet)) {
        return true;
    }
    AddHeadersAndProxy(request);
    return Exchange(request, isGet);
}

bool WinHttpClient::OpenSession() {
    if (!m_session) {
        m_session.Reset(WinHttpOpen(m_settings.userAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                    WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    if (!Check(m_session.Get() != nullptr)) {
        return false;
    }
    const HttpTimeouts& limits = m_settings.timeouts;
    WinHttpSetTimeouts(m_session.Get(), limits.resolveMs, limits.connectMs, limits.sendMs, limits.receiveMs);
    // The wait for the headers has a limit of its own, which not every WinHTTP cuts to the one for receiving.
    DWORD headersMs = limits.receiveMs;
    WinHttpSetOption(m_session.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof(headersMs));
    return true;
}

WinHttpClient::OpenRequest WinHttpClient::Open(const std::wstring& method) {
    wchar_t host[kLongestHostName + 1] = {};
    wchar_t path[kLongestPath + 1] = {};
    URL_COMPONENTS parts{.dwStructSize = sizeof(parts),
                         .lpszHostName = host,
                         .dwHostNameLength = std::size(host),
                         .lpszUrlPath = path,
                         .dwUrlPathLength = std::size(path)};
    std::wstring url = m_settings.url;
    const std::wstring literal = TakeIPv6Literal(url);
    OpenRequest request;
    if (!Check(WinHttpCrackUrl(url.c_str(), 0, 0, &parts))) {
        return request;
    }
    request.connection.Reset(WinHttpConnect(m_session.Get(), literal.empty() ? host : literal.c_str(), parts.nPort, 0));
    if (!Check(request.connection.Get() != nullptr)) {
        return request;
    }

    const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    const wchar_t* acceptedTypes[] = {L"*/*", nullptr};
    request.handle.Reset(WinHttpOpenRequest(request.connection.Get(), method.c_str(), path, nullptr, WINHTTP_NO_REFERER,
                                            acceptedTypes, secure ? WINHTTP_FLAG_SECURE : 0));
    if (Check(request.handle.Get() != nullptr) && secure && !m_settings.verifyCertificates) {
        DWORD ignored = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                        SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
        WinHttpSetOption(request.handle.Get(), WINHTTP_OPTION_SECURITY_FLAGS, &ignored, sizeof(ignored));
    }
    return request;
}

void WinHttpClient::ApplyCredentials(HINTERNET request) {
    if (m_credentials) {
        Check(WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC,
                                    m_credentials->userName.c_str(), m_credentials->password.c_str(), nullptr));
    }
}

void WinHttpClient::AddHeadersAndProxy(HINTERNET request) {
    const std::wstring cookieHeader = m_settings.cookies.empty() ? L"" : L"Cookie: " + m_settings.cookies;
    for (const std::wstring& headers : {m_settings.extraHeaders, cookieHeader}) {
        if (!headers.empty()) {
            Check(WinHttpAddRequestHeaders(request, headers.c_str(), headers.size(),
                                           WINHTTP_ADDREQ_FLAG_COALESCE_WITH_SEMICOLON));
        }
    }
    if (!m_settings.proxy.empty()) {
        std::wstring name = m_settings.proxy.substr(0, kLongestHostName);
        WINHTTP_PROXY_INFO proxy{.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY, .lpszProxy = name.data()};
        Check(WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &proxy, sizeof(proxy)));
        if (!m_settings.proxyCredentials.userName.empty()) {
            SetTextOption(request, WINHTTP_OPTION_PROXY_USERNAME, m_settings.proxyCredentials.userName);
            SetTextOption(request, WINHTTP_OPTION_PROXY_PASSWORD, m_settings.proxyCredentials.password);
        }
    }
}

void WinHttpClient::SetTextOption(HINTERNET request, DWORD option, std::wstring text) {
    if (!text.empty()) {
        Check(WinHttpSetOption(request, option, text.data(), text.size()));
    }
}

// Only a configuration script is followed. A fixed proxy is the user's way to the Internet, not to a printer.
bool WinHttpClient::UseAutomaticProxy(HINTERNET request) {
    WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
    if (!Check(WinHttpGetIEProxyConfigForCurrentUser(&user))) {
        return false;
    }
    const platform::GlobalBlock userTexts[] = {platform::GlobalBlock(user.lpszAutoConfigUrl),
                                               platform::GlobalBlock(user.lpszProxy),
                                               platform::GlobalBlock(user.lpszProxyBypass)};
    if (user.lpszAutoConfigUrl == nullptr) {
        return false;
    }
    WINHTTP_AUTOPROXY_OPTIONS options{.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT | WINHTTP_AUTOPROXY_CONFIG_URL,
                                      .dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP,
                                      .lpszAutoConfigUrl = user.lpszAutoConfigUrl,
                                      .fAutoLogonIfChallenged = TRUE};
    WINHTTP_PROXY_INFO proxy{};
    if (!Check(WinHttpGetProxyForUrl(m_session.Get(), m_settings.url.c_str(), &options, &proxy))) {
        return false;
    }
    const platform::GlobalBlock proxyTexts[] = {platform::GlobalBlock(proxy.lpszProxy),
                                                platform::GlobalBlock(proxy.lpszProxyBypass)};
    return Check(WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &proxy, sizeof(proxy)));
}

bool WinHttpClient::Exchange(HINTERNET request, bool isGet) {
    m_response = {};
    if (IsPastDeadline()) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    LimitSteps(request);
    if (!Send(request) || !Check(WinHttpReceiveResponse(request, nullptr))) {
        return false;
    }
    ReadHeaders(request);
    if (IsPastDeadline()) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    try {
        if (!ReadBody(request)) {
            return false;
        }
        m_response.text = DecodeBody(m_response);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (IsResponseCutShort(request, m_response) || (isGet && IsUnfinishedPage(m_response.text))) {
        return Fail(ERROR_INVALID_DATA);
    }
    return true;
}

bool WinHttpClient::Send(HINTERNET request) {
    const auto sendHead = [&] {
        return Check(WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                                        m_postData.size(), 0));
    };
    if (!sendHead() && !(UseAutomaticProxy(request) && sendHead())) {
        return false;
    }
    // A server may answer before it has taken the whole body, so the response is awaited in any case.
    if (DWORD written = 0; !m_postData.empty()) {
        Check(WinHttpWriteData(request, m_postData.data(), m_postData.size(), &written));
    }
    return true;
}

void WinHttpClient::ReadHeaders(HINTERNET request) {
    m_response.statusCode = QueryNumber(request, WINHTTP_QUERY_STATUS_CODE);
    m_response.headers = QueryHeader(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
    m_response.fields = ParseHttpHeaders(m_response.headers);
    m_response.fields.charset = m_settings.forcedCharset.value_or(m_response.fields.charset);
    AppendCookies(m_responseCookies, m_response.fields.cookies);
}

bool WinHttpClient::ReadBody(HINTERNET request) {
    BodyReader reader(AnnouncedLength(request, m_response), m_settings.limits.longestBody);
    if (reader.Refused()) {
        return Fail(ERROR_INVALID_DATA);
    }
    DWORD count = 0;
    do {
        ReportProgress(reader.Body().size());
        DWORD receiveMs = StepLimit(m_settings.timeouts.receiveMs);
        WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &receiveMs, sizeof(receiveMs));
        if (!Check(WinHttpQueryDataAvailable(request, &count))) {
            return false;
        }
        const auto room = reader.Room(count);
        if (!room) {
            return Fail(ERROR_INVALID_DATA);
        }
        if (count > 0 && !Check(WinHttpReadData(request, room->data(), count, &count))) {
            return false;
        }
        reader.Received(count);
        // A server that sends a little within each step's limit is stopped here.
        if (IsPastDeadline()) {
            return Fail(ERROR_WINHTTP_TIMEOUT);
        }
    } while (count > 0);
    m_response.body = reader.TakeBody();
    return true;
}

void WinHttpClient::ReportProgress(size_t received) const {
    constexpr double kPercent = 100;
    if (m_settings.progress && m_response.fields.contentLength != 0) {
        m_settings.progress(received * kPercent / m_response.fields.contentLength);
    }
}

}  // namespace deviceiolib
