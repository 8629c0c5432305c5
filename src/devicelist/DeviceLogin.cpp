#include "devicelist/DeviceLogin.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

#include "deviceiolib/HttpMessages.h"
#include "devicelist/DeviceFinder.h"
#include "devicelist/ListLoading.h"
#include "platform/Handle.h"
#include "platform/Text.h"
#include "platform/Thread.h"
#include "search/LocalDeviceProbe.h"
#include "search/NetworkInfoReader.h"

#include <wininet.h>

namespace devicelist {
namespace {

using Internet = platform::Unique<HINTERNET, InternetCloseHandle>;
using search::PrinterInfo;

constexpr wchar_t kUserAgent[] = L"VOQ";
constexpr wchar_t kPlainPath[] = L"/FileDownload.cgi";
constexpr wchar_t kSolutionPath[] = L"/solution/FileDownload.cgi";
constexpr wchar_t kSolutionMark[] = L"CM3E00";

constexpr DWORD kNoAnswer = 0;
constexpr DWORD kProbeTimeoutMs = 5000;

// Wine's WinINet follows a redirect to the same page without end, so the probe follows them itself, as many as
// WinHTTP does. It goes on to a page over plain http only: a printer's https has a certificate of its own making,
// which WinINet refuses.
constexpr int kMostRedirects = 10;

struct Target {
    std::wstring host;
    INTERNET_PORT port = INTERNET_DEFAULT_HTTP_PORT;
    std::wstring path;
};

std::wstring UrlOf(const Target& target) {
    const bool isIPv6 = std::count(target.host.begin(), target.host.end(), L':') > 1;
    return L"http://" + (isIPv6 ? L'[' + target.host + L']' : target.host) + L':' + std::to_wstring(target.port) +
           target.path;
}

std::optional<Target> Follow(const Target& from, const std::wstring& location) {
    if (location.starts_with(L'/') && !location.starts_with(L"//")) {
        return Target{from.host, from.port, location};
    }
    const std::optional<std::wstring> url = deviceiolib::RedirectUrl(UrlOf(from), location);
    wchar_t host[INTERNET_MAX_HOST_NAME_LENGTH] = {};
    wchar_t path[INTERNET_MAX_PATH_LENGTH] = {};
    wchar_t query[INTERNET_MAX_PATH_LENGTH] = {};
    URL_COMPONENTSW parts{.dwStructSize = sizeof(parts),
                          .lpszHostName = host,
                          .dwHostNameLength = std::size(host),
                          .lpszUrlPath = path,
                          .dwUrlPathLength = std::size(path),
                          .lpszExtraInfo = query,
                          .dwExtraInfoLength = std::size(query)};
    if (!url || !InternetCrackUrlW(url->c_str(), 0, 0, &parts) || parts.nScheme != INTERNET_SCHEME_HTTP) {
        return std::nullopt;
    }
    return Target{host, parts.nPort, (path[0] == L'\0' ? L"/" : std::wstring(path)) + query};
}

struct Answer {
    DWORD status = kNoAnswer;
    std::wstring location;
};

Answer Ask(HINTERNET session, const Target& target, const wchar_t* verb, const std::wstring& header) {
    const Internet connection(
        InternetConnectW(session, target.host.c_str(), target.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    const Internet request(HttpOpenRequestW(connection.Get(), verb, target.path.c_str(), nullptr, nullptr, nullptr,
                                            INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT, 0));
    if (!request) {
        return {};
    }
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD timeout = kProbeTimeoutMs;
        InternetSetOptionW(request.Get(), option, &timeout, sizeof timeout);
    }
    Answer answer;
    DWORD size = sizeof answer.status;
    if (!HttpSendRequestW(request.Get(), header.empty() ? nullptr : header.c_str(), header.size(), nullptr, 0) ||
        !HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &answer.status, &size,
                        nullptr)) {
        return {};
    }
    wchar_t location[INTERNET_MAX_URL_LENGTH] = {};
    if (DWORD length = sizeof location;
        HttpQueryInfoW(request.Get(), HTTP_QUERY_LOCATION, location, &length, nullptr)) {
        answer.location = location;
    }
    return answer;
}

// The status that the page gives, after the redirects. One that leads nowhere to go is no answer.
DWORD Probe(const Target& page, const std::wstring& header, const std::atomic<bool>& left) {
    const Internet session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    Target target = page;
    const wchar_t* verb = L"POST";
    for (int redirects = 0; redirects <= kMostRedirects && !left; ++redirects) {
        // The login is for the printer alone.
        const Answer answer = Ask(session.Get(), target, verb, target.host == page.host ? header : L"");
        if (!deviceiolib::IsRedirect(answer.status)) {
            return answer.status;
        }
        const std::optional<Target> next = Follow(target, answer.location);
        if (!next) {
            break;
        }
        if (deviceiolib::RedirectAsGet(answer.status, verb)) {
            verb = L"GET";
        }
        target = *next;
    }
    return kNoAnswer;
}

// WinINet blocks, and under Wine even closing its handle from another thread doesn't end that. So the probe runs on a
// thread of its own, with all that it uses, which this one leaves when it gives up.
DWORD Post(const std::wstring& host, const wchar_t* path, const std::wstring& header, const std::stop_token& stop) {
    if (host.empty() || stop.stop_requested()) {
        return kNoAnswer;
    }
    struct Outcome {
        std::atomic<DWORD> status = kNoAnswer;
        std::atomic<bool> left = false;
    };
    const auto outcome = std::make_shared<Outcome>();
    platform::Thread prober([outcome, page = Target{host, INTERNET_DEFAULT_HTTP_PORT, path},
                             header] { outcome->status = Probe(page, header, outcome->left); },
                            platform::kUsualStack);
    const platform::Handle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const std::stop_callback onStop(stop, [&] { SetEvent(stopped.Get()); });
    const HANDLE events[] = {prober.Get(), stopped.Get()};
    if (WaitForMultipleObjects(std::size(events), events, FALSE, kProbeTimeoutMs) != WAIT_OBJECT_0) {
        outcome->left = true;
        prober.Detach();
        return kNoAnswer;
    }
    return outcome->status;
}

}  // namespace

bool HasExtCommand(std::wstring_view deviceId) {
    constexpr std::wstring_view kKey = L"CMD:";
    const size_t start = deviceId.find(kKey);
    const size_t end = deviceId.find(L';', start);
    return end != std::wstring_view::npos &&
           deviceId.substr(start, end - start).find(L"EXT") != std::wstring_view::npos;
}

std::string Base64Encode(platform::ByteView bytes) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    while (!bytes.empty()) {
        const size_t count = std::min<size_t>(bytes.size(), 3);
        uint32_t group = 0;
        for (size_t index = 0; index < 3; ++index) {
            group = group << 8 | (index < count ? bytes[index] : 0);
        }
        for (size_t index = 0; index < 4; ++index) {
            text += index <= count ? kAlphabet[group >> (18 - 6 * index) & 0x3F] : '=';
        }
        bytes = bytes.subspan(count);
    }
    return text;
}

