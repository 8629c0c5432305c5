#include "deviceiolib/WinHttpClient.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

#include "deviceiolib/ConnectionSlots.h"
#include "deviceiolib/HttpBody.h"
#include "deviceiolib/WebAddress.h"
#include "platform/Bytes.h"
#include "platform/GlobalMemory.h"
#include "platform/Handle.h"
#include "platform/Text.h"
#include "platform/Thread.h"

namespace deviceiolib {
namespace {

constexpr size_t kLongestHostName = 260;
constexpr size_t kLongestPath = 1300;

// As many as WinHTTP follows by itself.
constexpr int kMostRedirects = 10;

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

// One send with all that it needs, on a thread of its own. The client reads its outcome only once it has ended.
class WinHttpClient::Sender {
public:
    Sender(const WinHttpClient& client, WebTarget device, ConnectionSlot slot);

    void Run(std::wstring method);

    // The end of the thread's work, and the caller's leaving of it at the deadline: whichever comes second finds the
    // other. Leaving is false when the send has just ended after all.
    void Finish() {
        m_slot.Release();
        m_state.exchange(State::Finished);
    }
    bool Leave() {
        if (m_state.exchange(State::Left) == State::Finished) {
            return false;
        }
        m_slot.Leave();
        return true;
    }

    // Until the end or the deadline, on the caller's thread, which alone calls the caller's progress callback: so it
    // never runs once the caller has gone. True at the end.
    bool AwaitEnd(HANDLE thread, const std::function<void(double)>& progress);

    bool Check(BOOL succeeded) { return succeeded || Fail(GetLastError()); }
    bool Fail(DWORD error) {
        lastError = error;
        return false;
    }

    // A step may wait no longer than its own limit, nor past the deadline.
    DWORD StepLimit(int stepMs) const;
    bool IsPastDeadline() const { return std::chrono::steady_clock::now() >= m_deadline; }

    bool answered = false;
    HttpResponse response;
    std::wstring cookies;
    DWORD lastError = ERROR_SUCCESS;

private:
    // The request's handle closes before that of its connection.
    struct OpenRequest {
        Internet connection;
        Internet handle;
    };

    enum class State { Running, Finished, Left };
    class Body;

    static HttpSettings WithoutProgress(HttpSettings settings);

    bool SendTo(const WebTarget& target, const std::wstring& method, bool withBody);
    void LimitSteps(HINTERNET request);
    OpenRequest Open(const WebTarget& target, const std::wstring& method);
    void ApplyCredentials(HINTERNET request);
    void AddHeadersAndProxy(HINTERNET request, bool toDevice);
    void SetTextOption(HINTERNET request, DWORD option, std::wstring text);
    bool UseAutomaticProxy(HINTERNET request, const WebTarget& target);
    bool Exchange(HINTERNET request, const WebTarget& target, bool isGet, bool withBody, bool loginFollows);
    bool Send(HINTERNET request, const WebTarget& target, bool withBody);
    void ReadHeaders(HINTERNET request);
    bool ReadBody(HINTERNET request);
    void ReportProgress(size_t received);
    std::optional<double> TakeProgress();

    const HttpSettings m_settings;
    const std::chrono::steady_clock::time_point m_deadline;
    const platform::Bytes m_postData;
    const std::optional<HttpCredentials> m_credentials;
    const std::shared_ptr<Internet> m_session;
    // The server that the caller asked, which alone gets the login and the caller's own headers.
    const WebTarget m_device;
    ConnectionSlot m_slot;
    std::optional<WebTarget> m_redirect;
    std::atomic<State> m_state = State::Running;

