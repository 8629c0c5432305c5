#include "search/Diagnostics.h"

#include <atomic>
#include <iterator>
#include <string>

#include "Cmn/Common/Format.h"
#include "Cmn/Common/SLogger.h"
#include "platform/Module.h"
#include "platform/Windows.h"

namespace search {
namespace {

constexpr wchar_t kConfigurationFile[] = L"WinDebugAndFile.cfg";

// Beside the DLL, where whoever installed it put it. Not the current folder: a host opened from a document works in
// the document's folder, and a configuration planted there could make the logger write wherever the user may.
const std::wstring& ConfigurationPath() {
    static const std::wstring path = [] {
        const auto library = platform::ModulePath(platform::ThisModule());
        // Without the DLL's own path there is no such place, and so no configuration: nothing is logged.
        return library.empty() ? std::wstring() : (library.parent_path() / kConfigurationFile).wstring();
    }();
    return path;
}

void WriteTime(const wchar_t* subject, const wchar_t* moment) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    wchar_t line[256];
    QuorvelFramework::FormatStringN(line, std::size(line), L"%ts %ts time :  %02d: %02d: %02d: %02d", subject, moment,
                                    now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    OutputDebugStringW(line);
}

}  // namespace

void ReloadLoggingConfiguration() {
    QuorvelFramework::ConfigureLogging(ConfigurationPath());
}

void ReloadLoggingConfigurationNowAndThen() {
    // The tick of the last reload; a search begins with one of its own.
    static std::atomic<DWORD> lastReload = GetTickCount() - kDeviceReloadIntervalMs;
    DWORD last = lastReload;
    const DWORD now = GetTickCount();
    if (now - last >= kDeviceReloadIntervalMs && lastReload.compare_exchange_strong(last, now)) {
        ReloadLoggingConfiguration();
    }
}

DebuggerTimes::DebuggerTimes(const wchar_t* subject) : m_subject(subject) {
    WriteTime(m_subject, L"start");
}

DebuggerTimes::~DebuggerTimes() {
    WriteTime(m_subject, L"end");
}

}  // namespace search