std::wstring ReadDeviceExtId(const PrinterInfo& device, const Options& options, std::stop_token stop) {
    if (device.iotype == search::kIoTypeLocal) {
        const auto read = [&](search::UsbPrinterItem item) {
            return search::LocalDeviceProbe::GetUSBPrinterInfo(device.devicepath, item);
        };
        return HasExtCommand(read(search::UsbPrinterItem::DeviceId)) ? read(search::UsbPrinterItem::ExtendedDeviceId)
                                                                     : L"";
    }
    // A USB printer's port name may resolve to some other device, so it is not asked even when the host calls the
    // printer a network one.
    if (device.iotype != search::kIoTypeNetwork || IsOnUsb(device)) {
        return {};
    }
    const DeviceFinder finder(options, std::move(stop));
    finder.LoadSNMPCommunityName();
    search::NetworkInfoReader reader = finder.NewReader();
    const auto read = [&](search::DataKind kind) {
        std::wstring text;
        reader.GetNetworkInfo(device.ipaddress, text, kind);
        return text;
    };
    return HasExtCommand(read(search::DataKind::DeviceId)) ? read(search::DataKind::ExtendedDeviceId) : L"";
}

LoginProbe::LoginProbe(const PrinterInfo& device, const Options& options, std::stop_token stop)
    : m_host(device.ipaddress),
      // A host may call a USB printer a network one, and its port name may well resolve to some web server.
      m_onUsb(device.iotype == search::kIoTypeLocal || IsOnUsb(device)),
      m_path(ReadDeviceExtId(device, options, stop).find(kSolutionMark) != std::wstring::npos ? kSolutionPath
                                                                                              : kPlainPath),
      m_stop(std::move(stop)) {}

bool LoginProbe::IsDeviceLoginRequired() const {
    return !m_onUsb && Post(m_host, m_path, L"", m_stop) == HTTP_STATUS_DENIED;
}

bool LoginProbe::DeviceLogin(const std::wstring& userId, const std::wstring& password) const {
    if (m_onUsb) {
        return true;
    }
    const std::string login = platform::Encode(userId + L':' + password, CP_THREAD_ACP);
    const std::wstring encoded = platform::Decode(Base64Encode(platform::AsBytes(login)), CP_ACP);
    const DWORD status = Post(m_host, m_path, L"Authorization: Basic " + encoded + L"\r\n", m_stop);
    return status != kNoAnswer && status != HTTP_STATUS_DENIED;
}

bool CheckDeviceLogin(const PrinterInfo& device, const Options& options, std::stop_token stop) {
    const DialogMode mode = options.dialogMode;
    if (!IsProfileMode(mode)) {
        return mode == DialogMode::Add || mode == DialogMode::Delete || mode == DialogMode::Select;
    }
    if (device.iotype != search::kIoTypeNetwork || device.ipaddress.empty()) {
        return device.iotype == search::kIoTypeLocal;
    }
    return LoginProbe(device, options, std::move(stop)).DeviceLogin(options.loginId, options.loginPassword);
}

}  // namespace devicelist
