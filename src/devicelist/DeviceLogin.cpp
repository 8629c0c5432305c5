#include "devicelist/DeviceLogin.h"

#include <algorithm>
#include <atomic>
#include <memory>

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

DWORD SendAndReadStatus(HINTERNET request, const std::wstring& header) {
    DWORD status = kNoAnswer;
    DWORD size = sizeof status;
    if (!HttpSendRequestW(request, header.empty() ? nullptr : header.c_str(), header.size(), nullptr, 0) ||
        !HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        return kNoAnswer;
    }
    return status;
}

// WinINet blocks, and only closing its handle from another thread ends that early. So the request is sent on a thread
// that is left to find its handle closed when this one gives up.
DWORD AwaitStatus(HINTERNET request, const std::wstring& header, const std::stop_token& stop) {
    const platform::Handle stopped(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const std::stop_callback onStop(stop, [&] { SetEvent(stopped.Get()); });
    const auto status = std::make_shared<std::atomic<DWORD>>(kNoAnswer);
    platform::Thread sender([request, header, status] { *status = SendAndReadStatus(request, header); });
    const HANDLE events[] = {sender.Get(), stopped.Get()};
    WaitForMultipleObjects(std::size(events), events, FALSE, kProbeTimeoutMs);
    sender.Detach();
    return *status;
}

DWORD Post(const std::wstring& host, const wchar_t* path, const std::wstring& header, const std::stop_token& stop) {
    if (host.empty() || stop.stop_requested()) {
        return kNoAnswer;
    }
    const Internet session(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    const Internet connection(InternetConnectW(session.Get(), host.c_str(), INTERNET_DEFAULT_HTTP_PORT, nullptr,
                                               nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    const Internet request(
        HttpOpenRequestW(connection.Get(), L"POST", path, nullptr, nullptr, nullptr, INTERNET_FLAG_NO_CACHE_WRITE, 0));
    if (!request) {
        return kNoAnswer;
    }
    for (const DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
        DWORD timeout = kProbeTimeoutMs;
        InternetSetOptionW(request.Get(), option, &timeout, sizeof timeout);
    }
    return AwaitStatus(request.Get(), header, stop);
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
