#include "devicelist/DeviceLogin.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>

#include "deviceiolib/ConnectionSlots.h"
#include "deviceiolib/HttpMessages.h"
#include "deviceiolib/WebAddress.h"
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
using deviceiolib::ConnectionSlot;
using deviceiolib::WebTarget;
using search::PrinterInfo;

constexpr wchar_t kUserAgent[] = L"VOQ";
constexpr wchar_t kPlainPath[] = L"/FileDownload.cgi";
constexpr wchar_t kSolutionPath[] = L"/solution/FileDownload.cgi";
constexpr wchar_t kSolutionMark[] = L"CM3E00";

constexpr DWORD kNoAnswer = 0;
constexpr DWORD kProbeTimeoutMs = 5000;
constexpr std::chrono::milliseconds kProbeWait{kProbeTimeoutMs};

// Wine's WinINet follows a redirect to the same page without end, so the probe follows them itself, as many as
// WinHTTP does. It goes on to a page over plain http only: a printer's https has a certificate of its own making,
// which WinINet refuses.
constexpr int kMostRedirects = 10;

// The printer's page, read as the web client reads its addresses. Nothing for an address that hides a user-info part.
std::optional<WebTarget> PageOf(const std::wstring& host, const wchar_t* path) {
    return deviceiolib::ReadWebUrl(L"http://" + deviceiolib::UrlHostPart(host) + path);
}

std::optional<WebTarget> Follow(const WebTarget& from, const std::wstring& location) {
    std::optional<WebTarget> to = deviceiolib::RedirectTarget(from, location);
    return to && !to->secure ? to : std::nullopt;
}

struct Answer {
    DWORD status = kNoAnswer;
    std::wstring location;
};

// The probe's login is a header of its own. It needs nothing of the user's: no cookie stored for whatever host a
// redirect names, no Windows sign-in for a server that asks for one, and no window.
constexpr DWORD kRequestFlags = INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_NO_AUTH |
                                INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI;

// WinINet is given the parts of the one reading, not an address to read again.
Answer Ask(HINTERNET session, const WebTarget& target, const wchar_t* verb, const std::wstring& header) {
    const Internet connection(
        InternetConnectW(session, target.host.c_str(), target.port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    const Internet request(
        HttpOpenRequestW(connection.Get(), verb, target.path.c_str(), nullptr, nullptr, nullptr, kRequestFlags, 0));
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

// The status that the page gives after the redirects, and whether the printer's own server gave it.
struct Status {
    DWORD code = kNoAnswer;
    bool fromPrinter = false;
};

// What a probe and the caller that may leave it share.
struct Outcome {
    explicit Outcome(ConnectionSlot taken) : slot(std::move(taken)) {}

    std::atomic<Status> status;
    std::atomic<bool> left = false;
    ConnectionSlot slot;
};

// A redirect that leads nowhere to go is no answer. Every hop is counted against the printer, in the slot that the
// probe took for it.
Status Probe(const WebTarget& page, const std::wstring& header, const Outcome& outcome) {
    const Internet session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    WebTarget target = page;
    const wchar_t* verb = L"POST";
    for (int redirects = 0; redirects <= kMostRedirects && !outcome.left; ++redirects) {
        // The login is for the printer's own server alone.
        const bool toPrinter = deviceiolib::IsSameServer(target, page);
        const Answer answer = Ask(session.Get(), target, verb, toPrinter ? header : L"");
        if (!deviceiolib::IsRedirect(answer.status)) {
            return {answer.status, toPrinter};
        }
        std::optional<WebTarget> next = Follow(target, answer.location);
        if (!next) {
            break;
        }
        if (deviceiolib::RedirectAsGet(answer.status, verb)) {
            verb = L"GET";
        }
        target = std::move(*next);
    }
    return {};
}

// WinINet blocks, and under Wine even closing its handle from another thread doesn't end that. So the probe runs on a
// thread of its own, with all that it uses, which this one leaves when it gives up. It holds a connection slot from
// the start to the end of that thread, as a web send does, and one that gets none of its printer's is no answer.
Status Post(const std::wstring& host, const wchar_t* path, const std::wstring& header, const std::stop_token& stop) {
    const std::optional<WebTarget> page = PageOf(host, path);
    if (!page || stop.stop_requested()) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + kProbeWait;
    const auto outcome = std::make_shared<Outcome>(ConnectionSlot::Take(*page, deadline, stop));
    if (!outcome->slot.IsHeld()) {
        return {};
    }
    platform::Thread prober(
        [outcome, page = *page, header] {
            outcome->status = Probe(page, header, *outcome);
            outcome->slot.Release();
        },
        deviceiolib::kRequestStack);
    const platform::Handle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const std::stop_callback onStop(stop, [&] { SetEvent(stopped.Get()); });
    const HANDLE events[] = {prober.Get(), stopped.Get()};
    if (WaitForMultipleObjects(std::size(events), events, FALSE, deviceiolib::MsUntil(deadline)) != WAIT_OBJECT_0) {
        outcome->left = true;
        outcome->slot.Leave();
        prober.Detach();
        return {};
    }
    // The thread has ended: this serves no message, which on the host's thread would run its code inside the call.
    prober.JoinWithoutMessages();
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
    return !m_onUsb && Post(m_host, m_path, L"", m_stop).code == HTTP_STATUS_DENIED;
}

bool LoginProbe::DeviceLogin(const std::wstring& userId, const std::wstring& password) const {
    if (m_onUsb) {
        return true;
    }
    const std::string login = platform::Encode(userId + L':' + password, CP_THREAD_ACP);
    const std::wstring encoded = platform::Decode(Base64Encode(platform::AsBytes(login)), CP_ACP);
    // Only the server that was sent the login can say whether it took it.
    const Status status = Post(m_host, m_path, L"Authorization: Basic " + encoded + L"\r\n", m_stop);
    return status.fromPrinter && status.code != kNoAnswer && status.code != HTTP_STATUS_DENIED;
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
