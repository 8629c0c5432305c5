#include "Cmn/Common/SLogger.h"

#include "Cmn/Common/Logging/LogSite.h"
#include "Cmn/Common/Logging/LoggerRegistry.h"

namespace QuorvelFramework {
inline namespace Logger {

int LogLevelToLibraryLevel(SLogLevel level) {
    switch (level) {
        case SLogLevel::Debug:
            return log4cplus::DEBUG_LOG_LEVEL;
        case SLogLevel::Info:
            return log4cplus::INFO_LOG_LEVEL;
        case SLogLevel::Warn:
            return log4cplus::WARN_LOG_LEVEL;
        case SLogLevel::Error:
            return log4cplus::ERROR_LOG_LEVEL;
        case SLogLevel::Fatal:
            return log4cplus::FATAL_LOG_LEVEL;
        default:
            return log4cplus::TRACE_LOG_LEVEL;
    }
}

SLogger GetLogger(std::wstring_view name) noexcept {
    try {
        return SLogger(&Inner::LoggerRegistry::Instance().find(name));
    } catch (...) {
        return {};
    }
}

bool SLogger::isEnabledFor(SLogLevel level) const noexcept {
    try {
        return m_impl != nullptr && m_impl->library().isEnabledFor(LogLevelToLibraryLevel(level));
    } catch (...) {
        return false;
    }
}

void SLogger::logV(SLogLevel level, const char* file, const char* function, int line, std::wstring_view format,
                   FormatArguments arguments) const noexcept {
    constexpr std::size_t kMessageSize = 1024;
    if (!isEnabledFor(level)) {
        return;
    }
    try {
        std::array<wchar_t, kMessageSize> message{};
        FormatStringV(message.data(), message.size(), format, arguments);
        m_impl->library().forcedLog(LogLevelToLibraryLevel(level), message.data(), file, line, function);
    } catch (...) {
        // A line that cannot be written must not fail the operation that it tells of.
    }
}

void SLogChannel::logV(SLogLevel level, const SLogFormat& format, FormatArguments arguments) const noexcept {
    const SLogger logger = GetLogger(m_name);
    if (!logger.isEnabledFor(level)) {
        return;
    }
    try {
        logger.logV(level, Inner::SourceName(format.file).c_str(),
                    Inner::QualifiedFunctionName(format.signature).c_str(), format.line, format.text, arguments);
    } catch (...) {
        // Out of memory; the line is dropped.
    }
}

}  // namespace Logger
}  // namespace QuorvelFramework
