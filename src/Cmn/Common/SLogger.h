// Named loggers over log4cplus. Logging never fails and never throws. A log site is one line, which records its own
// file, function and line:
//
//     kNetLog.trace(L"[ERROR] NET SSocket::bindSocket: bind error: %d", error);
#pragma once

#include <cstddef>
#include <string_view>

#if __has_builtin(__builtin_source_location)
#include <source_location>
#endif

#include "Cmn/Common/Format.h"

namespace QuorvelFramework {
inline namespace Logger {

enum class SLogLevel { Trace = 0, Debug = 1, Info = 2, Warn = 3, Error = 4, Fatal = 5 };

int LogLevelToLibraryLevel(SLogLevel level);

class SLoggerImpl;

// A handle that owns nothing and may be used from any thread. A null handle logs nothing.
class SLogger {
public:
    SLogger() = default;
    explicit SLogger(const SLoggerImpl* impl) : m_impl(impl) {}

    bool operator==(const SLogger&) const = default;

    bool isEnabledFor(SLogLevel level) const noexcept;

    // The message is cut at 1023 characters.
    template <class... Args>
    void log(SLogLevel level, const char* file, const char* function, int line, std::wstring_view format,
             const Args&... args) const noexcept {
        logV(level, file, function, line, format, MakeFormatArguments(args...));
    }

    void logV(SLogLevel level, const char* file, const char* function, int line, std::wstring_view format,
              FormatArguments arguments) const noexcept;

private:
    const SLoggerImpl* m_impl = nullptr;
};

// Names are case-sensitive. The handle stays valid until the module is unloaded.
SLogger GetLogger(std::wstring_view name) noexcept;

// The most of a property file that is read: a larger one configures nothing.
inline constexpr size_t kMaxLoggingConfigurationBytes = size_t{1} << 20;

// Resets the configuration of all loggers and reads it anew from a property file; without the file nothing is logged.
// Any thread may call it at any time, and it costs little when the file is the one in force and has not changed.
void ConfigureLogging(std::wstring_view propertyFile) noexcept;

// A format, and the place in the source where it was written down.
struct SLogFormat {
#if __has_builtin(__builtin_source_location)
    SLogFormat(const wchar_t* format, std::source_location site = std::source_location::current())
        : text(format), file(site.file_name()), signature(site.function_name()), line(static_cast<int>(site.line())) {}
#else
    SLogFormat(const wchar_t* format, const char* siteFile = __builtin_FILE(),
               const char* siteFunction = __builtin_FUNCTION(), int siteLine = __builtin_LINE())
        : text(format), file(siteFile), signature(siteFunction), line(siteLine) {}
#endif

    const wchar_t* text;
    const char* file;
    const char* signature;
    int line;
};

// The name of a logger, as a constant to log through. Nothing is formatted for a level that is disabled.
class SLogChannel {
public:
    constexpr explicit SLogChannel(std::wstring_view name) : m_name(name) {}

    bool isEnabledFor(SLogLevel level) const noexcept { return GetLogger(m_name).isEnabledFor(level); }

    template <class... Args>
    void log(SLogLevel level, const SLogFormat& format, const Args&... args) const noexcept {
        logV(level, format, MakeFormatArguments(args...));
    }
    template <class... Args>
    void trace(const SLogFormat& format, const Args&... args) const noexcept {
        log(SLogLevel::Trace, format, args...);
    }
    template <class... Args>
    void debug(const SLogFormat& format, const Args&... args) const noexcept {
        log(SLogLevel::Debug, format, args...);
    }
    template <class... Args>
    void info(const SLogFormat& format, const Args&... args) const noexcept {
        log(SLogLevel::Info, format, args...);
    }
    template <class... Args>
    void warn(const SLogFormat& format, const Args&... args) const noexcept {
        log(SLogLevel::Warn, format, args...);
    }
    template <class... Args>
    void error(const SLogFormat& format, const Args&... args) const noexcept {
        log(SLogLevel::Error, format, args...);
    }

private:
    void logV(SLogLevel level, const SLogFormat& format, FormatArguments arguments) const noexcept;

    std::wstring_view m_name;
};

// The framework's loggers. Users' property files name them, so the near-duplicates stay.
inline constexpr SLogChannel kCommonLog{L"QF_CMN"};
inline constexpr SLogChannel kUsbPortLog{L"QF_CMN_USB"};
inline constexpr SLogChannel kNetLog{L"QF_NET_SDK"};
inline constexpr SLogChannel kCrALLog{L"QF_CRAL_SDK"};
inline constexpr SLogChannel kSnmpLog{L"QF_SNMP_SDK2"};
inline constexpr SLogChannel kSnmpStorageLog{L"QF_SNMPSDK2"};
inline constexpr SLogChannel kDiscoveryFunctorLog{L"QF_SNMP_SDK"};
inline constexpr SLogChannel kDiscoveryLog{L"QF_DISCOVERY_SDK"};
inline constexpr SLogChannel kUsbLog{L"QF_USB_SDK"};
inline constexpr SLogChannel kUsbDeviceIdLog{L"USB_SDK"};

}  // namespace Logger
}  // namespace QuorvelFramework