    // Set by the send's thread for the caller's, only when the caller has a progress callback.
    const platform::Handle m_progressed;
    std::mutex m_progressMutex;
    std::optional<double> m_progress;
};

WinHttpClient::Sender::Sender(const WinHttpClient& client, WebTarget device, ConnectionSlot slot)
    : m_settings(WithoutProgress(client.m_settings)),
      m_deadline(client.m_deadline),
      m_postData(client.m_postData),
      m_credentials(client.m_credentials),
      m_session(client.m_session),
      m_device(std::move(device)),
      m_slot(std::move(slot)),
      m_progressed(client.m_settings.progress ? CreateEventW(nullptr, FALSE, FALSE, nullptr) : nullptr) {
    cookies = client.m_responseCookies;
}

// The callback belongs to the caller, so a send that outlives the caller doesn't even have it.
HttpSettings WinHttpClient::Sender::WithoutProgress(HttpSettings settings) {
    settings.progress = nullptr;
    return settings;
}

bool WinHttpClient::Fail(DWORD error) {
    m_lastError = error;
    return false;
}

bool WinHttpClient::SendHttpRequest(std::wstring_view method) {
    m_response = {};
    if (m_settings.url.empty()) {
        return Fail(ERROR_PATH_NOT_FOUND);
    }
    const std::wstring verb = platform::ToUpper(method);
    if (verb != L"GET" && verb != L"POST") {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    std::optional<WebTarget> device = ReadWebUrl(m_settings.url);
    if (!device) {
        return Fail(ERROR_WINHTTP_INVALID_URL);
    }
    if (!OpenSession()) {
        return false;
    }
    if (MsUntil(m_deadline) == 0) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    ConnectionSlot slot = ConnectionSlot::Take(*device, m_deadline);
    if (!slot.IsHeld()) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    const auto sender = std::make_shared<Sender>(*this, std::move(*device), std::move(slot));
    platform::Thread thread(
        [sender, verb] {
            const struct Finished {
                Sender& sender;
                ~Finished() { sender.Finish(); }
            } finished{*sender};
            sender->Run(verb);
        },
        kRequestStack);
    if (!thread) {
        return Fail(GetLastError());
    }
    const auto leave = [&] {
        const bool left = sender->Leave();
        if (left) {
            thread.Detach();
        }
        return left;
    };
    bool ended = false;
    try {
        ended = sender->AwaitEnd(thread.Get(), m_settings.progress);
    } catch (...) {
        leave();  // From the caller's own callback, whose exception it is.
        thread.JoinWithoutMessages();
        throw;
    }
    if (!ended && leave()) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    // The send is done, or ends now, and the rest of its thread's work serves no window. This may be the host's own
    // thread, where a message served here would run the host's code inside this call.
    thread.JoinWithoutMessages();
    m_response = std::move(sender->response);
    m_responseCookies = std::move(sender->cookies);
    m_lastError = sender->lastError;
    return sender->answered;
}

bool WinHttpClient::OpenSession() {
    Internet& session = *m_session;
    if (!session) {
        session.Reset(WinHttpOpen(m_settings.userAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                  WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    if (!session) {
        return Fail(GetLastError());
    }
    const HttpTimeouts& limits = m_settings.timeouts;
    WinHttpSetTimeouts(session.Get(), limits.resolveMs, limits.connectMs, limits.sendMs, limits.receiveMs);
    // The wait for the headers has a limit of its own, which not every WinHTTP cuts to the one for receiving.
    DWORD headersMs = limits.receiveMs;
    WinHttpSetOption(session.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof(headersMs));
    return true;
}

void WinHttpClient::Sender::Run(std::wstring method) {
    WebTarget target = m_device;
    bool withBody = true;
    // Each hop is counted against the device asked, in the slot that the send started with, wherever it leads.
    for (int redirects = 0;; ++redirects) {
        // A hop that ends in an exception has no answer, whatever the hop before it had.
        answered = false;
        m_redirect.reset();
        const bool exchanged = SendTo(target, method, withBody);
        if (!exchanged || !m_redirect) {
            answered = exchanged;
            return;
        }
        if (redirects == kMostRedirects) {
            Fail(ERROR_WINHTTP_REDIRECT_FAILED);
            return;
        }
        if (RedirectAsGet(response.statusCode, method)) {
            method = L"GET";
            withBody = false;
        }
        target = std::move(*m_redirect);
    }
}

// Each request is one of its own: sent again on the same handle, WinHTTP would first read the whole of the refusal.
bool WinHttpClient::Sender::SendTo(const WebTarget& target, const std::wstring& method, bool withBody) {
    // A redirect may lead to any server, which gets no login meant for the device.
    const bool toDevice = IsSameServer(target, m_device);
    const auto attempt = [&](bool loginFollows) {
        const OpenRequest opened = Open(target, method);
        if (!opened.handle) {
            return false;
        }
        if (toDevice) {
            ApplyCredentials(opened.handle.Get());
        }
        AddHeadersAndProxy(opened.handle.Get(), toDevice);
        return Exchange(opened.handle.Get(), target, method == L"GET", withBody, loginFollows);
    };
    const bool first = attempt(true);
    if (response.statusCode != HTTP_STATUS_DENIED) {
        return first;
    }
    // A server that asks for a login is asked again, and a third time if that exchange breaks.
    return attempt(false) || attempt(false);
}

DWORD WinHttpClient::Sender::StepLimit(int stepMs) const {
    // WinHTTP takes 0 for no limit, so a step that has no time left gets the least that it can.
    const DWORD leftMs = std::max<DWORD>(1, MsUntil(m_deadline));
    return stepMs > 0 ? std::min<DWORD>(stepMs, leftMs) : leftMs;
}

void WinHttpClient::Sender::LimitSteps(HINTERNET request) {
    const HttpTimeouts& limits = m_settings.timeouts;
    WinHttpSetTimeouts(request, StepLimit(limits.resolveMs), StepLimit(limits.connectMs), StepLimit(limits.sendMs),
                       StepLimit(limits.receiveMs));
    DWORD headersMs = StepLimit(limits.receiveMs);
    WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headersMs, sizeof(headersMs));
}

WinHttpClient::Sender::OpenRequest WinHttpClient::Sender::Open(const WebTarget& target, const std::wstring& method) {
    OpenRequest request;
    if (target.host.size() > kLongestHostName || target.path.size() > kLongestPath) {
        Fail(ERROR_INSUFFICIENT_BUFFER);
        return request;
    }
    // Connected from the same reading of the address that decides who gets the login. WinHTTP's own may differ, and
    // not every WinHTTP can split an address whose host is an IPv6 literal.
    request.connection.Reset(WinHttpConnect(m_session->Get(), ConnectionHost(target).c_str(), target.port, 0));
    if (!Check(request.connection.Get() != nullptr)) {
        return request;
    }

    const bool secure = target.secure;
    const wchar_t* acceptedTypes[] = {L"*/*", nullptr};
    request.handle.Reset(WinHttpOpenRequest(request.connection.Get(), method.c_str(), target.path.c_str(), nullptr,
                                            WINHTTP_NO_REFERER, acceptedTypes, secure ? WINHTTP_FLAG_SECURE : 0));
    if (!Check(request.handle.Get() != nullptr)) {
        return request;
    }
    // Followed here, within the deadline, without reading what the server says along with it.
    DWORD redirects = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    WinHttpSetOption(request.handle.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof(redirects));
    if (secure && !m_settings.verifyCertificates) {
        DWORD ignored = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_CN_INVALID |
                        SECURITY_FLAG_IGNORE_CERT_DATE_INVALID;
        WinHttpSetOption(request.handle.Get(), WINHTTP_OPTION_SECURITY_FLAGS, &ignored, sizeof(ignored));
    }
    return request;
}

void WinHttpClient::Sender::ApplyCredentials(HINTERNET request) {
    if (m_credentials) {
        Check(WinHttpSetCredentials(request, WINHTTP_AUTH_TARGET_SERVER, WINHTTP_AUTH_SCHEME_BASIC,
                                    m_credentials->userName.c_str(), m_credentials->password.c_str(), nullptr));
    }
}

// The caller's headers may carry a login or a session of the device's, which another server doesn't get.
void WinHttpClient::Sender::AddHeadersAndProxy(HINTERNET request, bool toDevice) {
    const std::wstring cookieHeader = m_settings.cookies.empty() || !toDevice ? L"" : L"Cookie: " + m_settings.cookies;
    const std::wstring extraHeaders =
        toDevice ? m_settings.extraHeaders : HeadersForAnotherServer(m_settings.extraHeaders);
    for (const std::wstring& headers : {extraHeaders, cookieHeader}) {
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

void WinHttpClient::Sender::SetTextOption(HINTERNET request, DWORD option, std::wstring text) {
    if (!text.empty()) {
        Check(WinHttpSetOption(request, option, text.data(), text.size()));
    }
}

// Only a configuration script is followed. A fixed proxy is the user's way to the Internet, not to a printer.
bool WinHttpClient::Sender::UseAutomaticProxy(HINTERNET request, const WebTarget& target) {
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
    if (!Check(WinHttpGetProxyForUrl(m_session->Get(), UrlOf(target).c_str(), &options, &proxy))) {
        return false;
    }
    const platform::GlobalBlock proxyTexts[] = {platform::GlobalBlock(proxy.lpszProxy),
                                                platform::GlobalBlock(proxy.lpszProxyBypass)};
    return Check(WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &proxy, sizeof(proxy)));
}

// The body of a redirect, and of a refusal that is answered with the login, is not read: a server may send it
// without end or a byte at a time.
bool WinHttpClient::Sender::Exchange(HINTERNET request, const WebTarget& target, bool isGet, bool withBody,
                                     bool loginFollows) {
    response = {};
    if (IsPastDeadline()) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    LimitSteps(request);
    if (!Send(request, target, withBody) || !Check(WinHttpReceiveResponse(request, nullptr))) {
        return false;
    }
    ReadHeaders(request);
    if (IsPastDeadline()) {
        return Fail(ERROR_WINHTTP_TIMEOUT);
    }
    if (IsRedirect(response.statusCode)) {
        m_redirect = RedirectTarget(target, QueryHeader(request, WINHTTP_QUERY_LOCATION));
    }
    if (m_redirect || (loginFollows && response.statusCode == HTTP_STATUS_DENIED)) {
        return true;
    }
    try {
        if (!ReadBody(request)) {
            return false;
        }
        response.text = DecodeBody(response);
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    if (IsResponseCutShort(request, response) || (isGet && IsUnfinishedPage(response.text))) {
        return Fail(ERROR_INVALID_DATA);
    }
    return true;
}

bool WinHttpClient::Sender::Send(HINTERNET request, const WebTarget& target, bool withBody) {
    const DWORD length = withBody ? m_postData.size() : 0;
    const auto sendHead = [&] {
        return Check(
            WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, length, 0));
    };
    if (!sendHead() && !(UseAutomaticProxy(request, target) && sendHead())) {
        return false;
    }
    // A server may answer before it has taken the whole body, so the response is awaited in any case.
    if (DWORD written = 0; length > 0) {
        Check(WinHttpWriteData(request, m_postData.data(), length, &written));
    }
    return true;
}

void WinHttpClient::Sender::ReadHeaders(HINTERNET request) {
    response.statusCode = QueryNumber(request, WINHTTP_QUERY_STATUS_CODE);
    response.headers = QueryHeader(request, WINHTTP_QUERY_RAW_HEADERS_CRLF);
    response.fields = ParseHttpHeaders(response.headers);
    response.fields.charset = m_settings.forcedCharset.value_or(response.fields.charset);
    AppendCookies(cookies, response.fields.cookies);
}

// The body of the response to one request, as WinHTTP hands it out.
class WinHttpClient::Sender::Body final : public BodySource {
public:
    Body(Sender& sender, HINTERNET request) : m_sender(sender), m_request(request) {}

    std::optional<size_t> Available(size_t received) override {
        m_sender.ReportProgress(received);
        DWORD receiveMs = m_sender.StepLimit(m_sender.m_settings.timeouts.receiveMs);
        WinHttpSetOption(m_request, WINHTTP_OPTION_RECEIVE_TIMEOUT, &receiveMs, sizeof(receiveMs));
        DWORD count = 0;
        return m_sender.Check(WinHttpQueryDataAvailable(m_request, &count)) ? std::optional<size_t>(count)
                                                                            : std::nullopt;
    }

    // WinHTTP's own count, which the loop holds to the room.
    std::optional<size_t> Read(std::span<uint8_t> room) override {
        DWORD count = 0;
        return m_sender.Check(WinHttpReadData(m_request, room.data(), room.size(), &count))
                   ? std::optional<size_t>(count)
                   : std::nullopt;
    }

    bool IsPastDeadline() const override { return m_sender.IsPastDeadline(); }

private:
    Sender& m_sender;
    HINTERNET m_request;
};

bool WinHttpClient::Sender::ReadBody(HINTERNET request) {
    Body source(*this, request);
    BodyOutcome outcome =
        deviceiolib::ReadBody(source, AnnouncedLength(request, response), m_settings.limits.longestBody);
    switch (outcome.end) {
        case BodyEnd::Whole:
            response.body = std::move(outcome.body);
            return true;
        case BodyEnd::TooLong:
            return Fail(ERROR_INVALID_DATA);
        case BodyEnd::Late:
            return Fail(ERROR_WINHTTP_TIMEOUT);
        case BodyEnd::Failed:
            break;
    }
    return false;  // The source has kept the error.
}

void WinHttpClient::Sender::ReportProgress(size_t received) {
    constexpr double kPercent = 100;
    if (!m_progressed || response.fields.contentLength == 0) {
        return;
    }
    {
        const std::scoped_lock lock(m_progressMutex);
        m_progress = received * kPercent / response.fields.contentLength;
    }
    SetEvent(m_progressed.Get());
}

std::optional<double> WinHttpClient::Sender::TakeProgress() {
    const std::scoped_lock lock(m_progressMutex);
    return std::exchange(m_progress, std::nullopt);
}

bool WinHttpClient::Sender::AwaitEnd(HANDLE thread, const std::function<void(double)>& progress) {
    const HANDLE events[] = {thread, m_progressed.Get()};
    const DWORD count = m_progressed ? std::size(events) : 1;
    for (;;) {
        const DWORD waited = WaitForMultipleObjects(count, events, FALSE, MsUntil(m_deadline));
        if (waited != WAIT_OBJECT_0 && waited != WAIT_OBJECT_0 + 1) {
            return false;
        }
        // The last report of a send that has ended comes too.
        if (const std::optional<double> percent = TakeProgress(); percent && progress) {
            progress(*percent);
        }
        if (waited == WAIT_OBJECT_0) {
            return true;
        }
    }
}

}  // namespace deviceiolib
